// Value tweens: start, loops, snapping, callbacks, kill and complete, broken lengths.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tween_fixture.h"

namespace vostrel {
namespace {

TEST_F(PlainTweenTest, ReadsItsStartWhenItFirstAdvancesAndUsesTheDefaultEase) {
    Value v;
    *v = 100;  // overwritten below before the tween runs
    // The reference is taken before advancing, since the Tween& may no longer be usable once the
    // tween has ended.
    TweenRef t = refTo(&tweenTo(v, 10, 1));
    *v = 0;
    tweens.advance(0.5);
    // With the start read as 0, out-quad gives 10 * (1 - 0.5²) = 7.5. Had the start been read at
    // creation, as 100, the result would be 100 - 90 * 0.75 = 32.5.
    EXPECT_FLOAT_EQ(*v, 7.5f);  // out-quad at half time
    tweens.advance(0.5);
    EXPECT_FLOAT_EQ(*v, 10);
    EXPECT_FALSE(running(t));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(PlainTweenTest, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        double at;
        float expected;
        bool active;
    };
    // Linear 0 -> 10 over one second.
    const Case cases[] = {
        {"yoyo going out", 2, LoopType::Yoyo, 0.25, 2.5f, true},
        {"yoyo coming back", 2, LoopType::Yoyo, 1.25, 7.5f, true},
        {"yoyo, even count, ends at the start", 2, LoopType::Yoyo, 2.5, 0, false},
        {"yoyo, odd count, ends at the end", 3, LoopType::Yoyo, 3.5, 10, false},
        {"restart jumps back", 2, LoopType::Restart, 1.25, 2.5f, true},
        {"restart ends at the end", 2, LoopType::Restart, 2.5, 10, false},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 101.25, 7.5f, true},
        {"endless restart keeps going", -1, LoopType::Restart, 100.25, 2.5f, true},
        {"zero loops run once", 0, LoopType::Restart, 1.5, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        TweenRef t = refTo(&tweenTo(v, 10, 1).setEase(Ease::Linear).setLoops(c.loops, c.type));
        // One single advance covers the whole time, so several loops have to be resolved within
        // one frame. For the endless yoyo, 101.25 s is 101 finished legs plus a quarter; an odd
        // number of finished legs means it is on its way back, at 10 - 2.5 = 7.5.
        tweens.advance(c.at);
        EXPECT_NEAR(*v, c.expected, 1e-4f);
        EXPECT_EQ(running(t), c.active);
        // The endless cases would otherwise still be running when the next case starts, with their
        // Value already destroyed.
        tweens.killAll();
    }
}

TEST_F(PlainTweenTest, EndlessLoopsAreNotCountedAmongTheTweensThatEnd) {
    Value a, b, c;
    tweenTo(a, 1, 0.5f).setLoops(-1, LoopType::Yoyo);
    tweenTo(b, 1, 0.5f).setLoops(3);
    Sequence& s = tweens.sequence();
    s.append(tweenTo(c, 1, 0.2f)).setLoops(-1);
    // The three are the tweens of a and b and the sequence; the tween of c belongs to the sequence
    // and is not counted itself. Only b's tween has a finite number of loops.
    EXPECT_EQ(tweens.runningCount(), 3u);
    EXPECT_EQ(tweens.runningFiniteCount(), 1u);
    // Exactly the length of b's tween: three loops of 0.5 s.
    run(1.5);
    EXPECT_EQ(tweens.runningCount(), 2u);
    EXPECT_EQ(tweens.runningFiniteCount(), 0u);
}

TEST_F(PlainTweenTest, FiniteCountOfATargetLeavesItsEndlessLoopsOut) {
    Value a, b;
    tweenTo(a, 1, 0.5f).setLoops(-1, LoopType::Yoyo);
    tweenTo(a, 2, 1.0f);
    tweenTo(b, 1, 0.5f).setLoops(-1);
    EXPECT_EQ(tweens.countFor(a.owner.get()), 2);
    EXPECT_EQ(tweens.finiteCountFor(a.owner.get()), 1);
    EXPECT_EQ(tweens.finiteCountFor(b.owner.get()), 0);
    run(1.5);
    EXPECT_EQ(tweens.countFor(a.owner.get()), 1);
    EXPECT_EQ(tweens.finiteCountFor(a.owner.get()), 0);
}

TEST_F(PlainTweenTest, SnappingRoundsEveryValueWritten) {
    Value v;
    tweenTo(v, 10, 1).setEase(Ease::Linear).setSnapping(true);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        // The step is chosen so that unrounded values are fractions: 1.3, 2.6, 3.9 and so on. The
        // eighth frame reaches 1.04 s, past the end, so the last values are held at 10.
        tweens.advance(0.13);
        seen.push_back(*v);
    }
    for (float x : seen) EXPECT_EQ(x, std::round(x));
    EXPECT_EQ(seen[0], 1);  // 1.3
    EXPECT_EQ(seen[2], 4);  // 3.9
    EXPECT_EQ(seen.back(), 10);
}

TEST_F(PlainTweenTest, CompletionCallbackRunsOnceInTheFrameItEnds) {
    Value v;
    int calls = 0;
    float seenInCallback = -1;
    tweenTo(v, 4, 0.3f).onComplete([&] {
        ++calls;
        // Reading the target here proves that the final value is written before the callback runs.
        seenInCallback = *v;
    });
    tweens.advance(0.2);
    EXPECT_EQ(calls, 0);
    tweens.advance(5);  // a long frame does not lose the end
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenInCallback, 4);
    tweens.advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlainTweenTest, ALengthOfWholeFramesEndsInItsLastFrame) {
    // Frame times of 1/60 s do not add up exactly: 30 of them come to just
    // under half a second. Each of these must end in frame `frames`, not later.
    struct Case {
        const char* name;
        float length;
        int frames;
        int steps;  // 0: a plain tween; n: a sequence of n equal tweens; -1: an interval
    };
    const Case cases[] = {
        {"a tween of half a second", 0.5f, 30, 0},
        {"a glide of two seconds", 2.0f, 120, 0},
        {"a tween of a tenth", 0.1f, 6, 0},
        {"a tween of 0.3 s", 0.3f, 18, 0},
        {"a sequence of three tweens", 0.6f, 36, 3},
        {"a sequence that waits", 0.5f, 30, -1},
        {"a long wait", 10.0f, 600, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        int endedIn = 0, frame = 0;
        // Captures `frame` by reference, so it records the frame being advanced when the end is
        // reported. Frames count from 1, which leaves 0 to mean "not ended yet".
        auto done = [&] { endedIn = frame; };
        if (c.steps == 0) {
            tweenTo(v, 1, c.length).onComplete(done);
        } else {
            Sequence& seq = tweens.sequence();
            if (c.steps < 0) seq.appendInterval(c.length);
            // Each step takes an equal share of the length, 0.2 s each for 0.6 s in three steps,
            // and aims at a new value. Any rounding error at a boundary between steps would add to
            // that of the frame times.
            for (int i = 0; i < c.steps; ++i) seq.append(tweenTo(v, float(i + 1), c.length / float(c.steps)));
            seq.onComplete(done);
        }
        // Two frames beyond the expected one are allowed, so a late end shows up as a wrong frame
        // number and not merely as 0.
        for (frame = 1; frame <= c.frames + 2 && endedIn == 0; ++frame) tweens.advance(1.0 / 60.0);
        EXPECT_EQ(endedIn, c.frames);
        tweens.killAll();
    }
}

TEST_F(PlainTweenTest, KillStaysWhereItIsCompleteJumpsToTheEndNeitherCallsBack) {
    Value a, b, c, other;
    int calls = 0;
    tweenTo(a, 10, 1).setEase(Ease::Linear).onComplete([&] { ++calls; });
    // A second tween on the same target is kept beside the first instead of replacing it, which is
    // why the counts for a are 2.
    tweenTo(a, 10, 1).setEase(Ease::Linear).onComplete([&] { ++calls; });
    TweenRef yoyo = refTo(&tweenTo(b, 10, 1).setLoops(2, LoopType::Yoyo).onComplete([&] { ++calls; }));
    Tween& endless = tweenTo(c, 10, 1).setLoops(-1, LoopType::Yoyo);
    tweenTo(other, 10, 1).setEase(Ease::Linear);
    tweens.advance(0.5);

    EXPECT_EQ(tweens.countFor(a.owner.get()), 2);
    EXPECT_EQ(tweens.kill(a.owner.get()), 2);
    EXPECT_EQ(tweens.countFor(a.owner.get()), 0);
    const float where = *a;

    EXPECT_EQ(tweens.complete(b.owner.get()), 1);
    EXPECT_FLOAT_EQ(*b, 0);  // the end of its last loop: back at the start
    EXPECT_FALSE(running(yoyo));
    endless.complete();
    // An endless tween has no last loop to finish, so completing it puts the target at the end
    // value, 10, even though it is a yoyo.
    EXPECT_FLOAT_EQ(*c, 10);

    // Long enough to finish whatever was left running, so a tween that had only been paused would
    // move a or raise `calls` here.
    tweens.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(*a, where);
    EXPECT_FLOAT_EQ(*other, 10);  // untouched by the others' kill
    // A null key matches no tween and is not taken to mean all of them.
    EXPECT_EQ(tweens.kill(nullptr), 0);
}

TEST_F(PlainTweenTest, CompletingATweenThatNeverRanStillStartsFromTheCurrentValue) {
    Value v;
    *v = 3;
    tweenTo(v, 9, 1).setLoops(2, LoopType::Yoyo);
    // Two yoyo legs finish where they began, so the tween has to read the current 3 before it
    // writes anything; stopping after one leg would leave 9.
    EXPECT_EQ(tweens.complete(v.owner.get()), 1);
    EXPECT_FLOAT_EQ(*v, 3);
}

TEST_F(PlainTweenTest, DestroyedTargetEndsQuietly) {
    Value v;
    int calls = 0;
    Tween& t = tweenTo(v, 10, 1).onComplete([&] { ++calls; });
    TweenRef ref = refTo(&t);
    tweens.advance(0.5);
    // Drops the last strong reference while the tween is halfway. The next advance must notice
    // this before it calls the getter or setter.
    v.owner.reset();
    tweens.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.runningCount(), 0u);
    EXPECT_FALSE(ref.alive());  // waiters on it see it gone
}

