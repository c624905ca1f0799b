// Sequences: steps in order, leftover time, callbacks, nesting, loops, and what
// a sequence refuses.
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

// Builds sequences from tweens, pauses, callbacks and other sequences, then advances the manager
// by hand and checks the values and the order of calls. An appended step begins when what came
// before it is over, while a joined one begins together with the last appended step. Once a tween
// is in a sequence, the manager counts and runs only the outermost sequence. The later tests cover
// long frames, steps of no length, nesting, lost targets, early ends, refused steps and loops.
TEST_F(PlainTweenTest, SequenceStepsRunInOrderAndJoinedTweensRunAlongside) {
    Value a, b, c;
    std::vector<std::pair<std::string, double>> log;
    double now = 0;
    Sequence& seq = tweens.sequence();
    seq.append(tweenTo(a, 10, 1).setEase(Ease::Linear))
        .join(tweenTo(b, 10, 0.5f).setEase(Ease::Linear).onComplete([&] { log.emplace_back("b", now); }))
        .appendInterval(0.5f)
        .appendCallback([&] { log.emplace_back("call", now); })
        // Starts from where the first step left a: 10 -> 20.
        .append(tweenTo(a, 20, 1).setEase(Ease::Linear))
        .join(tweenTo(c, 4, 0.25f).setEase(Ease::Linear));
    seq.onComplete([&] { log.emplace_back("done", now); });
    // The first step takes 1 s, the pause 0.5 s and the last step 1 s. The joined tweens are
    // shorter than the steps they run beside and add nothing.
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
    EXPECT_EQ(tweens.runningCount(), 1u);  // the sequence owns its steps

    // Frames of 1/16 s add up exactly, so the times below are exact.
    for (int i = 0; i < 48; ++i) {
        // Moved on before the advance, so a callback made during the frame notes the time at which
        // that frame ends.
        now += 0.0625;
        tweens.advance(0.0625);
        if (i == 31) {
            EXPECT_NEAR(*a, 15, 1e-3f);  // 2.0 s: halfway through the last step
        }
    }
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].first, "b");
    EXPECT_NEAR(log[0].second, 0.5, 1e-6);
    EXPECT_EQ(log[1].first, "call");
    EXPECT_NEAR(log[1].second, 1.5, 1e-6);
    EXPECT_EQ(log[2].first, "done");
    EXPECT_NEAR(log[2].second, 2.5, 1e-6);
    EXPECT_FLOAT_EQ(*a, 20);
    EXPECT_FLOAT_EQ(*c, 4);
}

TEST_F(PlainTweenTest, LeftoverTimePassesOnSoALongFrameDoesNotStretchTheSequence) {
    Value a;
    bool called = false;
    Sequence& seq = tweens.sequence();
    seq.appendInterval(0.5f)
        .appendCallback([&] { called = true; })
        .append(tweenTo(a, 10, 1).setEase(Ease::Linear));
    TweenRef ref = refTo(&seq);
    // The frame's second is shared out: 0.5 s goes to the pause, the callback takes none, and the
    // other 0.5 s brings the tween halfway, to 5.
    tweens.advance(1.0);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(*a, 5);
    tweens.advance(0.5);
    EXPECT_FALSE(running(ref));
}

