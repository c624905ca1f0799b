// Routines through the frame loop: when each wait resumes, what stops a
// routine, and that a stopped routine's frame is destroyed.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace vostrel {
namespace {

using testing::CallLog;
using testing::EngineTest;
using ::testing::ElementsAre;

// Counts live instances: a local of a routine's frame.
struct Guard {
    explicit Guard(int& alive) : alive_(&alive) { ++*alive_; }
    ~Guard() { --*alive_; }
    int* alive_;
};

class Runner : public ObjectScript {
public:
    // Notes the frame number at every resumption.
    Routine Noting(CallLog& log, Wait (*wait)(), int rounds, int& alive) {
        // Lives in the routine's own frame, so the count drops both when the body ends and when a
        // suspended frame is destroyed.
        Guard guard(alive);
        for (int i = 0; i < rounds; ++i) {
            log.push_back("before wait @" + std::to_string(engine().frameCount()));
            co_await wait();
            log.push_back("after wait @" + std::to_string(engine().frameCount()));
        }
    }
    // Never ends by itself, so alive can only return to 0 if something stops the routine.
    Routine Endless(int& alive) {
        Guard guard(alive);
        while (true) co_await nextFrame();
    }
    // The wait and the tag are taken by value so that the routine's frame owns them across the
    // suspension. The log is only referred to and must outlive the routine.
    Routine WaitFor(Wait w, CallLog& log, std::string tag) {
        co_await std::move(w);
        log.push_back(tag + " @" + std::to_string(engine().frameCount()));
    }
};

class RoutineTest : public EngineTest {
protected:
    // Some tests call this again for a fresh scene. That replaces object and runner, so pointers
    // taken from them earlier must not be kept.
    void SetUp() override {
        start([&](Scene& s) {
            object = &s.createObject("Runner");
            runner = &object->addScript<Runner>();
        });
    }
    SceneObject* object = nullptr;
    Runner* runner = nullptr;
    int alive = 0;
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
    runner->startRoutine(runner->Noting(log, nextFrame, 1, alive));
    EXPECT_THAT(log, ElementsAre("before wait @1"));
    EXPECT_EQ(engine.routineCount(), 1u);
}

TEST_F(RoutineTest, SaysWhatEachLiveRoutineWaitsForAndWhenASecondsWaitIsDue) {
    runner->startRoutine(runner->WaitFor(seconds(0.5), log, "a"));
    runner->startRoutine(runner->WaitFor(nextFrame(), log, "b"));
    runner->startRoutine(runner->WaitFor(until([] { return false; }), log, "c"));
    // No frame runs between the starts and this reading, so it is also the time at which the
    // half-second wait began.
    const double now = engine.time();
    auto waits = engine.routineWaits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].owner, runner);
    EXPECT_EQ(waits[0].kind, WaitSpec::Kind::Seconds);
    EXPECT_DOUBLE_EQ(waits[0].dueAt, now + 0.5);
    EXPECT_EQ(waits[1].kind, WaitSpec::Kind::NextFrame);
    EXPECT_EQ(waits[2].kind, WaitSpec::Kind::Until);
    frames(1);  // b is done; the others still wait
    waits = engine.routineWaits();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].kind, WaitSpec::Kind::Seconds);
    EXPECT_EQ(waits[1].kind, WaitSpec::Kind::Until);
}

TEST_F(RoutineTest, EachWaitKindResumesInItsFrame) {
    // Started in frame 1 (outside any step, after it); each tag notes the
    // frame in which the routine went on.
    struct Case {
        const char* tag;
        Wait wait;
    };
    // The until condition refers to flag and polls, so both must outlive the routine that asks it.
    bool flag = false;
    int polls = 0;
    std::vector<Case> cases;
    cases.push_back({"nextFrame", nextFrame()});
    cases.push_back({"seconds(0)", seconds(0)});
    cases.push_back({"seconds(0.05)", seconds(0.05)});  // three frames of 1/60 s
    cases.push_back({"seconds(1/12)", seconds(1.0 / 12)});  // exactly five frames, no slip from rounding
    cases.push_back({"until", until([&] { ++polls; return flag; })});
    for (auto& c : cases) runner->startRoutine(runner->WaitFor(std::move(c.wait), log, c.tag));
    frames(3);  // frames 2..4
    // Set after frame 4, so the condition first sees it in frame 5. It has then been asked in
    // frames 2, 3, 4 and 5, which makes the four polls. The timed waits count from frame 1: 0.05 s
    // is three frames and ends in frame 4, 1/12 s is five and ends in frame 6.
    flag = true;
    frames(3);  // frames 5..7
    EXPECT_THAT(log, ElementsAre("nextFrame @2", "seconds(0) @2", "seconds(0.05) @4", "until @5",
                                 "seconds(1/12) @6"));
    EXPECT_EQ(polls, 4);  // once per frame, never after it said stop
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesAtTheEndOfTheSameFrame) {
    // The routine starts inside everyFrame of frame 2, and its first wait must end in that same
    // frame, after afterEveryFrame has run. The second wait is made when frame 2 is already at its
    // end, so it has to last until the end of frame 3 instead of being met at once.
    struct Late : ObjectScript {
        CallLog* log = nullptr;
        bool started = false;
        Routine AtEnd() {
            log->push_back("started");
            co_await endOfFrame();
            log->push_back("end of frame " + std::to_string(engine().frameCount()));
            co_await endOfFrame();
            log->push_back("end of frame " + std::to_string(engine().frameCount()));
        }
        void everyFrame() override {
            // Without the flag, a new routine would start in every frame.
            if (!started) startRoutine(AtEnd());
            started = true;
        }
        void afterEveryFrame() override { log->push_back("after every frame"); }
    };
    object->addScript<Late>().log = &log;
    frames(2);
    EXPECT_THAT(log, ElementsAre("started", "after every frame", "end of frame 2", "after every frame",
                                 "end of frame 3"));
}

