// Frame animation through the frame loop: frame timing, loop ends and their
// waiters, one-time and random starts, destruction at a loop end, the plays
// that cannot show anything, and the double start on first activation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interaction/frames_animator.h"
#include "platform/engine.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<Picture> pictures(int count) {
    std::vector<Picture> frames;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<PictureData>();
        p->name = "f" + std::to_string(i);
        frames.push_back(p);
    }
    return frames;
}

// Follows an animator on its own object: every frame shown (with the game
// frame it was shown in), subscribed in its created step, and every loop end
// one waiter after another sees.
class Follower : public ObjectScript {
public:
    struct Shown {
        uint64_t gameFrame;
        int frame;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::vector<Shown> shown;
    std::vector<uint64_t> loopEnds;  // game frames in which a waiter was released
    bool watchLoops = false;

    void created() override {
        animator_ = refTo(object().getScript<FramesAnimator>());
        animator_->Event_FrameDisplayed.add([this](int frame) {
            shown.push_back({engine().frameCount(), frame});
        });
    }
    void enabled() override {
        if (watchLoops) startRoutine(WatchLoops());
    }
    Routine WatchLoops() {
        for (;;) {
            co_await waitOn(animator_->WaitForLoopEnd());
            loopEnds.push_back(engine().frameCount());
        }
    }
    std::vector<int> frames() const {
        std::vector<int> f;
        for (const Shown& s : shown) f.push_back(s.frame);
        return f;
    }

private:
    Ref<FramesAnimator> animator_;
};

class FramesAnimatorTest : public GameFixture {
public:
    // One object "Torch" with a sprite, an animator of `count` frames and a
    // follower; `setup` adjusts the animator before the scene starts.
    void play(int count, float fps, std::function<void(FramesAnimator&)> setup = {}, bool watchLoops = true,
              bool sprite = true) {
        loadGame([=](Scene& s) {
            SceneObject& torch = s.createObject("Torch");
            if (sprite) torch.addSprite();
            auto& animator = torch.addScript<FramesAnimator>();
            animator.framesAnimation.FPS = fps;
            animator.framesAnimation.frames = pictures(count);
            if (setup) setup(animator);
            torch.addScript<Follower>().watchLoops = watchLoops;
        });
    }
    SceneObject& torch() { return *find("Torch"); }
    FramesAnimator& animator() { return *torch().getScript<FramesAnimator>(); }
    Follower& follower() { return *torch().getScript<Follower>(); }
    std::string picture() {
        const Sprite* s = torch().sprite();
        return s && s->picture ? s->picture->name : "";
    }
};

// At 60 game frames a second, a frame of a 12-per-second animation lasts 5
// game frames. The scene starts in game frame 1.
TEST_F(FramesAnimatorTest, ALoopShowsEachFrameForItsTimeAndEndsOneFrameTimeAfterTheLast) {
    play(4, 12);
    // The start frame twice: once when enabled, once before the first frame
    // (only the second reaches a listener that subscribed in its created step).
    EXPECT_THAT(follower().shown, ElementsAre(Follower::Shown{1, 0}));
    EXPECT_EQ(picture(), "f0");
    step(19);
    EXPECT_THAT(follower().shown, ElementsAre(Follower::Shown{1, 0}, Follower::Shown{6, 1},
                                              Follower::Shown{11, 2}, Follower::Shown{16, 3}));
    EXPECT_EQ(picture(), "f3");
    EXPECT_TRUE(follower().loopEnds.empty());
    step();  // 4/12 s after the start: the loop ends and frame 0 shows again
    EXPECT_EQ(follower().shown.back(), (Follower::Shown{21, 0}));
    EXPECT_EQ(picture(), "f0");
    step();
    ASSERT_FALSE(follower().loopEnds.empty());
    EXPECT_LE(follower().loopEnds[0], 22u);
    step(20);
    EXPECT_EQ(follower().loopEnds.size(), 2u);
    EXPECT_EQ(animator().waiterCount(), 1u);  // released waiters leave; the follower's next one waits
}

// A rate that does not divide the game's frame rate keeps its pace on average.
TEST_F(FramesAnimatorTest, ARateBetweenGameFramesKeepsItsPace) {
    play(5, 24);
    runFor(1.0);  // 24 frames a second: frame index 4 of the fifth loop near the end
    ASSERT_GE(follower().shown.size(), 24u);
    EXPECT_NEAR(double(follower().shown.size()), 25.0, 1.0);  // the start frame, then 24 more
    EXPECT_EQ(follower().loopEnds.size(), 4u);
}

struct OneTimeCase {
    const char* name;
    bool random;
};

class OneTimePlays : public FramesAnimatorTest, public ::testing::WithParamInterface<OneTimeCase> {};

// A one-time play runs from its start frame to the last, releases the
// waiters one frame time later and stays on the last frame; enabling the
// animator again replays it.
TEST_P(OneTimePlays, StopOnTheLastFrameAndReplayWhenEnabledAgain) {
    play(6, 10, [](FramesAnimator& a) {
        a.oneTime = true;
        a.randomFrameAtStart = GetParam().random;
    });
    const int start = follower().frames().front();
    if (!GetParam().random) {
        EXPECT_EQ(start, 0);
    }
    // (6 - start) frames of 6 game frames each.
    step((6 - start) * 6 - 1);
    EXPECT_EQ(picture(), "f5");
    EXPECT_TRUE(follower().loopEnds.empty());
    step(2);
    EXPECT_EQ(follower().loopEnds.size(), 1u);
    EXPECT_FALSE(animator().isPlaying());
    std::vector<int> expected;
    for (int f = start; f < 6; ++f) expected.push_back(f);
    EXPECT_EQ(follower().frames(), expected);
    step(60);
    EXPECT_EQ(follower().frames(), expected);
    EXPECT_EQ(picture(), "f5");
    EXPECT_EQ(follower().loopEnds.size(), 1u);

    follower().shown.clear();
    animator().setEnabled(false);
    animator().setEnabled(true);
    ASSERT_FALSE(follower().shown.empty());
    if (!GetParam().random) {
        EXPECT_EQ(follower().frames(), std::vector<int>{0});
    }
    EXPECT_TRUE(animator().isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Starts, OneTimePlays,
                         ::testing::Values(OneTimeCase{"FromTheFirstFrame", false},
                                           OneTimeCase{"FromARandomFrame", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Random starts draw a new frame for each start; over a few plays more than
// one start frame turns up, and each play's first loop is cut short to match.
TEST_F(FramesAnimatorTest, ARandomStartAppliesToTheFirstLoopOnly) {
    play(8, 60, [](FramesAnimator& a) { a.randomFrameAtStart = true; });
    const int start = follower().frames().back();
    follower().shown.clear();
    step(8 - start);  // one game frame per frame: the rest of the first loop
    ASSERT_EQ(follower().frames().back(), 0);
    step(7);
    EXPECT_THAT(follower().frames(), ::testing::IsSupersetOf({0, 1, 2, 3, 4, 5, 6, 7}));
    std::set<int> starts;
    for (int i = 0; i < 20; ++i) {
        animator().setEnabled(false);
        animator().setEnabled(true);
        starts.insert(animator().currentFrame());
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(FramesAnimatorTest, AWaiterRegisteredMidLoopIsReleasedAtTheEndOfThatLoop) {
    play(4, 12, {}, false);
    step(12);  // in the third frame of the first loop
    bool released = false;
    struct Waiting : ObjectScript {};
    auto& waiting = torch().addScript<Waiting>();
    auto waiter = animator().WaitForLoopEnd();
    waiting.startRoutine([](std::shared_ptr<WaitForLoopEndYield> w, bool& done) -> Routine {
        co_await waitOn(std::move(w));
        done = true;
    }(waiter, released));
    step(7);  // game frame 20: the loop is not over
    EXPECT_FALSE(released);
    step(2);
    EXPECT_TRUE(released);
    EXPECT_EQ(animator().waiterCount(), 0u);
}

// Destroyed at a loop end: frame 0 goes on the sprite once more, and the
// object is gone at the end of that game frame.
TEST_F(FramesAnimatorTest, DestroyedAtALoopEndSetsTheFirstFrameOnceMore) {
    play(3, 12, [](FramesAnimator& a) { a._isDestroyedAtAnimationEnd = true; });
    Sprite& sprite = *torch().sprite();
    const std::shared_ptr<Sprite> keep = std::static_pointer_cast<Sprite>(sprite.shared_from_this());
    step(14);
    EXPECT_NE(find("Torch"), nullptr);
    EXPECT_EQ(keep->picture->name, "f2");
    step();
    EXPECT_EQ(find("Torch"), nullptr);
    EXPECT_EQ(keep->picture->name, "f0");
}

struct GuardCase {
    const char* name;
    int frames;
    float fps;
    bool sprite;
};

class PlaysThatShowNothing : public FramesAnimatorTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PlaysThatShowNothing, CallNoListenerAndReleaseNoWaiter) {
    play(GetParam().frames, GetParam().fps, {}, true, GetParam().sprite);
    runFor(2);
    EXPECT_TRUE(follower().shown.empty());
    EXPECT_TRUE(follower().loopEnds.empty());
    EXPECT_EQ(picture(), "");
    EXPECT_FALSE(animator().isPlaying());
    EXPECT_EQ(engine().routineCount(), 1u);  // the follower's wait, for good
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Guards, PlaysThatShowNothing,
                         ::testing::Values(GuardCase{"NoFrames", 0, 12, true}, GuardCase{"RateZero", 4, 0, true},
                                           GuardCase{"NoSprite", 4, 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Below zero, every wait ends in the next game frame.
TEST_F(FramesAnimatorTest, ANegativeRateShowsAFrameEveryGameFrame) {
    play(3, -5);
    step(7);
    EXPECT_THAT(follower().frames(), ElementsAreArray({0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(follower().loopEnds.size(), 2u);
}

TEST_F(FramesAnimatorTest, DeactivationStopsThePlayAndActivationStartsItAgain) {
    play(4, 12);
    step(11);
    EXPECT_EQ(animator().currentFrame(), 2);
    torch().setActive(false);
    EXPECT_FALSE(animator().isPlaying());
    follower().shown.clear();
    step(30);
    EXPECT_TRUE(follower().shown.empty());
    EXPECT_EQ(picture(), "f2");

    // Only a first activation starts the play twice.
    torch().setActive(true);
    EXPECT_THAT(follower().frames(), ElementsAre(0));
    step(5);
    EXPECT_THAT(follower().frames(), ElementsAre(0, 1));
}

TEST_F(FramesAnimatorTest, DisablingOnlyTheScriptLeavesThePlayRunning) {
    play(4, 12);
    animator().setEnabled(false);
    step(10);
    EXPECT_EQ(animator().currentFrame(), 2);
    EXPECT_TRUE(animator().isPlaying());
}

// A script that starts switched off shows nothing until it is enabled, which
// starts its play from the start frame.
TEST_F(FramesAnimatorTest, AnAnimatorSwitchedOffWaitsUntilEnabled) {
    play(4, 12, [](FramesAnimator& a) { a.setEnabled(false); });
    step(30);
    EXPECT_TRUE(follower().shown.empty());
    EXPECT_EQ(picture(), "");
    animator().setEnabled(true);
    EXPECT_EQ(picture(), "f0");
    step();  // its first frame: the second start
    EXPECT_THAT(follower().frames(), ElementsAre(0, 0));
    step(5);
    EXPECT_THAT(follower().frames(), ElementsAre(0, 0, 1));
}

TEST_F(FramesAnimatorTest, SetAnimationReplacesThePlayAndShowsItsFirstFrameAtOnce) {
    play(4, 12);
    step(7);
    FramesAnimation other;
    other.FPS = 30;
    other.frames = pictures(2);
    auto renamed = std::make_shared<PictureData>();
    renamed->name = "other";
    other.frames[0] = renamed;
    animator().SetAnimation(other);
    EXPECT_EQ(picture(), "other");
    EXPECT_EQ(animator().framesAnimation.FPS, 30);
    EXPECT_EQ(engine().routineCount(), 2u);  // the new play and the follower's wait
    step(2);
    EXPECT_EQ(picture(), "f1");  // the other animation's second frame, 1/30 s on
    step(3);
    EXPECT_EQ(follower().loopEnds.size(), 1u);
}

// A listener that starts another play: the other play's first frame stays
// on the sprite, not the frame that was being announced.
TEST_F(FramesAnimatorTest, AListenerMayStartAnotherPlay) {
    play(4, 12);
    FramesAnimation other;
    other.frames = pictures(1);
    auto renamed = std::make_shared<PictureData>();
    renamed->name = "other";
    other.frames[0] = renamed;
    animator().Event_FrameDisplayed.add([&](int frame) {
        if (frame == 2 && animator().framesAnimation.frames.size() == 4) animator().SetAnimation(other);
    });
    step(11);
    EXPECT_EQ(picture(), "other");
    EXPECT_EQ(engine().routineCount(), 2u);  // the other play and the follower's wait
}

// Waiters whose routine stopped do not pile up on an animator that ends no loop.
TEST_F(FramesAnimatorTest, AbandonedWaitersDoNotPileUp) {
    play(2, 12, [](FramesAnimator& a) { a.oneTime = true; }, false);
    step(20);  // the one-time play is over
    struct Waiting : ObjectScript {};
    auto& waiting = torch().addScript<Waiting>();
    for (int i = 0; i < 50; ++i) {
        waiting.startRoutine([](std::shared_ptr<WaitForLoopEndYield> w) -> Routine {
            co_await waitOn(std::move(w));
        }(animator().WaitForLoopEnd()));
        waiting.stopAllRoutines();
    }
    EXPECT_LE(animator().waiterCount(), 1u);
    EXPECT_EQ(engine().routineCount(), 0u);
}

// A listener that deactivates the animator's own object: that frame is still
// shown, then the play stops.
TEST_F(FramesAnimatorTest, AListenerMayDeactivateTheAnimatorsObject) {
    play(4, 12);
    animator().Event_FrameDisplayed.add([this](int frame) {
        if (frame == 2) torch().setActive(false);
    });
    step(20);
    EXPECT_EQ(picture(), "f2");
    EXPECT_EQ(follower().frames().back(), 2);
    EXPECT_FALSE(animator().isPlaying());
}

}  // namespace
}  // namespace vostrel
