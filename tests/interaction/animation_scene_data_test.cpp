// The animation kinds as the scene data names them, and scripts that the data
// switches off until another script enables them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "interaction/frames_animator.h"
#include "platform/engine.h"
#include "platform/scene_data/scene_loader.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AnimationSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        makeContentFolder("vostrel-animation-data-", {{"pictures/a.png", png(4, 4)}, {"pictures/b.png", png(4, 4)}});
        registerGameScripts(registry_);
    }
    // The first bytes of a PNG of that size: enough for the plain loader.
    static std::string png(unsigned w, unsigned h) {
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (unsigned v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
        return s;
    }
    std::vector<std::string> build(const std::string& text, Scene& scene) {
        return buildText(text, scene, "scenes/Game.json");
    }
    // Builds `text` as the engine's "Game" scene and starts it.
    void run(const std::string& text) {
        engine_.registerScene("Game", [this, text](Scene& scene) { return build(text, scene).empty(); });
        engine_.loadScene("Game");
        engine_.step(1.0 / 60, InputState{});
    }
};

TEST_F(AnimationSceneDataTest, AnAnimatorReadsItsAnimationAndFlags) {
    Scene scene(engine_, "Game");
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
    for (int i = 0; i < 10; ++i) engine_.step(1.0 / 60, InputState{});
    EXPECT_EQ(coin.sprite()->picture, nullptr);
    EXPECT_EQ(animator.currentFrame(), -1);

    animator.setEnabled(true);
    ASSERT_NE(coin.sprite()->picture, nullptr);
    EXPECT_EQ(coin.sprite()->picture->name, "pictures/a.png");
    engine_.step(1.0 / 60, InputState{});  // the first frame starts it again
    engine_.step(1.0 / 60, InputState{});
    EXPECT_EQ(coin.sprite()->picture->name, "pictures/b.png");
}

TEST_F(AnimationSceneDataTest, AScriptsEnabledFlagMustBeTrueOrFalse) {
    Scene scene(engine_, "Game");
    EXPECT_THAT(build(R"({"objects":[{"name":"Coin","scripts":[{"kind":"FramesAnimator","enabled":"no"}]}]})", scene),
                ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr("/objects/0/scripts/0/enabled"),
                                  HasSubstr("Coin"), HasSubstr("expected true or false"))));
}

}  // namespace
}  // namespace vostrel
