// The animation kinds as the scene data names them, and scripts that the data
// switches off until another script enables them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "interaction/frames_animator.h"
#include "interaction/toggle_objects_on_color_change.h"
#include "platform/engine.h"
#include "platform/scene_data/scene_loader.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Offers two ways to load a text: `build` returns the faults and leaves the scene unplayed, while
// `run` puts the scene into the engine and steps it. Tests of the data use the first and tests of
// playing behaviour the second.
class AnimationSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // The 40 x 20 flame cuts evenly into 4 x 2 cells of 10 x 10 or into 5 cells of 8 x 20, but
        // not into 3 columns; the cutting tests depend on that. The SVG has a viewBox but no width
        // or height, which makes it the picture whose size is not known.
        makeContentFolder("vostrel-animation-data-", {{"pictures/a.png", png(4, 4)},
                                                      {"pictures/b.png", png(4, 4)},
                                                      {"pictures/flame.png", png(40, 20)},
                                                      {"pictures/sizeless.svg", "<svg viewBox=\"0 0 4 4\"></svg>"}});
        registerGameScripts(registry_);
    }
    // The first bytes of a PNG of that size: enough for the plain loader.
    static std::string png(unsigned w, unsigned h) {
        // The length of 16 is needed because the literal holds zero bytes: 8 of signature, 4 of
        // chunk length and 4 of "IHDR". Width and height follow from the loop.
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // PNG stores each size as four bytes, highest first, so 40 becomes 0, 0, 0, 40.
        for (unsigned v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
        return s;
    }
    std::vector<std::string> build(const std::string& text, Scene& scene) {
        // The file name is only passed along for the messages, which is why the faults start with
        // "scenes/Game.json" although the text comes from memory.
        return buildText(text, scene, "scenes/Game.json");
    }
    // Builds `text` as the engine's "Game" scene and starts it.
    void run(const std::string& text) {
        // The text is captured by value because the engine keeps the function and may call it
        // after `run` has returned. A scene with faults makes it return false, so `run` is meant
        // for texts that build cleanly.
        engine_.registerScene("Game", [this, text](Scene& scene) { return build(text, scene).empty(); });
        engine_.loadScene("Game");
        engine_.step(1.0 / 60, InputState{});
    }
};

TEST_F(AnimationSceneDataTest, AnAnimatorReadsItsAnimationAndFlags) {
    Scene scene(engine_, "Game");
    // ASSERT, since the lines below follow the pointers from findByPath and getScript without a
    // test; after a failed build they could be null.
    ASSERT_THAT(build(R"({"objects":[{"name":"Torch","parts":{"sprite":{}},"scripts":[
        {"kind":"FramesAnimator","settings":{
          "framesAnimation":{"FPS":8,"frames":["pictures/a.png","pictures/b.png"]},
          "oneTime":true,"randomFrameAtStart":true,"_isDestroyedAtAnimationEnd":true}}]},
        {"name":"Candle","parts":{"sprite":{}},"scripts":[
        {"kind":"FramesAnimator","settings":{"framesAnimation":{"frames":["pictures/a.png"]}}}]}]})",
                      scene),
                ElementsAre());
    const auto& torch = *scene.findByPath("Torch")->getScript<FramesAnimator>();
    EXPECT_FLOAT_EQ(torch.framesAnimation.FPS, 8);
    ASSERT_EQ(torch.framesAnimation.frames.size(), 2u);
    EXPECT_EQ(torch.framesAnimation.frames[1]->name, "pictures/b.png");
    EXPECT_TRUE(torch.oneTime);
    EXPECT_TRUE(torch.randomFrameAtStart);
    EXPECT_TRUE(torch._isDestroyedAtAnimationEnd);
    EXPECT_TRUE(torch.isEnabled());
    // The Candle gives no FPS, so 12 is the default of the setting. It has to change here whenever
    // the default does.
    EXPECT_FLOAT_EQ(scene.findByPath("Candle")->getScript<FramesAnimator>()->framesAnimation.FPS, 12);
}

