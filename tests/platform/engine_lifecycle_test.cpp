// The lifecycle as the frame loop delivers it: scene start, activation and
// deactivation inside the call that causes them, destruction and removal.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace vostrel {
namespace {

using testing::CallLog;
using testing::EngineTest;
using testing::LogRecorder;
using testing::LogScript;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives an engine through small scenes and compares the shared call log with an exact expected
// list, so an extra or missing step fails just as a misplaced one does. Scenes are built through
// start(), which has already run one frame when it returns; several tests therefore clear the log
// before the part they examine. Callbacks on LogScript make changes from inside a running step,
// which is how re-entrant cases are reached. Raw pointers follow objects while they live, and Ref
// or weak_ptr checks what remains once they go.
class LifecycleTest : public EngineTest {};

// Priority decides the order of created and enabled, and tree order decides within one priority:
// m1 on B comes before m2 on D, then r, then a, although A is the first object in the tree. First
// frames ignore priority and follow the tree A, B, C, D, which gives a, m1, r, m2.
TEST_F(LifecycleTest, SceneStartCreatesManagersThenRestorerThenTreeOrder) {
    start([&](Scene& s) {
        s.createObject("A").addScript<LogScript>(log, "a");
        auto& b = s.createObject("B");
        b.addScript<LogScript>(log, "m1", ScriptPriority::Manager);
        s.createObject("C", &b).addScript<LogScript>(log, "r", ScriptPriority::StateRestorer);
        s.createObject("D").addScript<LogScript>(log, "m2", ScriptPriority::Manager);
        // E is inactive when the scene starts, so its script must be absent from the expected list
        // altogether, without even a created step.
        auto& e = s.createObject("E");
        e.addScript<LogScript>(log, "e");
        e.setActive(false);
    });
    EXPECT_THAT(log, ElementsAre("m1:created", "m1:enabled", "m2:created", "m2:enabled", "r:created",
                                 "r:enabled", "a:created", "a:enabled",
                                 // first frames come in tree order, in the same frame
                                 "a:firstFrame", "m1:firstFrame", "r:firstFrame", "m2:firstFrame"));
}

// The two markers in the log show that activation runs inside setActive(), even while the scene is
// still starting. The ordinary pass that follows must notice that Shown has already started, or
// its created and enabled steps would appear twice.
TEST_F(LifecycleTest, RestorerChangesDuringStartRunTheirStepsInsideTheRestore) {
    SceneObject* shown = nullptr;
    SceneObject* hidden = nullptr;
    start([&](Scene& s) {
        auto& saver = s.createObject("Saver").addScript<LogScript>(log, "r", ScriptPriority::StateRestorer);
        shown = &s.createObject("Shown");
        shown->addScript<LogScript>(log, "shown");
        shown->setActive(false);
        hidden = &s.createObject("Hidden");
        hidden->addScript<LogScript>(log, "hidden");
        s.createObject("Other").addScript<LogScript>(log, "other");
        // Runs when the scene starts, after the builder lambda has returned. It may therefore
        // refer to the test's own variables and the fixture, but not to locals of the builder. By
        // then both pointers are set, although Hidden is created further up than the callback is
        // used.
        saver.onCreated = [&] {
            log.push_back("restore begins");
            shown->setActive(true);
            hidden->setActive(false);
            log.push_back("restore ends");
        };
    });
    // The object the restore hid was never active, so its script is not created.
    EXPECT_THAT(log, ElementsAre("r:created", "restore begins", "shown:created", "shown:enabled", "restore ends",
                                 "r:enabled", "other:created", "other:enabled", "r:firstFrame",
                                 "shown:firstFrame", "other:firstFrame"));
    log.clear();
    // A script passed over at scene start gets its created step on the first activation, however
    // late that is. No frame runs afterwards, so no firstFrame is expected here.
    hidden->setActive(true);
    EXPECT_THAT(log, ElementsAre("hidden:created", "hidden:enabled"));
}

// Activation goes from parent to child, and each script gets created and enabled together before
// the next one begins. Deactivation takes the child's scripts first, still in the order they were
// added (q1, q2), and then the parent's. R has its own flag off, so switching P never reaches its
// script.
TEST_F(LifecycleTest, SetActiveRunsStepsTopDownAndChildrenFirstInsideTheCall) {
    SceneObject* p = nullptr;
    start([&](Scene& s) {
        p = &s.createObject("P");
        p->addScript<LogScript>(log, "p");
        auto& q = s.createObject("Q", p);
        q.addScript<LogScript>(log, "q1");
        q.addScript<LogScript>(log, "q2");
        auto& r = s.createObject("R", &q);
        r.addScript<LogScript>(log, "r");
        r.setActive(false);
        p->setActive(false);
    });
    // P was switched off during the build, when steps are not yet delivered, so the frame inside
    // start() finds nothing to start.
    EXPECT_THAT(log, IsEmpty());

    p->setActive(true);
    EXPECT_THAT(log, ElementsAre("p:created", "p:enabled", "q1:created", "q1:enabled", "q2:created", "q2:enabled"));
    log.clear();
    p->setActive(false);
    EXPECT_THAT(log, ElementsAre("q1:disabled", "q2:disabled", "p:disabled"));
    log.clear();
    // From here the log gathers two activations. The second one adds only enabled steps, and the
    // last frame adds nothing, because first frames were already given before the object was
    // switched off.
    p->setActive(true);  // created runs once only
    frames(2);           // first frame runs once only
    p->setActive(false);
    p->setActive(true);
    frame();
    EXPECT_THAT(log, ElementsAre("p:enabled", "q1:enabled", "q2:enabled", "p:firstFrame", "q1:firstFrame",
                                 "q2:firstFrame", "q1:disabled", "q2:disabled", "p:disabled", "p:enabled",
                                 "q1:enabled", "q2:enabled"));
}

// The object's activity decides created, while enabled and firstFrame also need the script's own
// flag. Switching the flag on delivers enabled inside the call, and firstFrame waits for the next
// frame.
TEST_F(LifecycleTest, ScriptFlagGatesEnabledAndFirstFrameButNotCreated) {
    LogScript* script = nullptr;
    start([&](Scene& s) {
        script = &s.createObject("A").addScript<LogScript>(log, "a");
        script->setEnabled(false);
    });
    frame();
    // Two frames have run by now, one in start() and one above, and neither may give a first frame
    // to a script that is switched off.
    EXPECT_THAT(log, ElementsAre("a:created"));
    log.clear();
    script->setEnabled(true);
    EXPECT_THAT(log, ElementsAre("a:enabled"));
    frame();
    script->setEnabled(false);
    script->setEnabled(false);  // no change, no step
    EXPECT_THAT(log, ElementsAre("a:enabled", "a:firstFrame", "a:disabled"));
}

// The frame makes two passes over the tree: everyFrame for both scripts, then afterEveryFrame for
// both. Anything done in afterEveryFrame can thus count on the other script's everyFrame being
// over. The first frames were used up in start(), so they are not in the list.
TEST_F(LifecycleTest, EveryFrameStepsFollowFirstFrameInTreeOrder) {
    start([&](Scene& s) {
        auto& a = s.createObject("A");
        auto& b = s.createObject("B", &a);
        a.addScript<LogScript>(log, "a").logFrames = true;
        b.addScript<LogScript>(log, "b").logFrames = true;
    });
    log.clear();
    frame();
    EXPECT_THAT(log, ElementsAre("a:everyFrame", "b:everyFrame", "a:afterEveryFrame", "b:afterEveryFrame"));
}

// Once a scene is running there is no later start pass to wait for, so addScript() itself delivers
// created and enabled.
TEST_F(LifecycleTest, ScriptAddedToARunningSceneStartsInsideAddScript) {
    Scene& s = start([](Scene&) {});
    auto& obj = s.createObject("Late");
    obj.addScript<LogScript>(log, "late");
    EXPECT_THAT(log, ElementsAre("late:created", "late:enabled"));

    auto& off = s.createObject("Off");
    // The object must be switched off before the script is added; in the other order the script
    // would start at once and the log would grow to four entries.
    off.setActive(false);
    off.addScript<LogScript>(log, "off");
    EXPECT_EQ(log.size(), 2u);  // an inactive object's new script waits for activation
}

// The callback switches A off while setActive(true) is still working through its scripts. The
// inner call disables only what has been enabled so far, and the outer one must then check
// activity again before going on. Otherwise second and child would start on an inactive object.
TEST_F(LifecycleTest, StepThatDeactivatesItsOwnObjectStopsTheRestOfTheActivation) {
    SceneObject* a = nullptr;
    start([&](Scene& s) {
        a = &s.createObject("A");
        auto& first = a->addScript<LogScript>(log, "first");
        a->addScript<LogScript>(log, "second");
        s.createObject("Child", a).addScript<LogScript>(log, "child");
        // Keeps A out of the scene start, so that the callback fires from the setActive() call
        // under test.
        a->setActive(false);
        first.onEnabled = [&] { a->setActive(false); };
    });
    a->setActive(true);
    EXPECT_THAT(log, ElementsAre("first:created", "first:enabled", "first:disabled"));
}

// An object is active only if its ancestors are too, so moving it under an inactive parent
// delivers disabled inside setParent(). Its own flag stays on, which is why moving it back to the
// top delivers enabled without another created.
TEST_F(LifecycleTest, ReparentingChangesEffectiveActivity) {
    SceneObject *off = nullptr, *item = nullptr;
    start([&](Scene& s) {
        off = &s.createObject("Off");
        off->setActive(false);
        item = &s.createObject("Item");
        item->addScript<LogScript>(log, "item");
    });
    log.clear();
    item->setParent(off);
    EXPECT_THAT(log, ElementsAre("item:disabled"));
    EXPECT_FALSE(item->activeInHierarchy());
    item->setParent(nullptr);
    EXPECT_THAT(log, ElementsAre("item:disabled", "item:enabled"));

    LogRecorder reports;
    off->setParent(off);  // refused: it would be its own ancestor
    // This move is allowed, and it sets up the next line: with Item under Off, putting Off under
    // Item would close a loop. The refused call leaves Off's parent as it was, which is none.
    item->setParent(off);
    off->setParent(item);
    EXPECT_EQ(off->parent(), nullptr);
    EXPECT_TRUE(reports.contains("own descendant"));
}

// --- destruction ------------------------------------------------------------

TEST_F(LifecycleTest, DestroyDisablesAtOnceAndDestroysAtTheEndOfTheFrame) {
    SceneObject *chest = nullptr, *lid = nullptr;
    Ref<SceneObject> chestRef, lidRef;
    Ref<Sprite> spriteRef;
    Ref<LogScript> scriptRef;
    Scene& s = start([&](Scene& sc) {
        chest = &sc.createObject("Chest");
        scriptRef = refTo(&chest->addScript<LogScript>(log, "chest"));
        lid = &sc.createObject("Lid", chest);
        lid->addScript<LogScript>(log, "lid");
        spriteRef = refTo(&lid->addSprite());
        auto& hidden = sc.createObject("Hidden", chest);
        hidden.addScript<LogScript>(log, "hidden");
        hidden.setActive(false);
    });
    chestRef = refTo(chest);
    lidRef = refTo(lid);
    ASSERT_TRUE(chestRef == chest);
    log.clear();

    // Destroyed from inside a frame, as a script would.
    auto& killer = s.createObject("Killer").addScript<LogScript>(log, "killer");
    killer.onEveryFrame = [&] {
        if (!chest->isDestroyed()) {
            chest->destroy();
            // Read directly after destroy(), within the same step: references to the object, its
            // child, a sprite and a script give none at once, although the objects stay in memory
            // until the frame ends.
            log.push_back(std::string("refs none: ") +
                          (chestRef == nullptr && lidRef == nullptr && spriteRef == nullptr && scriptRef == nullptr
                               ? "yes"
                               : "no"));
            log.push_back(std::string("still in the tree: ") + (s.findByPath("Chest/Lid") ? "yes" : "no"));
            log.push_back(std::string("findActive: ") + (s.findActive("Lid") ? "found" : "none"));
        }
    };
    // Drops the created and enabled steps Killer got on being added to the running scene, so the
    // list below starts with its first frame.
    log.clear();
    frame();
    // Both phases go from child to parent, but at different times: disabled runs inside destroy(),
    // before the lookups are logged, and destroyed follows at the end of the frame.
    EXPECT_THAT(log, ElementsAre("killer:firstFrame", "lid:disabled", "chest:disabled", "refs none: yes",
                                 "still in the tree: no", "findActive: none",
                                 // end of frame; the never-active script gets no destroyed step
                                 "lid:destroyed", "chest:destroyed"));
    EXPECT_EQ(s.roots().size(), 1u);
    EXPECT_EQ(s.roots()[0]->name(), "Killer");
    EXPECT_TRUE(chestRef == nullptr);
    EXPECT_TRUE(chestRef == Ref<SceneObject>());  // none equals none
}

// Read while destroying, a Ref keeps its target from the destroy() call
// through the destroyed steps at the end of the frame (where get() already
// gives none); after them it gives none too, even while something still holds
// the object in memory. A removed script gives none at once.
TEST_F(LifecycleTest, ARefReadWhileDestroyingKeepsItsTargetUntilTheEndOfTheFrame) {
    SceneObject* chest = nullptr;
    Ref<SceneObject> chestRef, lidRef;
    Ref<Sprite> spriteRef;
    Ref<LogScript> scriptRef, removedRef;
    Scene& s = start([&](Scene& sc) {
        chest = &sc.createObject("Chest");
        scriptRef = refTo(&chest->addScript<LogScript>(log, "chest"));
        removedRef = refTo(&chest->addScript<LogScript>(log, "removed"));
        SceneObject& lid = sc.createObject("Lid", chest);
        lidRef = refTo(&lid);
        spriteRef = refTo(&lid.addSprite());
    });
    chestRef = refTo(chest);
    // Keeps Chest in memory beyond the frame. Without it, the last read could give none merely
    // because the object had been freed; with it, the read shows that the end of destruction is
    // what counts. It also keeps the raw pointer usable.
    const std::shared_ptr<SceneObject> held = chest->shared_from_this();
    std::vector<std::string> reads;
    auto read = [&](const char* when) {
        reads.push_back(std::string(when) + ":" + (chestRef.getWhileDestroying() ? " chest" : "") +
                        (lidRef.getWhileDestroying() ? " lid" : "") + (spriteRef.getWhileDestroying() ? " sprite" : "") +
                        (scriptRef.getWhileDestroying() ? " script" : "") +
                        (removedRef.getWhileDestroying() ? " removed" : "") + (chestRef ? " / get: chest" : " / get: none"));
    };
    auto& killer = s.createObject("Killer").addScript<LogScript>(log, "killer");
    killer.onEveryFrame = [&] {
        if (chest->isDestroyed()) return;
        read("before");
        // Has to come before destroy(): afterwards get() gives none, and there would be no script
        // to pass.
        chest->removeScript(*removedRef.get());
        chest->destroy();
        read("queued");
    };
    scriptRef->onDestroyed = [&] { read("destroyed step"); };
    frame();
    read("after the frame");
    EXPECT_THAT(reads, ElementsAre("before: chest lid sprite script removed / get: chest",
                                   "queued: chest lid sprite script / get: none",
                                   "destroyed step: chest lid sprite script / get: none",
                                   "after the frame: / get: none"));
}

// Needs no engine. A script on the stack has no shared owner, so a Ref to it gives none from the
// start. The Tween shows that a Ref does not keep its target alive: dropping the one shared_ptr is
// enough to empty it.
TEST(RefTest, NoneEqualsNoneAndUnsharedTargetsGiveNone) {
    CallLog log;
    LogScript onStack(log, "x");
    EXPECT_TRUE(refTo(&onStack) == nullptr);
    EXPECT_TRUE(refTo<SceneObject>(nullptr) == Ref<SceneObject>());
    auto shared = std::make_shared<Tween>();
    Ref<Tween> ref = refTo(shared.get());
    EXPECT_TRUE(ref == shared.get());
    shared.reset();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(ref);
}

// Here destroy() is called between frames. The disabled step still comes at once, and the next
// frame delivers destroyed without any everyFrame, even though logging of frames is on. Neither
// the second destroy() nor setActive(true) may add a step.
TEST_F(LifecycleTest, DestroyedObjectIsInactiveForEveryStepUntilItGoes) {
    SceneObject* a = nullptr;
    std::weak_ptr<SceneObject> weak;
    Scene& s = start([&](Scene& sc) {
        a = &sc.createObject("A");
        a->addScript<LogScript>(log, "a").logFrames = true;
    });
    weak = a->weak_from_this();
    log.clear();
    a->destroy();
    a->destroy();       // twice is once
    a->setActive(true);  // still counts as gone
    EXPECT_FALSE(a->activeInHierarchy());
    int visited = 0;
    s.forEach([&](SceneObject&) { ++visited; });
    // forEach() still visits a destroyed object, unlike findByPath() and findActive(), so code
    // walking the tree this way has to check for it.
    EXPECT_EQ(visited, 1);  // until the end of the frame it is still there
    frame();
    EXPECT_THAT(log, ElementsAre("a:disabled", "a:destroyed"));
    EXPECT_TRUE(weak.expired());
}

// Removing a script delivers both closing steps inside the call, whereas destroying an object
// leaves destroyed for the end of the frame. Only the memory is kept until then, so a pointer
// taken earlier in the frame does not dangle at once.
TEST_F(LifecycleTest, RemovedScriptGetsDisabledAndDestroyedAndIsFreedAtFrameEnd) {
    SceneObject* a = nullptr;
    start([&](Scene& s) {
        a = &s.createObject("A");
        a->addScript<LogScript>(log, "gone").logFrames = true;
        a->addScript<LogScript>(log, "stays");
    });
    auto* gone = a->scripts()[0];
    std::weak_ptr<ObjectScript> weak = gone->weak_from_this();
    Ref<ObjectScript> ref = refTo(gone);
    log.clear();
    a->removeScript(*gone);
    EXPECT_THAT(log, ElementsAre("gone:disabled", "gone:destroyed"));
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(a->scripts().size(), 1u);
    EXPECT_FALSE(weak.expired());
    frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log.size(), 2u);  // no every-frame step after removal
}