TEST_F(PlainTweenTest, CallbacksMayStartAndKillTweens) {
    Value a, b, c;
    // a's callback kills b (later in the list) and starts a tween of c.
    tweenTo(a, 1, 0.1f).onComplete([&] {
        // Changes the manager's list while advance is going through it: one entry is removed and a
        // new one is added. The removed tween must be skipped and the added one left alone until
        // the next call.
        tweens.kill(b.owner.get());
        tweenTo(c, 10, 1).setEase(Ease::Linear);
    });
    int bCalls = 0;
    tweenTo(b, 1, 0.1f).onComplete([&] { ++bCalls; });
    tweens.advance(0.2);
    EXPECT_EQ(bCalls, 0);
    EXPECT_FLOAT_EQ(*b, 0);  // killed before its turn in the same frame
    EXPECT_FLOAT_EQ(*c, 0);  // a tween started by a callback waits for the next frame
    EXPECT_EQ(tweens.countFor(c.owner.get()), 1);
    tweens.advance(0.5);
    EXPECT_FLOAT_EQ(*c, 5);

    // Killing everything from inside a callback, and advancing from one, are safe.
    std::vector<std::string> reports;
    // The sink captures the local `reports` by reference, so the previous one is put back before
    // that vector goes out of scope. Other tests that swap the sink do the same.
    auto previous = setLogSink([&](LogLevel, std::string_view m) { reports.emplace_back(m); });
    tweenTo(a, 2, 0.1f).onComplete([&] {
        // An advance from inside an advance is refused with one log report. Had it run, c would
        // have moved on by a full second and reached 10.
        tweens.advance(1);
        tweens.killAll();
    });
    tweens.advance(0.2);
    setLogSink(previous);
    EXPECT_EQ(tweens.runningCount(), 0u);
    // The 0.5 s from before plus this frame's 0.2 s makes 0.7 of the way from 0 to 10. The tween
    // of c was started earlier than the new one of a, so it has its turn first.
    EXPECT_FLOAT_EQ(*c, 7);  // it ran this frame before the kill
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PlainTweenTest, ZeroAndBrokenDurationsEndAtOnce) {
    for (float d : {0.0f, -1.0f, NAN}) {
        Value v;
        int calls = 0;
        tweenTo(v, 6, d).onComplete([&] { ++calls; });
        // No time passes at all, so a zero, negative or NaN duration has to count as already over
        // and still write its end value and call back once.
        tweens.advance(0);
        EXPECT_FLOAT_EQ(*v, 6) << d;
        EXPECT_EQ(calls, 1) << d;
    }
    Value held;
    // With zero length and endless loops, no amount of time gets past the last loop. The manager
    // must neither divide by the duration nor spin through loops; it holds the end value and stays
    // active.
    Tween& endless = tweenTo(held, 6, 0).setLoops(-1);
    tweens.advance(0.1);
    EXPECT_FLOAT_EQ(*held, 6);
    EXPECT_TRUE(endless.isActive());  // endless never completes by itself
}

}  // namespace
}  // namespace vostrel
