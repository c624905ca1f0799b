/*
 * Checks easing curves, then tweens and sequences driven by a TweenManager, first on bare floats
 * and then on scene objects inside a running Engine. The float tests call the manager's advance
 * directly, so each one picks its own frame lengths; the object tests mostly step the engine,
 * which advances its own manager. A tween is set up through chained calls, reads its start when it
 * first runs, and is found again by the address of its target. Because ended tweens are released
 * by the manager, tests that ask about one afterwards take a TweenRef before advancing.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"

namespace vostrel {
namespace {

// --- ease curves -------------------------------------------------------------

constexpr Ease kAllEases[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack,
    Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

// Both ends are compared exactly, not within a tolerance, so a curve built on powers or sines
// still has to return precisely 0 and 1. The name lookup is tested as a round trip: easeFromName
// must undo easeName for each entry of the table.
TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndKnowsItsName) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(easeName(e)));
        EXPECT_EQ(applyEase(e, 0), 0);
        EXPECT_EQ(applyEase(e, 1), 1);
        // Out-of-range progress is held at the ends rather than extrapolated.
        EXPECT_EQ(applyEase(e, -0.5f), 0);
        EXPECT_EQ(applyEase(e, 1.5f), 1);
        // NaN compares false with everything, so a clamp made only of less-than and greater-than
        // tests can let it through. It has to come out as the start value, 0.
        EXPECT_EQ(applyEase(e, NAN), 0);
        ASSERT_FALSE(easeName(e).empty());
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(easeFromName("OutQuad"), Ease::OutQuad);
    // Lookup is case-sensitive, and an unknown name gives nullopt instead of falling back to the
    // default curve.
    EXPECT_EQ(easeFromName("outquad"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The expected numbers come from the curve formulas. InOutQuad is 2t² in its first half, so
    // 0.25 gives 0.125, and mirrored in its second, so 0.75 gives 1 - 2 * 0.25² = 0.875. OutBounce
    // at 0.2 is still on its first arc: 7.5625 * 0.04 = 0.3025. Back and elastic curves leave the
    // 0..1 range on purpose, hence the values below 0 and above 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},      {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},      {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},      {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},   {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},     {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // Every in-out curve passes through its middle.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
                   Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,
                   Ease::InOutElastic, Ease::InOutBounce})
        EXPECT_NEAR(applyEase(e, 0.5f), 0.5f, 1e-5f) << easeName(e);
}

// --- plain values ------------------------------------------------------------

// A float that stands in for a target; dropping `owner` is its destruction.
struct Value {
    // This is the only lasting strong reference to the float unless a Value is copied, so
    // resetting it makes weak pointers to the float expire.
    std::shared_ptr<float> owner = std::make_shared<float>(0.0f);
    float& operator*() const { return *owner; }
    // The raw pointer is the key that kill, complete and countFor are later given; the shared
    // pointer lets the manager notice that the float is gone.
    TweenTarget target() const { return {owner.get(), owner, nullptr, nullptr}; }
};

// The manager lets go of a tween once it has ended, so tests hold a Ref,
// as game code does, and never a Tween& across frames.
bool running(const TweenRef& tween) { return tween && tween->isActive(); }

class PlainTweenTest : public ::testing::Test {
protected:
    // Starts a tween of one float through a getter and a setter. Both capture the float weakly, so
    // a running tween does not keep its target alive and a test can destroy it by resetting
    // `owner`. They dereference lock() directly, which relies on the manager calling neither of
    // them once the target has gone.
    Tween& tweenTo(const Value& value, float end, float duration) {
        std::weak_ptr<float> weak = value.owner;
        return tweens.to(
            value.target(), [weak] { return std::vector<float>{*weak.lock()}; },
            [weak](const std::vector<float>& v) { *weak.lock() = v[0]; }, {end}, duration);
    }
    // Advances in frames of `frame` seconds until `seconds` have passed.
    void run(double seconds, double frame = 0.05) {
        // Rounds instead of truncating, because a quotient such as 1.5 / 0.05 may land just under
        // the whole number and a cast alone would drop a frame.
        int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) tweens.advance(frame);
    }

    // Must stay declared before `tweens`: members are built in declaration order, and the manager
    // is constructed from this generator.
    Random random{7};
    TweenManager tweens{random};
};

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

// --- sequences ---------------------------------------------------------------

TEST_F(PlainTweenTest, SequenceStepsRunInOrderAndJoinedTweensRunAlongside) {
    Value a, b, c;
    std::vector<std::pair<std::string, double>> log;
    double now = 0;
    Sequence& seq = tweens.sequence();
    // Timeline: a runs from 0 to 1 s with b beside it until 0.5 s, the wait lasts until 1.5 s, the
    // callback fires there, and the last step runs until 2.5 s with c beside it until 1.75 s. A
    // joined tween starts with the step before it and does not lengthen the sequence when it is
    // the shorter one.
    seq.append(tweenTo(a, 10, 1).setEase(Ease::Linear))
        .join(tweenTo(b, 10, 0.5f).setEase(Ease::Linear).onComplete([&] { log.emplace_back("b", now); }))
        .appendInterval(0.5f)
        .appendCallback([&] { log.emplace_back("call", now); })
        // Starts from where the first step left a: 10 -> 20.
        .append(tweenTo(a, 20, 1).setEase(Ease::Linear))
        .join(tweenTo(c, 4, 0.25f).setEase(Ease::Linear));
    seq.onComplete([&] { log.emplace_back("done", now); });
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
    EXPECT_EQ(tweens.runningCount(), 1u);  // the sequence owns its steps

    // Frames of 1/16 s add up exactly, so the times below are exact.
    for (int i = 0; i < 48; ++i) {
        // Moved on before the advance, so a callback logs the time at the end of the frame in
        // which it runs.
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
    // The wait uses 0.5 s of this frame and the remaining 0.5 s goes to the tween, which gets
    // halfway. If leftover time were dropped at a step boundary, a would still be 0.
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
    // The callback is a step of no length, so the tweens joined to it start at time 0 as well. The
    // second callback is appended, so it waits for the joined tweens to finish at 0.5 s.
    seq.appendCallback([&] { hidden = true; order.push_back("hide"); })
        .join(tweenTo(a, 1, 0.5f))
        .join(tweenTo(b, 0, 0.5f))
        .appendCallback([&] { hidden = false; order.push_back("show"); });
    tweens.advance(0.1);
    EXPECT_TRUE(hidden);
    EXPECT_GT(*a, 0);
    tweens.advance(0.4);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(order, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(PlainTweenTest, ASequenceOfZeroLengthStepsFinishesInOneFrame) {
    Value caption, board;
    std::vector<std::string> order;
    Sequence& seq = tweens.sequence();
    // All the steps have to run within one advance of zero seconds, yet still in order. The
    // callback puts both values in its text, so "go 1 10" shows that the two writes came before
    // it.
    seq.appendInterval(0)
        .append(tweenTo(caption, 1, 0))
        .appendInterval(0)
        .append(tweenTo(board, 10, 0))
        .appendCallback([&] {
            order.push_back("go " + std::to_string(static_cast<int>(*caption)) + " " +
                            std::to_string(static_cast<int>(*board)));
        });
    seq.onComplete([&] { order.push_back("done"); });
    tweens.advance(0);
    EXPECT_EQ(order, (std::vector<std::string>{"go 1 10", "done"}));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(PlainTweenTest, SequencesInsideSequences) {
    Value top, bottom;
    *top = 1;
    *bottom = 1;
    double now = 0, doneAt = -1;
    // Returns a reference because the manager created the sequence; appending it to another
    // sequence then makes it one of that sequence's steps.
    auto eyes = [&](float value, float seconds) -> Sequence& {
        Sequence& s = tweens.sequence();
        s.append(tweenTo(top, value, seconds)).join(tweenTo(bottom, value, seconds));
        return s;
    };
    Sequence& seq = tweens.sequence();
    // Steps end at 0.5, 1.0, 1.5 and 2.0 s here, and at 2.5 and 3.5 s on the next line, so nested
    // sequences add their full length to the outer duration.
    seq.appendInterval(0.5f).append(eyes(0.8f, 0.5f)).appendInterval(0.5f).append(eyes(1, 0.5f));
    seq.appendInterval(0.5f).append(eyes(0, 1)).onComplete([&] { doneAt = now; });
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
    a.owner.reset();
    // Losing the target of one step ends the whole sequence: neither the callback step after it
    // nor onComplete runs, here or in the further second that follows.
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
    first.kill();
    // Completing jumps over all the remaining steps, so b ends at 20, the end of the last one, and
    // not at 10. The callback step between them is skipped along with onComplete.
    second.complete();
    tweens.advance(2);
    EXPECT_FLOAT_EQ(*a, where);
    EXPECT_FLOAT_EQ(*b, 20);
    EXPECT_EQ(calls, 0);

    // A callback inside a sequence may end that very sequence.
    Sequence& third = tweens.sequence();
    // The kill happens while the sequence is working through its own steps, and both callbacks are
    // due in the same frame. It has to look again after each callback whether it is still alive,
    // or the second one would run.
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
    // One report for each refused call: the cycle, the tween that already has a parent, and the
    // sequence added to itself. The two valid nestings stay, so t still runs inside `inner` inside
    // `outer`.
    EXPECT_EQ(reports.size(), 3u);
    TweenRef ref = refTo(&outer);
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
    // The first loop ends at 1 s and fires the callback; the other 0.25 s goes into the second
    // loop, which starts again from 0 and reaches 2.5.
    tweens.advance(1.25);
    EXPECT_FLOAT_EQ(*a, 2.5f);
    EXPECT_EQ(calls, 1);
    // Brings the total to 3.25 s, past the three loops. The callback runs once per loop, including
    // loops that end within the same frame.
    tweens.advance(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(running(ref));

    // An endless loop of nothing must not hang the frame.
    Sequence& empty = tweens.sequence();
    empty.appendCallback([&] { ++calls; }).setLoops(-1);
    tweens.advance(1);
    EXPECT_TRUE(empty.isActive());
}

// --- scene objects -----------------------------------------------------------

class ObjectTweenTest : public ::testing::Test {
protected:
    // The scene is loaded and a frame of zero length is run before any test creates objects, so
    // each test begins with no time passed on its tweens.
    explicit ObjectTweenTest(uint64_t seed = 11) : engine(config(seed)) {
        engine.registerScene("Test", [](Scene&) { return true; });
        engine.loadScene("Test");
        engine.step(0, {});
    }
    // Static because it is called from the constructor's initialiser list, before the fixture's
    // own members exist.
    static EngineConfig config(uint64_t seed) {
        EngineConfig c;
        c.seed = seed;
        return c;
    }
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
        return engine.scene()->createObject(name, parent);
    }
    // Frames of 1/16 s through the engine's own frame loop.
    void run(double seconds) {
        // Lengths that are not multiples of 1/16 s are rounded to the nearest frame: 0.2 s becomes
        // 3 frames, or 0.1875 s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 16)); ++i)
            engine.step(0.0625, {});
    }

    Engine engine;
    // Bound to the engine's own manager, so it must stay declared after `engine`.
    TweenManager& tweens = engine.tweens();
};

TEST_F(ObjectTweenTest, EachKindWritesItsOwnValue) {
    SceneObject& parent = object("Parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    SceneObject& box = object("Box", &parent);
    box.setLocalPosition({3, 1, 0});
    Sprite& sprite = box.addSprite();
    TextLabel& label = box.addTextLabel();
    label.color = {1, 1, 1, 0};
    AudioSource& audio = box.addAudioSource();
    Light& light = box.addLight();
    SceneObject& flyer = object("Flyer", &parent);
    SceneObject& cover = object("Cover");

    tweens.moveLocalAxis(box, 1, 5, 1);
    tweens.scaleAxis(cover, 1, 0, 1);
    tweens.move(flyer, {20, 4, 0}, 1);
    // This aims for an alpha of 1 while the fade below aims for 0.25 on the same sprite. The
    // fade's value has to be the one that remains.
    tweens.color(sprite, {1, 0.5f, 0, 1}, 1);
    tweens.fade(sprite, 0.25f, 1);  // alpha only, alongside the colour
    tweens.textColor(label, {1, 1, 1, 1}, 1);
    tweens.volume(audio, 0, 1);
    tweens.intensity(light, 3, 1);
    run(0.5);
    // Changes x from 3 to 7 halfway through. The one-axis tween must take the other axes from the
    // object as they are when it writes; if it kept the position from its start, x would go back
    // to 3.
    box.setLocalPosition({7, box.localPosition().y, 0});  // moved by someone else meanwhile
    run(0.5);

    EXPECT_EQ(box.localPosition(), (Vec3{7, 5, 0}));  // only y is animated
    EXPECT_EQ(cover.localScale(), (Vec3{1, 0, 1}));
    EXPECT_EQ(flyer.position(), (Vec3{20, 4, 0}));   // world position, under a scaled parent
    // The parent sits at x = 10 with a scale of 2, so the world target (20, 4) is (20 - 10) / 2 =
    // 5 and 4 / 2 = 2 in local terms.
    EXPECT_EQ(flyer.localPosition(), (Vec3{5, 2, 0}));
    EXPECT_EQ(sprite.color, (Color{1, 0.5f, 0, 0.25f}));
    EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(audio.volume, 0);
    EXPECT_EQ(light.intensity, 3);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(ObjectTweenTest, AnObjectAndItsPartsAreSeparateTargets) {
    SceneObject& drum = object("Drum");
    Sprite& sprite = drum.addSprite();
    tweens.scale(drum, {1.2f, 1.2f, 1.2f}, 0.1f).setLoops(2, LoopType::Yoyo);
    tweens.color(sprite, {1, 0, 0, 1}, 0.05f).setLoops(2, LoopType::Yoyo);
    // Targets are matched by address, and a component has its own, so killing by the object leaves
    // the tween of its sprite running.
    EXPECT_EQ(tweens.kill(&drum), 1);
    EXPECT_EQ(tweens.countFor(&sprite), 1);
    EXPECT_EQ(tweens.countFor(&drum), 0);
}

TEST_F(ObjectTweenTest, DestroyingTheObjectEndsItsTweensAtOnceWithoutCallbacks) {
    SceneObject& coin = object("Coin");
    Sprite& sprite = coin.addSprite();
    int calls = 0;
    TweenRef flight = refTo(&tweens.moveLocal(coin, {0, 5, 0}, 0.5f).onComplete([&] { ++calls; }));
    tweens.fade(sprite, 0, 0.5f).onComplete([&] { ++calls; });
    run(0.25);
    Vec3 where = coin.localPosition();
    coin.destroy();
    // Still in memory until the end of the frame, but no longer written.
    tweens.advance(1);
    EXPECT_EQ(coin.localPosition(), where);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.runningCount(), 0u);
    EXPECT_FALSE(flight.alive());
    run(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(ObjectTweenTest, AWrongAxisIsReportedByObjectName) {
    std::vector<std::string> reports;
    auto previous = setLogSink([&](LogLevel, std::string_view m) { reports.emplace_back(m); });
    SceneObject& cloud = object("Cloud");
    cloud.setLocalPosition({1, 2, 3});
    bool done = false;
    // Axes are numbered 0 to 2, so 3 names none of them.
    tweens.moveLocalAxis(cloud, 3, 100, 0.5f).onComplete([&] { done = true; });
    run(1);
    setLogSink(previous);
    // A single report although the tween ran over several frames; the mistake must not be logged
    // once per frame.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Cloud"), std::string::npos);
    EXPECT_EQ(cloud.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(done);  // it still takes its time, so waiters go on
}

TEST_F(ObjectTweenTest, SnappingOneAxisWhileMoving) {
    SceneObject& cloud = object("Cloud");
    cloud.setLocalPosition({-100, 30.4f, 0});
    tweens.moveLocalAxis(cloud, 0, 100, 25).setSnapping(true);
    // 50 frames of 0.37 s come to 18.5 s of the 25, so the tween is still under way at each check
    // and x is a rounded in-between value.
    for (int i = 0; i < 50; ++i) {
        engine.step(0.37, {});
        ASSERT_EQ(cloud.localPosition().x, std::round(cloud.localPosition().x));
        ASSERT_FLOAT_EQ(cloud.localPosition().y, 30.4f);  // the other axes are not snapped
    }
}

// Positions of a shaken object, one per frame of 1/16 s.
std::vector<Vec3> shakeTrace(uint64_t seed, float duration, Vec3 strength, bool fadeOut) {
    // Builds a new engine on each call, so the random sequence starts afresh from the seed and two
    // traces can be compared position by position.
    EngineConfig c;
    c.seed = seed;
    Engine engine(c);
    engine.registerScene("Test", [](Scene&) { return true; });
    engine.loadScene("Test");
    engine.step(0, {});
    SceneObject& chest = engine.scene()->createObject("Chest");
    chest.setLocalPosition({4, 5, 6});
    engine.tweens().shakePosition(chest, duration, strength, 10, 90, fadeOut);
    std::vector<Vec3> trace;
    // Two frames more than the shake lasts, so the last entry is taken after it has ended: 18
    // positions for one second.
    for (int i = 0; i < static_cast<int>(duration * 16) + 2; ++i) {
        engine.step(0.0625, {});
        trace.push_back(chest.localPosition());
    }
    return trace;
}

TEST(ShakeTest, EndsWhereItBeganStaysWithinItsStrengthAndRepeatsUnderASeed) {
    const Vec3 start{4, 5, 6};
    const Vec3 strength{1, 0.5f, 0};
    auto trace = shakeTrace(3, 1, strength, true);
    // Compared exactly, so the end must write the original position back and not a very small
    // leftover offset.
    EXPECT_EQ(trace.back(), start);
    bool moved = false;
    for (const Vec3& p : trace) {
        Vec3 off = p - start;
        // The bound holds for each axis by itself, with a little room for float rounding. An axis
        // of zero strength must not move at all, so z is compared exactly.
        EXPECT_LE(std::abs(off.x), strength.x + 1e-4f);
        EXPECT_LE(std::abs(off.y), strength.y + 1e-4f);
        EXPECT_EQ(off.z, 0);
        moved = moved || off.length() > 0.1f;
    }
    EXPECT_TRUE(moved);
    // Fading out: the last quarter shakes less than the first.
    auto largest = [&](size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, (trace[i] - start).length());
        return m;
    };
    // One second is 16 frames, so these ranges are its last and first quarters.
    EXPECT_LT(largest(12, 16), largest(0, 4));

    EXPECT_EQ(shakeTrace(3, 1, strength, true), trace);
    EXPECT_NE(shakeTrace(4, 1, strength, true), trace);
    auto steady = shakeTrace(3, 1, strength, false);
    // Without fading, the shake is not brought down gradually before its end, yet it must still
    // finish exactly at the start.
    EXPECT_EQ(steady.back(), start);
}

TEST_F(ObjectTweenTest, AnEndlessShakeReturnsToItsStartEveryLoopAndScaleShakesToo) {
    SceneObject& leaf = object("Leaf");
    leaf.setLocalPosition({1, 1, 0});
    tweens.shakePosition(leaf, 0.5f, {1, 1, 1}, 10, 90, true).setLoops(-1, LoopType::Restart);
    SceneObject& chest = object("Chest");
    int calls = 0;
    tweens.shakeScale(chest, 1, {0.05f, 0.05f, 0.05f}).setEase(Ease::Linear).onComplete([&] { ++calls; });
    bool leafMoved = false, chestMoved = false;
    // Eight frames of 1/16 s are one 0.5 s loop of the leaf, so each pass ends exactly on a loop
    // boundary. The chest's single shake of 1 s is over after the second pass.
    for (int loop = 0; loop < 4; ++loop) {
        for (int i = 0; i < 8; ++i) {
            engine.step(0.0625, {});
            // Remembers whether the object was ever away from its start; without this, a shake
            // that did nothing would satisfy the checks on where it returns.
            leafMoved = leafMoved || leaf.localPosition() != Vec3{1, 1, 0};
            chestMoved = chestMoved || chest.localScale() != Vec3{1, 1, 1};
        }
        EXPECT_EQ(leaf.localPosition(), (Vec3{1, 1, 0})) << "loop " << loop;
    }
    EXPECT_TRUE(leafMoved);
    EXPECT_TRUE(chestMoved);
    EXPECT_EQ(chest.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.countFor(&leaf), 1);
    // Completing a shake puts the object back where it began.
    run(0.2);
    // The run above stops 3 frames into an 8-frame loop, so the leaf is completed in the middle of
    // a shake, and an endless one at that.
    EXPECT_EQ(tweens.complete(&leaf), 1);
    EXPECT_EQ(leaf.localPosition(), (Vec3{1, 1, 0}));
}

}  // namespace
}  // namespace vostrel