// --- scene loads --------------------------------------------------------------

TEST_F(LifecycleTest, SceneLoadTakesEffectAtTheStartOfTheNextFrame) {
    LogScript* old = nullptr;
    engine.registerScene("Next", [&](Scene& s) {
        s.createObject("New").addScript<LogScript>(log, "new");
        return true;
    });
    start([&](Scene& s) {
        old = &s.createObject("Old").addScript<LogScript>(log, "old");
        s.createObject("OldChild", &old->object()).addScript<LogScript>(log, "oldChild");
    });
    // Set after start() has run its frame, so the load is requested in the first frame that is
    // logged.
    old->logFrames = true;
    old->onEveryFrame = [&] {
        if (engine.activeSceneName() == "Test") engine.loadScene("Next");
    };
    log.clear();
    frame();
    EXPECT_EQ(engine.activeSceneName(), "Test");
    frame();
    EXPECT_EQ(engine.activeSceneName(), "Next");
    // loadScene() only notes the request, and the old frame runs to its end. The next frame
    // disables the whole old tree, children first, then destroys it in the same order, and only
    // then starts the new scene, including its first frame. The old script gets no everyFrame in
    // that frame.
    EXPECT_THAT(log, ElementsAre("old:everyFrame", "old:afterEveryFrame",  // the rest of the old frame
                                 "oldChild:disabled", "old:disabled", "oldChild:destroyed", "old:destroyed",
                                 "new:created", "new:enabled", "new:firstFrame"));
}

