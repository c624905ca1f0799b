// The toggles that follow a frame animation: the end toggle with and without
// its camera lock, given up when deactivated, and the frame toggle firing on
// every showing of its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state_saver.h"
#include "interaction/frames_animator.h"
#include "interaction/toggle_objects_on_animation_end.h"
#include "interaction/toggle_objects_on_animation_frame.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

FramesAnimator& addAnimator(SceneObject& o, int frames, bool oneTime) {
    auto& animator = o.addScript<FramesAnimator>();
    animator.framesAnimation.FPS = 12;  // 5 game frames a frame
    for (int i = 0; i < frames; ++i) {
        auto p = std::make_shared<PictureData>();
        p->name = o.name() + std::to_string(i);
        animator.framesAnimation.frames.push_back(p);
    }
    animator.oneTime = oneTime;
    return animator;
}

// In the kitchen: Chest (inactive) opens with a four-frame lid animation
// and, at its end, shows ChestOpen. Flame (inactive) loops four frames; its
// frame toggle, listed before the animator, puts out Spark and lights Ember.
class AnimationToggleTest : public SpineTest {
public:
    void build(bool blockCamera, int frameDisplayed) {
        loadSpine([=](Scene& s) {
            SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
            SceneObject& chest = s.createObject("Chest", &kitchen);
            chest.setActive(false);
            chest.addSprite();
            SceneObject& open = s.createObject("ChestOpen", &kitchen);
            open.setActive(false);
            addAnimator(chest, 4, true);
            auto& end = chest.addScript<ToggleObjectsOnAnimationEnd>();
            end.toEnable = {ref(&open)};
            end.sound = testClip("lid");
            end.blockCamera = blockCamera;

            SceneObject& flame = s.createObject("Flame", &kitchen);
            flame.setActive(false);
            flame.addSprite();
            SceneObject& spark = s.createObject("Spark", &kitchen);
            SceneObject& ember = s.createObject("Ember", &kitchen);
            ember.setActive(false);
            auto& onFrame = flame.addScript<ToggleObjectsOnAnimationFrame>();
            onFrame.frameDisplayed = frameDisplayed;
            onFrame.toDisable = {ref(&spark)};
            onFrame.toEnable = {ref(&ember)};
            onFrame.sound = testClip("crackle");
            addAnimator(flame, 4, false);
        });
        runFor(3.1);  // past the first, complete save
        writes().clearWrites();
        sounds().played.clear();
    }
    bool saveRequested() { return writes().written.count("SaveState") > 0 || StateSaver::SaveNeeded(engine()); }
    int played(const std::string& name) {
        int n = 0;
        for (const auto& p : sounds().names()) n += p == name;
        return n;
    }
};

class EndToggle : public AnimationToggleTest, public ::testing::WithParamInterface<bool> {};

// The lid animation restarts in the first frame after the activation, so its
// loop ends 4/12 s (20 game frames) after that.
TEST_P(EndToggle, ActsAtTheLoopEndAndHoldsTheCameraUntilThenWhenBlocking) {
    const bool block = GetParam();
    build(block, 0);
    at("Rooms/Kitchen/Chest").setActive(true);
    EXPECT_EQ(camera().IsMovementEnabled(), !block);
    EXPECT_EQ(camera().IsHourglassShowing(), block);
    int frames = 0;
    while (!at("Rooms/Kitchen/ChestOpen").activeSelf() && frames < 60) {
        EXPECT_EQ(camera().IsMovementEnabled(), !block) << "after frame " << frames;
        EXPECT_FALSE(saveRequested());
        EXPECT_EQ(played("lid"), 0);
        step();
        ++frames;
    }
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 22);
    // Released, toggled, sounded and saved in the same frame.
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_EQ(played("lid"), 1);
    EXPECT_TRUE(saveRequested());
    EXPECT_FALSE(at("Rooms/Kitchen/Chest").getScript<ToggleObjectsOnAnimationEnd>()->isWaiting());
}

TEST_P(EndToggle, DeactivatedWhileWaitingGivesUpAndFreesTheCamera) {
    build(GetParam(), 0);
    at("Rooms/Kitchen/Chest").setActive(true);
    step(10);
    at("Rooms/Kitchen/Chest").setActive(false);
    EXPECT_TRUE(camera().IsMovementEnabled());
    step(60);
    EXPECT_FALSE(at("Rooms/Kitchen/ChestOpen").activeSelf());
    EXPECT_EQ(played("lid"), 0);
    EXPECT_TRUE(camera().IsMovementEnabled());

    // A later activation waits afresh for the next loop end.
    at("Rooms/Kitchen/Chest").setActive(true);
    step(22);
    EXPECT_TRUE(at("Rooms/Kitchen/ChestOpen").activeSelf());
    EXPECT_EQ(played("lid"), 1);
}

