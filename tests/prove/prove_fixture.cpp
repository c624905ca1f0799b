/*
 * Small clickable scripts for the tests' content folders, and helpers that run the proof on a
 * folder and play its routes back. The scripts change the scene by showing and hiding objects and
 * then force a save, while a member or a running routine holds the rest of their state in memory.
 * Proof and replay both take their script kinds from one registry, so a route is replayed with the
 * same behaviour it was found with.
 */
#include "tests/prove/prove_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/game_scripts.h"
#include "core/state_saver.h"
#include "interaction/items.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "playtest/game_driver.h"

namespace vostrel::testing {
namespace {

namespace fs = std::filesystem;

// A lever that keeps its position in the script alone and shows it with two
// flags: the flags are saved, the position is not.
class MemoryLever : public ObjectScript {
public:
    Ref<SceneObject> up, down;
    bool isDown = false;
    static void declareSettings(SettingsDecl<MemoryLever>& d) {
        d.add("up", &MemoryLever::up, Need::Required, "shown while the lever is up");
        d.add("down", &MemoryLever::down, Need::Required, "shown while the lever is down");
    }
    void clicked() override {
        isDown = !isDown;
        StateSaver::ForceSave(engine());
    }
    // The flags follow isDown on every frame, whatever they were before. A newly made script
    // starts with isDown false, so a store that says "down" is turned back to "up" on its first
    // frame.
    void everyFrame() override {
        if (SceneObject* u = up.get()) u->setActive(!isDown);
        if (SceneObject* d = down.get()) d->setActive(isDown);
    }
};

// A bolt that slides open only when dragged `distance` units to the right.
class SlideBolt : public ObjectScript {
public:
    Ref<SceneObject> opened;
    float distance = 10;
    static void declareSettings(SettingsDecl<SlideBolt>& d) {
        d.add("opened", &SlideBolt::opened, Need::Required, "shown once the bolt is slid");
        d.add("distance", &SlideBolt::distance, "how far to drag it");
    }
    // Only notes where the drag began, in world units; everyFrame judges it on release.
    void clicked() override {
        dragging_ = true;
        startX_ = engine().screenToWorld(engine().input().pointerPosition).x;
    }
    void everyFrame() override {
        const InputState& input = engine().input();
        if (!dragging_ || !input.pointerReleased) return;
        // Cleared before the distance is judged, so a drag that falls short is over. Otherwise a
        // later release would still be measured from the old start.
        dragging_ = false;
        // Signed and along x alone: with distance 10, a drag from -3 to 7 opens the bolt, one from
        // -3 to 6 does not, and neither does one to the left.
        if (engine().screenToWorld(input.pointerPosition).x - startX_ < distance) return;
        object().setActive(false);
        if (SceneObject* o = opened.get()) o->setActive(true);
        StateSaver::ForceSave(engine());
    }

private:
    bool dragging_ = false;
    float startX_ = 0;
};

// A fuse that burns for a second and then blows the wall; that it burns is
// known to its routine alone.
class BurningFuse : public ObjectScript {
public:
    Ref<SceneObject> burning, blown;
    static void declareSettings(SettingsDecl<BurningFuse>& d) {
        d.add("burning", &BurningFuse::burning, Need::Required, "shown while it burns");
        d.add("blown", &BurningFuse::blown, Need::Required, "shown once it has burnt down");
    }
    void clicked() override {
        // The shown objects, not a member, tell whether the fuse was lit. If burning is already
        // shown, a tap starts no routine, even when none is running.
        if (burning->activeSelf() || blown->activeSelf()) return;
        burning->setActive(true);
        StateSaver::ForceSave(engine());
        startRoutine(burn());
    }

private:
    // Saves a second time at the end; the save in clicked holds the burning state in between.
    Routine burn() {
        co_await seconds(1);
        burning->setActive(false);
        blown->setActive(true);
        StateSaver::ForceSave(engine());
    }
};

// A hook taken from the wall straight into the hand: the item joins the bar
// already selected, as content may do through the bar's SetSelected.
class TakeInHand : public ObjectScript {
public:
    Ref<SceneObject> item;
    static void declareSettings(SettingsDecl<TakeInHand>& d) {
        d.add("item", &TakeInHand::item, Need::Required, "the item taken into the hand");
    }
    void clicked() override {
        object().setActive(false);
        item->setActive(true);
        // Without an item bar the item is still shown and saved, just not selected.
        if (Items* bar = Items::Instance(engine())) bar->SetSelected(item.get());
        StateSaver::ForceSave(engine());
    }
};

// A drawer that slides open for a third of a second; a second tap while it
// slides jams it for good.
class SlowDrawer : public ObjectScript {
public:
    Ref<SceneObject> opened, jammed;
    static void declareSettings(SettingsDecl<SlowDrawer>& d) {
        d.add("opened", &SlowDrawer::opened, Need::Required, "shown once it is open");
        d.add("jammed", &SlowDrawer::jammed, Need::Required, "shown once it is jammed");
    }
    // The first tap starts the slide; any later one that arrives while the drawer is still there
    // jams it.
    void clicked() override {
        if (!sliding_) {
            sliding_ = true;
            startRoutine(slide());
            return;
        }
        object().setActive(false);
        jammed->setActive(true);
        StateSaver::ForceSave(engine());
    }

private:
    Routine slide() {
        co_await seconds(0.3f);
        // A jam during the wait has hidden the drawer. With taps at 0 and 0.1 s, going on at 0.3 s
        // would show opened beside jammed.
        if (!object().activeSelf()) co_return;
        object().setActive(false);
        opened->setActive(true);
        StateSaver::ForceSave(engine());
    }
    // Never cleared: both outcomes hide the drawer.
    bool sliding_ = false;
};

}  // namespace

const ScriptRegistry& registry() {
    // Built once, on the first call, and shared by all later callers. The names added here are
    // what a scene's "kind" must spell.
    static const ScriptRegistry r = [] {
        ScriptRegistry reg;
        registerGameScripts(reg);
        reg.add<MemoryLever>("MemoryLever", "a lever whose position lives only in memory");
        reg.add<SlideBolt>("SlideBolt", "a bolt dragged open");
        reg.add<BurningFuse>("BurningFuse", "a fuse that burns for a second");
        reg.add<TakeInHand>("TakeInHand", "an item taken straight into the hand");
        reg.add<SlowDrawer>("SlowDrawer", "a drawer that jams when tapped while it slides");
        return reg;
    }();
    return r;
}

// An absolute name replaces the whole prefix, which lets replay take a temporary folder's path;
// "../hints" reaches a folder beside prove.
fs::path fixture(const std::string& name) { return fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/prove" / name; }

ProveResult proveFolder(const fs::path& dir, const std::string& goal, unsigned jobs, size_t maxStates,
                        bool interrupts, bool full) {
    ProveOptions options;
    options.contentDir = dir;
    options.goal = goal;
    options.jobs = jobs;
    options.maxStates = maxStates;
    options.interrupts = interrupts;
    options.full = full;
    options.progress = false;
    std::vector<std::string> faults;
    auto content = Content::read(options.contentDir, faults);
    // Does not stop the run on a fault. The message is evaluated only on failure, when there is a
    // first fault to show.
    EXPECT_TRUE(faults.empty()) << faults.front();
    return prove(options, content, registry());
}

// Only names the folder. The process id keeps test processes running side by side apart, but the
// same name within one process gives the same path.
fs::path chainsDir(const std::string& name) {
    return fs::temp_directory_path() / ("vostrel-chains-" + name + "-" + std::to_string(getpid()));
}

ProveResult proveFixture(const std::string& name, const std::string& goal, unsigned jobs, size_t maxStates,
                         bool interrupts) {
    return proveFolder(fixture(name), goal, jobs, maxStates, interrupts);
}

// A route is a list of indexes into r.edges, kept in order.
std::vector<std::string> labels(const ProveResult& r, const std::vector<int>& route) {
    std::vector<std::string> out;
    for (int e : route) out.push_back(r.edges[e].action.label());
    return out;
}

PlaytestResult replay(const std::string& name, const std::string& playtest) {
    std::vector<std::string> faults;
    auto content = Content::read(fixture(name), faults);
    Playtest test;
    std::vector<std::string> errors;
    EXPECT_TRUE(parsePlaytest(playtest, "route.play", test, errors)) << (errors.empty() ? "" : errors.front());
    // A writable array, since mkdtemp fills in the X's in place.
    char pattern[] = "/tmp/vostrel-prove-test-XXXXXX";
    const fs::path data = mkdtemp(pattern);
    RunOptions options;
    options.dataDir = data;
    options.openBrowser = false;
    PlaytestResult result;
    {
        // The inner scope ends the driver before its data folder is removed.
        GameDriver driver(content, registry(), options, nullptr);
        result = runPlaytest(test, driver);
    }
    fs::remove_all(data);
    return result;
}

}  // namespace vostrel::testing