// The two failures end differently. An unknown name leaves the current scene running, while a
// builder that returns false costs the old scene as well: no scene is left, and the half-built one
// is not kept.
TEST_F(LifecycleTest, UnknownOrBrokenScenesAreReported) {
    LogRecorder reports;
    start([&](Scene& s) { s.createObject("Keep"); });
    engine.loadScene("Nowhere");
    frame();
    EXPECT_EQ(engine.activeSceneName(), "Test");
    EXPECT_TRUE(reports.contains("Nowhere"));

    engine.registerScene("Broken", [](Scene& s) {
        s.createObject("Half");
        return false;
    });
    engine.loadScene("Broken");
    frame();
    EXPECT_EQ(engine.scene(), nullptr);
    EXPECT_EQ(engine.activeSceneName(), "");
    EXPECT_TRUE(reports.contains("Broken"));
    frame();  // the engine runs on without a scene
}

TEST_F(LifecycleTest, ShutdownUnloadsTheSceneAndFlushesTheStore) {
    start([&](Scene& s) { s.createObject("A").addScript<LogScript>(log, "a"); });
    engine.store().setInt("k", 1);
    log.clear();
    // Delivers disabled and destroyed within the call, with no further frame needed, and writes
    // the value set above in a single write.
    engine.shutdown();
    EXPECT_THAT(log, ElementsAre("a:disabled", "a:destroyed"));
    EXPECT_EQ(engine.scene(), nullptr);
    EXPECT_EQ(engine.store().writeCount(), 1);
}