// Once done, its deactivation leaves alone a lock that another script took.
TEST_P(EndToggle, DeactivatedAfterItsToggleLeavesTheCameraAlone) {
    build(GetParam(), 0);
    at("Rooms/Kitchen/Chest").setActive(true);
    step(22);
    ASSERT_TRUE(at("Rooms/Kitchen/ChestOpen").activeSelf());
    camera().DisableMovement(true);
    at("Rooms/Kitchen/Chest").setActive(false);
    EXPECT_FALSE(camera().IsMovementEnabled());
}

// The lid's animation takes its object away at its end: the object goes at
// the end of that frame, before the toggle's wait is next tested, yet the
// chest still opens, once.
TEST_P(EndToggle, AnAnimationThatDestroysItsObjectStillToggles) {
    build(GetParam(), 0);
    at("Rooms/Kitchen/Chest").getScript<FramesAnimator>()->_isDestroyedAtAnimationEnd = true;
    at("Rooms/Kitchen/Chest").setActive(true);
    step(40);
    ASSERT_EQ(engine().scene()->findByPath("Rooms/Kitchen/Chest"), nullptr);
    EXPECT_TRUE(at("Rooms/Kitchen/ChestOpen").activeSelf());
    EXPECT_EQ(played("lid"), 1);
    EXPECT_TRUE(saveRequested());
    EXPECT_TRUE(camera().IsMovementEnabled());
}

INSTANTIATE_TEST_SUITE_P(Camera, EndToggle, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Blocking" : "Free"; });

struct FrameCase {
    const char* name;
    int frameDisplayed;
    int afterStart;     // fires once the first frame after activation has run
    int afterOneLoop;   // 20 game frames later
    int afterTwoLoops;  // 40
};

class FrameToggle : public AnimationToggleTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameToggle, FiresEachTimeItsFrameShows) {
    build(false, GetParam().frameDisplayed);
    at("Rooms/Kitchen/Flame").setActive(true);
    step();
    EXPECT_EQ(played("crackle"), GetParam().afterStart);
    step(20);
    EXPECT_EQ(played("crackle"), GetParam().afterOneLoop);
    EXPECT_FALSE(at("Rooms/Kitchen/Spark").activeSelf());
    EXPECT_TRUE(at("Rooms/Kitchen/Ember").activeSelf());
    EXPECT_TRUE(saveRequested());
    step(20);
    EXPECT_EQ(played("crackle"), GetParam().afterTwoLoops);
}

// The start frame shows twice on the first activation: when the animator is
// enabled and again before its first frame.
INSTANTIATE_TEST_SUITE_P(Frames, FrameToggle,
                         ::testing::Values(FrameCase{"StartFrame", 0, 2, 3, 4}, FrameCase{"LaterFrame", 2, 0, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flame's animation takes its object away at its loop end and shows its
// first frame once more in that frame: the toggle acts on it, with its lists,
// its sound and its save, and the flame is gone at the end of the frame.
TEST_F(AnimationToggleTest, AnAnimationThatDestroysItsObjectStillFiresOnItsLastFrame) {
    build(false, 0);
    at("Rooms/Kitchen/Flame").getScript<FramesAnimator>()->_isDestroyedAtAnimationEnd = true;
    at("Rooms/Kitchen/Flame").setActive(true);
    step();
    ASSERT_EQ(played("crackle"), 2);
    // Put back, so the last frame's toggle shows.
    at("Rooms/Kitchen/Spark").setActive(true);
    at("Rooms/Kitchen/Ember").setActive(false);
    step(3);
    writes().clearWrites();
    int frames = 0;
    while (engine().scene()->findByPath("Rooms/Kitchen/Flame") && frames < 40) {
        step();
        ++frames;
    }
    ASSERT_LT(frames, 40) << "the flame never went";
    EXPECT_EQ(played("crackle"), 3);
    EXPECT_FALSE(at("Rooms/Kitchen/Spark").activeSelf());
    EXPECT_TRUE(at("Rooms/Kitchen/Ember").activeSelf());
    EXPECT_TRUE(saveRequested());
    step(40);
    EXPECT_EQ(played("crackle"), 3);
}

TEST_F(AnimationToggleTest, AFrameThatNeverShowsNeverFires) {
    build(false, 7);
    at("Rooms/Kitchen/Flame").setActive(true);
    step(60);
    EXPECT_EQ(played("crackle"), 0);
    EXPECT_TRUE(at("Rooms/Kitchen/Spark").activeSelf());
}

}  // namespace
}  // namespace vostrel::spine_test