TEST_F(PlainTweenTest, ACallbackAtTheStartWithTweensJoinedToIt) {
    Value a, b;
    bool hidden = false;
    std::vector<std::string> order;
    Sequence& seq = tweens.sequence();
    seq.appendCallback([&] { hidden = true; order.push_back("hide"); })
        .join(tweenTo(a, 1, 0.5f))
        .join(tweenTo(b, 0, 0.5f))
        .appendCallback([&] { hidden = false; order.push_back("show"); });
    tweens.advance(0.1);
    EXPECT_TRUE(hidden);
    EXPECT_GT(*a, 0);
    // The joined tweens give the callback's step a length of 0.5 s, so "show" waits for them and
    // comes as 0.1 + 0.4 s is reached.
    tweens.advance(0.4);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(order, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(PlainTweenTest, ASequenceOfZeroLengthStepsFinishesInOneFrame) {
    Value caption, board;
    std::vector<std::string> order;
    Sequence& seq = tweens.sequence();
    seq.appendInterval(0)
        .append(tweenTo(caption, 1, 0))
        .appendInterval(0)
        .append(tweenTo(board, 10, 0))
        .appendCallback([&] {
            // The text records what both tweens had written by the time of the call, so "go 1 10"
            // proves that they ran before it. The casts keep decimals out of the string.
            order.push_back("go " + std::to_string(static_cast<int>(*caption)) + " " +
                            std::to_string(static_cast<int>(*board)));
        });
    seq.onComplete([&] { order.push_back("done"); });
    // Even a frame of no time has to carry the sequence through all its steps and its completion.
    tweens.advance(0);
    EXPECT_EQ(order, (std::vector<std::string>{"go 1 10", "done"}));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(PlainTweenTest, SequencesInsideSequences) {
    Value top, bottom;
    *top = 1;
    *bottom = 1;
    double now = 0, doneAt = -1;
    // The manager owns the new sequence, so returning a reference from here is sound. Each call
    // builds a separate one, as a sequence can be placed only once.
    auto eyes = [&](float value, float seconds) -> Sequence& {
        Sequence& s = tweens.sequence();
        s.append(tweenTo(top, value, seconds)).join(tweenTo(bottom, value, seconds));
        return s;
    };
    Sequence& seq = tweens.sequence();
    seq.appendInterval(0.5f).append(eyes(0.8f, 0.5f)).appendInterval(0.5f).append(eyes(1, 0.5f));
    seq.appendInterval(0.5f).append(eyes(0, 1)).onComplete([&] { doneAt = now; });
    // Each nested sequence counts with its full length: 0.5 + 0.5 + 0.5 + 0.5 + 0.5 + 1 = 3.5.
    EXPECT_FLOAT_EQ(seq.duration(), 3.5f);
    for (int i = 0; i < 64; ++i) {
        now += 0.0625;
        tweens.advance(0.0625);
        if (i == 15) {  // 1.0 s: the first blink is over
            EXPECT_FLOAT_EQ(*top, 0.8f);
            EXPECT_FLOAT_EQ(*bottom, 0.8f);
        }
    }
    EXPECT_NEAR(doneAt, 3.5, 1e-6);
    EXPECT_FLOAT_EQ(*top, 0);
    EXPECT_FLOAT_EQ(*bottom, 0);
}

TEST_F(PlainTweenTest, ASequenceWhoseTargetGoesAwayEndsWithoutItsLaterSteps) {
    Value a;
    int calls = 0;
    Sequence& seq = tweens.sequence();
    seq.append(tweenTo(a, 1, 1)).appendCallback([&] { ++calls; });
    seq.onComplete([&] { ++calls; });
    TweenRef ref = refTo(&seq);
    tweens.advance(0.5);
    // Drops the only owner, since the tween holds the float weakly. The fixture's getter and
    // setter use the locked pointer without a check, so the manager must notice the loss before it
    // calls them. The two seconds that follow would be enough to reach the callback.
    a.owner.reset();
    tweens.advance(1);
    tweens.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(running(ref));
}

TEST_F(PlainTweenTest, KillingOrCompletingASequence) {
    Value a, b;
    int calls = 0;
    Sequence& first = tweens.sequence();
    first.append(tweenTo(a, 10, 1)).appendCallback([&] { ++calls; });
    Sequence& second = tweens.sequence();
    second.append(tweenTo(b, 10, 1)).appendCallback([&] { ++calls; }).append(tweenTo(b, 20, 1));
    second.onComplete([&] { ++calls; });
    tweens.advance(0.5);
    float where = *a;
    // kill leaves `a` where it stands, while complete takes `b` through both of its steps to 20.
    // Neither the callback between those steps nor onComplete is called, so `calls` stays 0.
    first.kill();
    second.complete();
    tweens.advance(2);
    EXPECT_FLOAT_EQ(*a, where);
    EXPECT_FLOAT_EQ(*b, 20);
    EXPECT_EQ(calls, 0);

    // A callback inside a sequence may end that very sequence.
    Sequence& third = tweens.sequence();
    // Both callbacks are due in the same frame, so the sequence has to look again after each call
    // whether it is still alive.
    third.appendCallback([&] { third.kill(); }).appendCallback([&] { ++calls; });
    tweens.advance(0.1);
    EXPECT_EQ(calls, 0);
}

TEST_F(PlainTweenTest, ASequenceCannotHoldItselfOrATweenTwice) {
    std::vector<std::string> reports;
    auto previous = setLogSink([&](LogLevel, std::string_view m) { reports.emplace_back(m); });
    Value a;
    Sequence& outer = tweens.sequence();
    Sequence& inner = tweens.sequence();
    Tween& t = tweenTo(a, 1, 0.5f);
    outer.append(inner);
    inner.append(t);
    inner.append(outer);  // would loop forever
    outer.join(t);        // already in `inner`
    outer.append(outer);
    setLogSink(previous);
    // One report for each refused call: `outer` into `inner`, `t` a second time, and `outer` into
    // itself.
    EXPECT_EQ(reports.size(), 3u);
    TweenRef ref = refTo(&outer);
    // The refused calls must leave the accepted steps whole: `t` inside `inner` inside `outer`
    // still runs its 0.5 s and ends.
    tweens.advance(1);
    EXPECT_FLOAT_EQ(*a, 1);
    EXPECT_FALSE(running(ref));
}

TEST_F(PlainTweenTest, LoopedSequenceRestarts) {
    Value a;
    int calls = 0;
    Sequence& seq = tweens.sequence();
    seq.append(tweenTo(a, 10, 1).setEase(Ease::Linear)).appendCallback([&] { ++calls; });
    seq.setLoops(3);
    TweenRef ref = refTo(&seq);
    // The first loop ends at 1 s with its callback. The 0.25 s left over go into the second, which
    // starts again from 0 and brings `a` to 2.5.
    tweens.advance(1.25);
    EXPECT_FLOAT_EQ(*a, 2.5f);
    EXPECT_EQ(calls, 1);
    // Comes to 3.25 s in all, so this single advance passes the ends of the second and third loops
    // and must make both calls.
    tweens.advance(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(running(ref));

    // An endless loop of nothing must not hang the frame.
    Sequence& empty = tweens.sequence();
    // Each loop takes no time, so spending the frame's time loop by loop would never finish. The
    // advance has to return and leave the sequence active.
    empty.appendCallback([&] { ++calls; }).setLoops(-1);
    tweens.advance(1);
    EXPECT_TRUE(empty.isActive());
}

}  // namespace
}  // namespace vostrel