TEST_F(RoutineTest, RoutineWaitsOnAConditionObject) {
    struct Toggle : WaitCondition {
        bool waiting = true;
        bool keepWaiting() override { return waiting; }
    };
    // Shared, so the test can change the condition while the routine is waiting on it.
    auto condition = std::make_shared<Toggle>();
    runner->startRoutine(runner->WaitFor(waitOn(condition), log, "released"));
    frames(2);
    // Frames 2 and 3 passed with the condition still holding, so the routine goes on in frame 4.
    condition->waiting = false;
    frame();
    EXPECT_THAT(log, ElementsAre("released @4"));
}

TEST_F(RoutineTest, StopRulesAndFrameDestruction) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool stops;
    };
    // Disabling the script is the one case that leaves the routine running. The lambdas read
    // runner and object through the fixture when called, so they act on the scene that the loop
    // has just rebuilt.
    const Case cases[] = {
        {"script disabled", [this] { runner->setEnabled(false); }, false},
        {"object deactivated", [this] { object->setActive(false); }, true},
        {"parent deactivated",
         [this] {
             auto& parent = engine.scene()->createObject("Parent");
             object->setParent(&parent);
             parent.setActive(false);
         },
         true},
        {"object destroyed", [this] { object->destroy(); }, true},
        {"stopAllRoutines", [this] { runner->stopAllRoutines(); }, true},
        {"script removed", [this] { object->removeScript(*runner); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh scene
        alive = 0;
        runner->startRoutine(runner->Endless(alive));
        ASSERT_EQ(alive, 1);
        c.act();
        // Checked before another frame runs: the stop itself must destroy the routine's frame, not
        // a later tidying pass.
        EXPECT_EQ(alive, c.stops ? 0 : 1) << "the frame's locals are destroyed at the stop";
        frame();
        EXPECT_EQ(engine.routineCount(), c.stops ? 0u : 1u);
        // The disabled script's routine is still live and refers to alive, so it is stopped here
        // before the next case resets the count.
        if (!c.stops) {
            runner->stopAllRoutines();
            EXPECT_EQ(alive, 0);
        }
    }
}

TEST_F(RoutineTest, ReactivationDoesNotRestartStoppedRoutines) {
    runner->startRoutine(runner->Noting(log, nextFrame, 3, alive));
    // No frame runs between the two calls. The stop must therefore happen at the deactivation
    // itself, because a check made in the next frame would find the object active again.
    object->setActive(false);
    object->setActive(true);
    frames(3);
    EXPECT_THAT(log, ElementsAre("before wait @1"));
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, RoutineStoppedWhileItRunsFinishesItsStretchAndIsDestroyed) {
    // As an animation listener that hides its own object: the frame it is
    // showing still goes up, then the routine ends without resuming.
    struct SelfStop : ObjectScript {
        CallLog* log = nullptr;
        std::function<void()> stop;
        Routine Body(int& alive) {
            Guard guard(alive);
            co_await nextFrame();
            // This call stops the routine that is making it, so the frame cannot be destroyed
            // until the body next suspends. The line after it still reads log through the script,
            // so the script too has to outlast its own removal or destruction until then.
            stop();
            log->push_back("rest of the stretch runs");
            co_await nextFrame();
            log->push_back("never");
        }
    };
    struct Case {
        const char* what;
        std::function<void(SelfStop&)> stop;
    };
    const Case cases[] = {
        {"stopAllRoutines", [](SelfStop& s) { s.stopAllRoutines(); }},
        {"own object deactivated", [](SelfStop& s) { s.object().setActive(false); }},
        {"own object destroyed", [](SelfStop& s) { s.object().destroy(); }},
        {"script removed", [](SelfStop& s) { s.object().removeScript(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        log.clear();
        alive = 0;
        auto& s = object->addScript<SelfStop>();
        s.log = &log;
        // Holds references to the script and the case, both of which last through the frames run
        // below.
        s.stop = [&s, &c] { c.stop(s); };
        s.startRoutine(s.Body(alive));
        frames(3);
        EXPECT_THAT(log, ElementsAre("rest of the stretch runs"));
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(engine.routineCount(), 0u);
    }
}

// A refused routine must leave no frame behind, so alive is 0 at once, and the report has to name
// the object.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndLeaksNothing) {
    testing::LogRecorder reports;
    object->setActive(false);
    runner->startRoutine(runner->Endless(alive));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine.routineCount(), 0u);
    EXPECT_TRUE(reports.contains("'Runner'"));
}

TEST_F(RoutineTest, ErrorInsideARoutineEndsOnlyThatRoutine) {
    struct Thrower : ObjectScript {
        Routine Body() {
            co_await nextFrame();
            throw std::runtime_error("broken frame list");
        }
    };
    testing::LogRecorder reports;
    auto& t = object->addScript<Thrower>();
    t.startRoutine(t.Body());
    // Started after the throwing routine, so it comes later in the same pass of frame 2. Its full
    // log shows that the exception did not cut that pass short.
    runner->startRoutine(runner->Noting(log, nextFrame, 2, alive));
    frames(3);
    EXPECT_TRUE(reports.contains("broken frame list"));
    EXPECT_THAT(log, ElementsAre("before wait @1", "after wait @2", "before wait @2", "after wait @3"));
}

TEST_F(RoutineTest, TweenDoneWaitsForTheTween) {
    // 0.05 s is about three frames, so five leave room for the tween to finish and the wait to
    // notice.
    Tween& t = engine.tweens().moveLocal(*object, {10, 0, 0}, 0.05f);
    runner->startRoutine(runner->WaitFor(tweenDone(refTo(&t)), log, "tween done"));
    frames(5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(object->localPosition(), (Vec3{10, 0, 0}));
    // A killed tween ends the wait as well.
    log.clear();
    // At ten seconds this tween cannot finish within the two frames run here, so only the kill can
    // end the wait.
    Tween& k = engine.tweens().moveLocal(*object, {0, 0, 0}, 10);
    runner->startRoutine(runner->WaitFor(tweenDone(refTo(&k)), log, "killed"));
    frame();
    k.kill();
    frame();
    EXPECT_EQ(log.size(), 1u);
}

// Many scripts' routines waiting out seconds while others finish or are
// stopped around them: each still resumes in its own frame, and a stopped
// one never does.
TEST_F(RoutineTest, WaitsKeepTheirFramesWhileOtherRoutinesComeAndGo) {
    std::vector<Runner*> runners;
    for (int i = 0; i < 12; ++i) runners.push_back(&engine.scene()->createObject("R").addScript<Runner>());
    // Routine i resumes (2 + i) frames after it began, in frame 3 + i.
    for (int i = 0; i < 12; ++i)
        runners[size_t(i)]->startRoutine(
            runners[size_t(i)]->WaitFor(seconds((2 + i) / 60.0), log, "r" + std::to_string(i)));
    // This is frame 1, so r0 is due in frame 3 and r11 in frame 14.
    const uint64_t began = engine.frameCount();
    frames(3);  // r0 and r1 are done: the list is tidied
    // Due in frames 6, 9 and 12, so all three are still waiting when they are stopped after frame
    // 4.
    for (int i : {3, 6, 9}) runners[size_t(i)]->stopAllRoutines();
    // A newcomer joins in the middle of the waits: done 2 frames on.
    runner->startRoutine(runner->WaitFor(seconds(2 / 60.0), log, "late"));
    // Frame 4, which makes the newcomer due in frame 6, the frame the stopped r3 would have had.
    const uint64_t lateBegan = engine.frameCount();
    frames(12);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        // In one frame routines resume in the order they were started.
        if (i != 3 && i != 6 && i != 9)
            expected.push_back("r" + std::to_string(i) + " @" + std::to_string(began + 2 + uint64_t(i)));
        // Outside the check for stopped routines on purpose: it matches at i = 3, where 1 + 2 + 3
        // equals 4 + 2. The late entry therefore stands in r3's place, between r2 in frame 5 and
        // r4 in frame 7.
        if (began + 2 + uint64_t(i) == lateBegan + 2) expected.push_back("late @" + std::to_string(lateBegan + 2));
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
}  // namespace vostrel