// Built and wired like any other script, it shows nothing until another
// script switches it on; then its play starts from the first frame.
TEST_F(AnimationSceneDataTest, AScriptSwitchedOffInTheDataWaitsUntilEnabled) {
    run(R"({"objects":[{"name":"Coin","parts":{"sprite":{}},"scripts":[
        {"kind":"FramesAnimator","enabled":false,"settings":{
          "framesAnimation":{"FPS":60,"frames":["pictures/a.png","pictures/b.png"]}}}]}]})");
    SceneObject& coin = *engine_.scene()->findByPath("Coin");
    auto& animator = *coin.getScript<FramesAnimator>();
    EXPECT_FALSE(animator.isEnabled());
    // At 60 frames a second each of these steps would show a new picture if the animator ran. An
    // empty picture and a current frame of -1 prove that not even the first one was set.
    for (int i = 0; i < 10; ++i) engine_.step(1.0 / 60, InputState{});
    EXPECT_EQ(coin.sprite()->picture, nullptr);
    EXPECT_EQ(animator.currentFrame(), -1);

    // Enabling shows the first picture at once, before another step; the ASSERT guards the read of
    // its name.
    animator.setEnabled(true);
    ASSERT_NE(coin.sprite()->picture, nullptr);
    EXPECT_EQ(coin.sprite()->picture->name, "pictures/a.png");
    engine_.step(1.0 / 60, InputState{});  // the first frame starts it again
    // One step lasts exactly one frame at this rate. The step before it starts the play at a.png,
    // so it takes this second one to reach b.png.
    engine_.step(1.0 / 60, InputState{});
    EXPECT_EQ(coin.sprite()->picture->name, "pictures/b.png");
}

TEST_F(AnimationSceneDataTest, AScriptsEnabledFlagMustBeTrueOrFalse) {
    Scene scene(engine_, "Game");
    // The text "no" is not turned into false but refused. It must be the only fault: the wrong
    // flag may not bring further messages about the same script with it.
    EXPECT_THAT(build(R"({"objects":[{"name":"Coin","scripts":[{"kind":"FramesAnimator","enabled":"no"}]}]})", scene),
                ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr("/objects/0/scripts/0/enabled"),
                                  HasSubstr("Coin"), HasSubstr("expected true or false"))));
}

// A strip or grid in one picture: equal cells, left to right, then top to bottom.
TEST_F(AnimationSceneDataTest, FramesCutFromOnePictureAreCellsOfIt) {
    Scene scene(engine_, "Game");
    // The Grid takes 6 of its 8 cells: the four of the upper row and the first two of the lower.
    // The Strip leaves out rows, count and FPS, so it gets one row and all of its five cells.
    ASSERT_THAT(build(R"({"objects":[
        {"name":"Grid","parts":{"sprite":{}},"scripts":[{"kind":"FramesAnimator","settings":{
          "framesAnimation":{"FPS":10,"frames":{"picture":"pictures/flame.png","columns":4,"rows":2,"count":6}}}}]},
        {"name":"Strip","parts":{"sprite":{}},"scripts":[{"kind":"FramesAnimator","settings":{
          "framesAnimation":{"frames":{"picture":"pictures/flame.png","columns":5}}}}]}]})",
                      scene),
                ElementsAre());
    const auto& grid = scene.findByPath("Grid")->getScript<FramesAnimator>()->framesAnimation.frames;
    // ASSERT, because the loop uses the frame index to read `expected`, which has just six
    // entries.
    ASSERT_EQ(grid.size(), 6u);
    const PixelRect expected[] = {{0, 0, 10, 10},  {10, 0, 10, 10}, {20, 0, 10, 10},
                                  {30, 0, 10, 10}, {0, 10, 10, 10}, {10, 10, 10, 10}};
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(grid[i]->name, "pictures/flame.png");
        EXPECT_EQ(grid[i]->region.x, expected[i].x) << "frame " << i;
        EXPECT_EQ(grid[i]->region.y, expected[i].y) << "frame " << i;
        // Width and height are those of the cell, not the 40 x 20 of the whole picture, though all
        // the frames carry the same picture name.
        EXPECT_EQ(grid[i]->width, 10);
        EXPECT_EQ(grid[i]->height, 10);
    }
    const auto& strip = scene.findByPath("Strip")->getScript<FramesAnimator>()->framesAnimation.frames;
    ASSERT_EQ(strip.size(), 5u);
    // Each cell is 40 / 5 = 8 wide, so the last one, index 4, starts at 4 * 8 = 32 and has the
    // picture's full height of 20.
    EXPECT_EQ(strip[4]->region.x, 32);
    EXPECT_EQ(strip[4]->region.width, 8);
    EXPECT_EQ(strip[4]->region.height, 20);
}