TEST_F(LifecycleTest, AnErrorInAStepIsReportedWithItsObjectAndTheFrameGoesOn) {
    struct Throws : ObjectScript {
        void everyFrame() override { throw std::runtime_error("bad data"); }
    };
    // Must exist before start(), because the script already throws in the frame that start() runs.
    LogRecorder reports;
    start([&](Scene& s) {
        s.createObject("Broken").addScript<Throws>().setKindName("Throws");
        s.createObject("Fine").addScript<LogScript>(log, "fine").logFrames = true;
    });
    // The report joins the kind name, the object's name, the step and the exception's text. Fine
    // comes later in the tree, so its afterEveryFrame shows that the error stopped neither the
    // current pass nor the next one.
    EXPECT_TRUE(reports.contains("script Throws on 'Broken': everyFrame failed: bad data"));
    EXPECT_THAT(log, ::testing::Contains("fine:afterEveryFrame"));
}

// --- templates ----------------------------------------------------------------

TEST_F(LifecycleTest, TemplateCopyIsWiredBeforeItsScriptsStart) {
    engine.registerTemplate("Coin", [&](Scene& s, SceneObject* parent) {
        auto& root = s.createObject("Coin", parent);
        root.addScript<LogScript>(log, "coin");
        // Marks a moment when the root already has its script but the child does not exist yet. In
        // a running scene addScript() would normally start the script at once; here "built" must
        // come before coin:created, which proves that steps are held back until the whole copy is
        // ready.
        log.push_back("built");
        s.createObject("Shine", &root).addScript<LogScript>(log, "shine");
        return &root;
    });
    Scene& s = start([](Scene& sc) { sc.createObject("Room"); });
    SceneObject* coin = engine.instantiate("Coin", {3, 4, 0}, s.findByPath("Room"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(coin->parent(), s.findByPath("Room"));
    EXPECT_THAT(log, ElementsAre("built", "coin:created", "coin:enabled", "shine:created", "shine:enabled"));

    LogRecorder reports;
    // An unknown template gives null, so callers have to check the result; the report carries the
    // name that was asked for.
    EXPECT_EQ(engine.instantiate("Nope", {}), nullptr);
    EXPECT_TRUE(reports.contains("Nope"));
}

}  // namespace
}  // namespace vostrel