// `frames` is the JSON put in as the value of "frames", either an object or a list. `place` is the
// end of the fault's path after "/frames"; an empty one puts the fault on the value as a whole,
// not on one of its keys.
struct CutCase {
    const char* name;
    const char* frames;
    const char* place;
    const char* expected;
};

class CutFaults : public AnimationSceneDataTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFaults, NameThePlaceAndWhatIsWrong) {
    Scene scene(engine_, "Game");
    const std::string text = std::string(R"({"objects":[{"name":"Torch","parts":{"sprite":{}},"scripts":[)") +
                             R"({"kind":"FramesAnimator","settings":{"framesAnimation":{"frames":)" +
                             GetParam().frames + "}}}]}]}";
    // Exactly one fault is allowed, so a wrong cut may not also be reported as an animation
    // without frames.
    EXPECT_THAT(build(text, scene),
                ElementsAre(AllOf(HasSubstr(std::string("/objects/0/scripts/0/settings/framesAnimation/frames") +
                                            GetParam().place),
                                  HasSubstr("object Torch"), HasSubstr("framesAnimation.frames"),
                                  HasSubstr(GetParam().expected))));
}

// 40 pixels do not divide by 3, and 4 columns in 1 row give 4 cells for a count of 5.
// "MillionsOfCells" asks for 16,000,000 cells, which also do not fit the picture; the expected
// message is the one about the limit, so the limit has to be checked first. The fault there
// belongs to columns and rows together, hence the empty place. In a list the place is the
// zero-based index, so the second file is "/1".
INSTANTIATE_TEST_SUITE_P(
    Frames, CutFaults,
    ::testing::Values(
        CutCase{"UnevenCells", R"({"picture":"pictures/flame.png","columns":3})", "/picture",
                "is 40 x 20 pixels and does not cut into 3 columns and 1 rows"},
        CutCase{"MoreFramesThanCells", R"({"picture":"pictures/flame.png","columns":4,"count":5})", "/count",
                "count 5 is more than the 4 cells"},
        CutCase{"NoColumns", R"({"picture":"pictures/flame.png","columns":0})", "/columns", "at least 1"},
        CutCase{"MillionsOfCells", R"({"picture":"pictures/flame.png","columns":4000,"rows":4000})", "",
                "at most 4096 cells"},
        CutCase{"UnknownSize", R"({"picture":"pictures/sizeless.svg","columns":2})", "/picture",
                "size of picture \"pictures/sizeless.svg\" is not known"},
        CutCase{"NoPicture", R"({"columns":2})", "", "need its \"picture\""},
        CutCase{"UnknownKey", R"({"picture":"pictures/flame.png","colums":2})", "/colums", "unknown key \"colums\""},
        CutCase{"MissingFile", R"({"picture":"pictures/none.png"})", "/picture", "pictures/none.png"},
        CutCase{"MissingFileInAList", R"(["pictures/a.png","pictures/none.png"])", "/1", "pictures/none.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// `object` is a piece of JSON holding the members that follow the object's name, without braces
// around it, because the test pastes it into the scene.
struct FaultCase {
    const char* name;
    const char* object;  // the scripts of an object "Chest" (with the parts in `parts`)
    const char* expected;
};

class AnimationFaults : public AnimationSceneDataTest, public ::testing::WithParamInterface<FaultCase> {};

// Each limit that shows without playing is a fault naming the file, the place,
// the object and what is wrong.
TEST_P(AnimationFaults, AreFoundBeforeTheSceneRuns) {
    Scene scene(engine_, "Game");
    // The Chest sits below Rooms, so the message must give the nested place
    // "/objects/0/children/0" and the full path "Rooms/Chest", not just the object's own name.
    const std::string text =
        std::string(R"({"objects":[{"name":"Rooms","children":[{"name":"Chest",)") + GetParam().object + "}]}]}";
    // The path is matched only up to "scripts/", as the faulty toggle is the first script in some
    // cases and the second in others.
    EXPECT_THAT(build(text, scene),
                ElementsAre(AllOf(HasSubstr("scenes/Game.json: /objects/0/children/0/scripts/"),
                                  HasSubstr("object Rooms/Chest"), HasSubstr(GetParam().expected))));
}

// A toggle may stand before or after the animator it needs, so the check has to look at the
// finished object and not at the scripts read so far. Frame numbers start at 0: with two pictures
// 2 is already too high, and with one picture only 0 is valid. The part about the locked camera is
// expected in the two cases that set blockCamera, where waiting for a loop end that does not come
// would keep the player from moving.
INSTANTIATE_TEST_SUITE_P(
    Limits, AnimationFaults,
    ::testing::Values(
        FaultCase{"EndToggleWithoutAnimator", R"("scripts":[{"kind":"ToggleObjectsOnAnimationEnd"}])",
                  "its object carries no FramesAnimator: the loop end it waits for never comes"},
        FaultCase{"FrameToggleWithoutAnimator", R"("scripts":[{"kind":"ToggleObjectsOnAnimationFrame"}])",
                  "its object carries no FramesAnimator: the frame it waits for never comes"},
        FaultCase{"ColourToggleWithoutSprite", R"("scripts":[{"kind":"ToggleObjectsOnColorChange"}])",
                  "its object has no sprite to tint"},
        FaultCase{"EndToggleOnAnAnimationWithoutFrames",
                  R"("parts":{"sprite":{}},"scripts":[{"kind":"FramesAnimator"},
                     {"kind":"ToggleObjectsOnAnimationEnd","settings":{"blockCamera":true}}])",
                  "has no frames: the loop end it waits for never comes, and with blockCamera the camera would "
                  "stay locked for good"},
        FaultCase{"FrameToggleOnAnAnimationAtRateZero",
                  R"("parts":{"sprite":{}},"scripts":[{"kind":"ToggleObjectsOnAnimationFrame"},
                     {"kind":"FramesAnimator","settings":{"framesAnimation":{"FPS":0,"frames":["pictures/a.png"]}}}])",
                  "has an FPS of 0: the frame it waits for never comes"},
        FaultCase{"EndToggleOnAnAnimatorWithoutSprite",
                  R"("scripts":[{"kind":"FramesAnimator","settings":{"framesAnimation":{"frames":["pictures/a.png"]}}},
                     {"kind":"ToggleObjectsOnAnimationEnd","settings":{"blockCamera":true}}])",
                  "has no sprite for the FramesAnimator to play on: the loop end it waits for never comes, and with "
                  "blockCamera the camera would stay locked for good"},
        FaultCase{"FrameToggleBeyondTheLastFrame",
                  R"("parts":{"sprite":{}},"scripts":[{"kind":"ToggleObjectsOnAnimationFrame","settings":{"frameDisplayed":2}},
                     {"kind":"FramesAnimator","settings":{"framesAnimation":{"frames":["pictures/a.png","pictures/b.png"]}}}])",
                  "frameDisplayed: frame 2 is not among the animation's frames (0 to 1), so the toggle never fires"},
        FaultCase{"FrameToggleBeforeTheFirstFrame",
                  R"("parts":{"sprite":{}},"scripts":[{"kind":"ToggleObjectsOnAnimationFrame","settings":{"frameDisplayed":-1}},
                     {"kind":"FramesAnimator","settings":{"framesAnimation":{"frames":["pictures/a.png"]}}}])",
                  "frame -1 is not among the animation's frames (0 to 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same toggles on objects that carry what they need are no fault.
TEST_F(AnimationSceneDataTest, TogglesWithWhatTheyNeedAreNoFault) {
    Scene scene(engine_, "Game");
    // The animator is switched off and still no fault, since another script may enable it later.
    // The single picture makes 0 the only frame number the frame toggle can wait for.
    EXPECT_THAT(build(R"({"objects":[{"name":"Chest","parts":{"sprite":{}},"scripts":[
        {"kind":"FramesAnimator","enabled":false,"settings":{"framesAnimation":{"frames":["pictures/a.png"]}}},
        {"kind":"ToggleObjectsOnAnimationEnd","settings":{"blockCamera":true}},
        {"kind":"ToggleObjectsOnAnimationFrame","settings":{"frameDisplayed":0}},
        {"kind":"ToggleObjectsOnColorChange","settings":{"_toColor":"#FF8000","_ease":"Linear","_isLoop":true}}]}]})",
                      scene),
                ElementsAre());
    const auto& tint = *scene.findByPath("Chest")->getScript<ToggleObjectsOnColorChange>();
    EXPECT_EQ(tint._ease, Ease::Linear);
    // The colour's middle pair, 80, is 128 in decimal, and each channel is stored as a fraction of
    // 255.
    EXPECT_FLOAT_EQ(tint._toColor.g, 128.0f / 255.0f);
    // The data gives no time, so 1.5 is the setting's default.
    EXPECT_FLOAT_EQ(tint._timeToChange, 1.5f);
}

}  // namespace
}  // namespace vostrel
