// The proof on small content folders that each plant one fault (or its
// mended twin): what it finds, the routes it names, and that those routes
// replay.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game_scripts.h"
#include "core/state_saver.h"
#include "interaction/items.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "playtest/game_driver.h"
#include "playtest/playtest.h"
#include "prove/prove.h"
#include "prove/prove_world.h"
#include "tests/prove/chains_fixture.h"
#include "tests/support/without_threads.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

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
    void clicked() override {
        dragging_ = true;
        startX_ = engine().screenToWorld(engine().input().pointerPosition).x;
    }
    void everyFrame() override {
        const InputState& input = engine().input();
        if (!dragging_ || !input.pointerReleased) return;
        dragging_ = false;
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
        if (burning->activeSelf() || blown->activeSelf()) return;
        burning->setActive(true);
        StateSaver::ForceSave(engine());
        startRoutine(burn());
    }

private:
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
        if (!object().activeSelf()) co_return;
        object().setActive(false);
        opened->setActive(true);
        StateSaver::ForceSave(engine());
    }
    bool sliding_ = false;
};

const ScriptRegistry& registry() {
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

fs::path fixture(const std::string& name) { return fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/prove" / name; }

ProveResult proveFolder(const fs::path& dir, const std::string& goal, unsigned jobs = 2, size_t maxStates = 0,
                        bool interrupts = false, bool full = false) {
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
    EXPECT_TRUE(faults.empty()) << faults.front();
    return prove(options, content, registry());
}

// A generated fixture's folder, of this process's own.
fs::path chainsDir(const std::string& name) {
    return fs::temp_directory_path() / ("vostrel-chains-" + name + "-" + std::to_string(getpid()));
}

ProveResult proveFixture(const std::string& name, const std::string& goal, unsigned jobs = 2, size_t maxStates = 0,
                         bool interrupts = false) {
    return proveFolder(fixture(name), goal, jobs, maxStates, interrupts);
}

std::vector<std::string> labels(const ProveResult& r, const std::vector<int>& route) {
    std::vector<std::string> out;
    for (int e : route) out.push_back(r.edges[e].action.label());
    return out;
}

// Replays a route written by the proof, headless, on a fresh store.
PlaytestResult replay(const std::string& name, const std::string& playtest) {
    std::vector<std::string> faults;
    auto content = Content::read(fixture(name), faults);
    Playtest test;
    std::vector<std::string> errors;
    EXPECT_TRUE(parsePlaytest(playtest, "route.play", test, errors)) << (errors.empty() ? "" : errors.front());
    char pattern[] = "/tmp/vostrel-prove-test-XXXXXX";
    const fs::path data = mkdtemp(pattern);
    RunOptions options;
    options.dataDir = data;
    options.openBrowser = false;
    PlaytestResult result;
    {
        GameDriver driver(content, registry(), options, nullptr);
        result = runPlaytest(test, driver);
    }
    fs::remove_all(data);
    return result;
}

TEST(Prove, PlantedSoftLockIsNamedWithTheActionThatEnteredItAndARouteThatReplaysThere) {
    const ProveResult r = proveFixture("softlock", "Rooms/Hall/DoorOpen");
    EXPECT_TRUE(r.endingReachable);
    ASSERT_EQ(r.softLocks.size(), 1u);
    const ProveFinding& lock = r.softLocks.front();
    EXPECT_THAT(labels(r, lock.route),
                ElementsAre("tap Rooms/Hall/Crate", "use CameraRig/Bar/HammerItem on Rooms/Hall/Vase"));
    EXPECT_THAT(lock.what, HasSubstr("use CameraRig/Bar/HammerItem on Rooms/Hall/Vase"));
    EXPECT_FALSE(r.passed());

    // The route leads where the search says: the vase broken, the hammer gone.
    const std::string play = routePlaytest(r, lock.route, fixture("softlock"), "") +
                             "expect active Rooms/Hall/Shards true\nexpect active CameraRig/Bar/HammerItem false\n";
    const PlaytestResult replayed = replay("softlock", play);
    EXPECT_TRUE(replayed.passed) << replayed.message;

    const ProveResult mended = proveFixture("softlock-mended", "Rooms/Hall/DoorOpen");
    EXPECT_TRUE(mended.softLocks.empty());
    EXPECT_TRUE(mended.passed()) << summaryText(mended);
}

TEST(Prove, DependencyGraphShowsWhatEachLastingStepNeeds) {
    const std::string dot = dependencyDot(proveFixture("softlock-mended", "Rooms/Hall/DoorOpen"));
    // Steps made together are one node; the hammer taken from the crate comes
    // before both the vase and the door; the item itself comes and goes, so it
    // is no step.
    EXPECT_THAT(dot, HasSubstr("label=\"Hall\""));
    EXPECT_THAT(dot, HasSubstr("s0 [label=\"Effect on\\nCrate off\\nHammer on\""));
    EXPECT_THAT(dot, HasSubstr("s1 [label=\"Door off\\nDoorOpen on\""));
    EXPECT_THAT(dot, HasSubstr("s2 [label=\"Shards on\\nVase off\""));
    EXPECT_THAT(dot, HasSubstr("s0 -> s1;\n  s0 -> s2;\n}"));
    EXPECT_THAT(dot, Not(HasSubstr("HammerItem on")));
    EXPECT_THAT(dot, Not(HasSubstr("s1 -> s2")));

    // A coin stands beside the step whose transition finds it.
    const std::string coins = dependencyDot(proveFixture("coins", "Rooms/Hall/WindowOpen"));
    EXPECT_THAT(coins, HasSubstr("s1 [label=\"CandleOut on\""));
    EXPECT_THAT(coins, HasSubstr("c0 [label=\"Coin-Rooms:Hall:Candle\", shape=ellipse"));
    EXPECT_THAT(coins, HasSubstr("s1 -> c0 [style=dashed];"));
    EXPECT_THAT(coins, Not(HasSubstr("s2 -> c0")));
}

TEST(Prove, ShortestRouteToTheEndingHasTheSixActionsAndReplays) {
    const ProveResult r = proveFixture("shortest", "Rooms/Hall/Gate");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    EXPECT_THAT(labels(r, r.goalRoute),
                ElementsAre("tap Rooms/Hall/Short1", "tap Rooms/Hall/Short2", "tap Rooms/Hall/Short3",
                            "tap Rooms/Hall/Short4", "tap Rooms/Hall/Short5", "tap Rooms/Hall/Short6"));
    const PlaytestResult replayed =
        replay("shortest", routePlaytest(r, r.goalRoute, fixture("shortest"), "Rooms/Hall/Gate"));
    EXPECT_TRUE(replayed.passed) << replayed.message;
}

TEST(Prove, ARouteThroughNamesWithBlanksAndQuotesReplays) {
    const std::string goal = "Rooms/Front Hall/Door Open";
    const ProveResult r = proveFixture("named", goal);
    ASSERT_TRUE(r.passed()) << summaryText(r);
    const std::string play = routePlaytest(r, r.goalRoute, fixture("named"), goal);
    EXPECT_THAT(play, HasSubstr("tap \"Rooms/Front Hall/Old \\\"Brass\\\" Lever #1\"\n"));
    const PlaytestResult replayed = replay("named", play);
    EXPECT_TRUE(replayed.passed) << replayed.message << "\n" << play;
}

TEST(Prove, CoinsThatCanNeverBeFoundAreNamedAndOneLeftAtTheEndingIsAllowed) {
    const ProveResult r = proveFixture("coins", "Rooms/Hall/WindowOpen");
    EXPECT_EQ(r.coinsInGame, 2);
    EXPECT_THAT(r.coinsFound, ElementsAre("Coin-Rooms:Hall:Candle"));
    ASSERT_EQ(r.coinFaults.size(), 1u);
    EXPECT_THAT(r.coinFaults[0].what, HasSubstr("1 of 2 coins cannot be found"));
    EXPECT_THAT(r.coinFaults[0].lines, ElementsAre("never found: Coin-Rooms:Hall:Vault:Safe"));
    // The window blows the candle out as it opens, but the open window is the
    // ending: a player who finishes without the candle's coin sees it missed
    // on the score board. That is no fault, and no point of no return.
    EXPECT_TRUE(r.noReturn.empty());
    EXPECT_FALSE(r.passed());
}

TEST(Prove, PuzzleValueKeptOnlyInMemoryFailsSaveFidelity) {
    const ProveResult r = proveFixture("memory", "Rooms/Hall/Rung");
    ASSERT_FALSE(r.fidelityFaults.empty());
    const ProveFinding& f = r.fidelityFaults.front();
    EXPECT_THAT(labels(r, f.route), ElementsAre("tap Rooms/Hall/Lever"));
    EXPECT_THAT(f.lines, ::testing::Contains("SaveState:Rooms:Hall:LeverDown: 1 -> 0"));
    EXPECT_FALSE(r.passed());
}

TEST(Prove, CameraHeldForeverDoesNotComeToRestAndSaysAfterWhat) {
    const ProveResult r = proveFixture("held", "Rooms/Hall/Rung");
    ASSERT_EQ(r.restFaults.size(), 1u);
    EXPECT_THAT(r.restFaults[0].what, HasSubstr("does not come to rest"));
    EXPECT_THAT(labels(r, r.restFaults[0].route), ElementsAre("tap Rooms/Hall/Switch"));
    EXPECT_FALSE(r.passed());
    EXPECT_THAT(summaryText(r), HasSubstr("does not come to rest within 20 s after tap Rooms/Hall/Switch"));
}

TEST(Prove, EndlessSwimmingDoesNotHideTheEyesStillOpening) {
    // The fish's endless bobbing must not count against the eyelids' moves:
    // the new game is at rest only once the eyes are open and the bell can
    // be rung.
    const ProveResult r = proveFixture("waking", "Rooms/Hall/Rung");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    EXPECT_THAT(labels(r, r.goalRoute), ElementsAre("tap Rooms/Hall/Bell"));
    EXPECT_GE(r.startFrames, 3.5 / kPlaytestFrameTime);
}

TEST(Prove, AGestureSavedWithAByteOrderMarkAndCrLfIsReadAsWritten) {
    const fs::path dir = fs::temp_directory_path() / ("vostrel-gesture-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fixture("gesture"), dir, fs::copy_options::recursive);
    std::ofstream(dir / "prove/slide-bolt.play", std::ios::binary | std::ios::trunc)
        << "\xEF\xBB\xBF# when: Rooms/Hall/Bolt\r\npress 0 0\r\nmove 12 0\r\nrelease\r\n";
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    const GameFacts facts = readGameFacts(*content, "Rooms/Hall/DoorOpen");
    fs::remove_all(dir);
    EXPECT_TRUE(facts.errors.empty()) << ::testing::PrintToString(facts.errors);
    ASSERT_EQ(facts.snippets.size(), 1u);
    EXPECT_EQ(facts.snippets[0].when, "Rooms/Hall/Bolt");
    EXPECT_THAT(facts.snippets[0].lines, ElementsAre("press 0 0", "move 12 0", "release"));
}

TEST(Prove, ContentGestureIsAnActionWhereItAppliesAndItsRouteReplays) {
    struct Case {
        const char* fixture;
        const char* goal;
        const char* action;
        const char* inRoute;
    };
    // A bolt of the tests' own, and the mini-games' torch carried round the water.
    for (const Case& c : {Case{"gesture", "Rooms/Hall/DoorOpen", "drag slide-bolt", "press 0 0\nmove 6 0\nmove 12 0\nrelease\n"},
                          Case{"minigames", "Rooms/Cave/CaveLit", "drag torch", "move 50 -4\nframes 1\nrelease\n"}}) {
        const ProveResult r = proveFixture(c.fixture, c.goal);
        ASSERT_TRUE(r.passed()) << summaryText(r);
        EXPECT_THAT(labels(r, r.goalRoute), ElementsAre(c.action)) << c.fixture;
        const std::string play = routePlaytest(r, r.goalRoute, fixture(c.fixture), c.goal);
        EXPECT_THAT(play, HasSubstr(c.inRoute));
        const PlaytestResult replayed = replay(c.fixture, play);
        EXPECT_TRUE(replayed.passed) << replayed.message;
    }
}

TEST(Prove, GestureIsNoActionWhereItsPointsLieOffTheScreen) {
    // The bolt stays active while the player is in the porch, where no
    // finger can reach it: only the hall's view has it on the screen.
    const ProveResult r = proveFixture("gesture-away", "Rooms/Hall/DoorOpen");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    int drags = 0;
    for (const auto& e : r.edges) {
        if (e.action.label() != "drag slide-bolt") continue;
        ++drags;
        // The hall is at x 0, the porch at 200.
        const auto* x = std::get_if<float>(&r.states[e.from].values.at("SaveSate-Camera-X"));
        ASSERT_NE(x, nullptr);
        EXPECT_LT(*x, 100) << "a drag from the porch";
    }
    EXPECT_GT(drags, 0);
}

TEST(Prove, RouteExpectsOnlyObjectsOfTheSceneDataNotTheCopiesMadeOnTheWay) {
    // A found coin is a copy of a template that flies off and goes; its flag
    // was saved while it lived, but a replay finds no such object later.
    const ProveResult r = proveFixture("../hints", "Rooms/Start/LampOn");
    ASSERT_FALSE(r.goalRoute.empty()) << summaryText(r);
    const std::string play = routePlaytest(r, r.goalRoute, fixture("../hints"), "Rooms/Start/LampOn");
    EXPECT_THAT(play, HasSubstr("expect active Rooms/Start/DrawerOpen true"));
    EXPECT_THAT(play, Not(HasSubstr("CoinPrize")));
    const PlaytestResult replayed = replay("../hints", play);
    EXPECT_TRUE(replayed.passed) << replayed.message;
}

TEST(Prove, HintStageThatCompletesBeforeAnEarlierOneIsNamedWithItsRoute) {
    const ProveResult r = proveFixture("stages", "Rooms/Start/LampOn");
    ASSERT_EQ(r.stageFaults.size(), 1u);
    EXPECT_EQ(r.stageFaults[0].what, "hint stage Lamp completes before stage Drawer");
    EXPECT_THAT(labels(r, r.stageFaults[0].route), ElementsAre("tap Rooms/Start/DrawerClosed"));
    // The fixture it was copied from has them in order.
    EXPECT_TRUE(proveFixture("../hints", "Rooms/Start/LampOn").stageFaults.empty());
    // Steps a player may make in either order: doing the later one first
    // only passes its stage at once when the earlier is done.
    const ProveResult early = proveFixture("stages-early", "Rooms/Start/LampOn");
    EXPECT_TRUE(early.stageFaults.empty()) << summaryText(early);
    bool drawerFirst = false;
    for (const auto& s : early.states) drawerFirst = drawerFirst || (s.stages.size() > 1 && s.stages[1] && !s.stages[0]);
    EXPECT_TRUE(drawerFirst) << "the fixture no longer lets the drawer be opened before the vase is tapped";
}

TEST(Prove, StateThatChangesByItselfLaterGetsAWaitAction) {
    const ProveResult r = proveFixture("air", "Rooms/Hall/Heart");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    // Under water is a state of its own: the heart can be picked before the air runs out...
    EXPECT_THAT(labels(r, r.goalRoute), ElementsAre("tap Rooms/Hall/DiveSpot", "tap Rooms/Hall/UnderWater/HeartPick"));
    // ...and waiting there takes the player back out.
    const int under = r.edges[r.goalRoute[0]].to;
    std::vector<std::string> surfaced;
    for (const auto& e : r.edges)
        if (e.from == under && e.action.kind == Action::Kind::Wait) {
            const auto& values = r.states[e.to].values;
            auto it = values.find("SaveState:Rooms:Hall:UnderWater");
            ASSERT_NE(it, values.end());
            surfaced.push_back(describeStoreValue(it->second));
        }
    EXPECT_THAT(surfaced, ElementsAre("0"));
}

TEST(Prove, InterruptionsComeBackInKnownStatesUnlessOnlyARoutineKnewWhatWasHappening) {
    const ProveResult safe = proveFixture("gesture", "Rooms/Hall/DoorOpen", 4, 0, true);
    EXPECT_GT(safe.interruptsTried, 0u);
    EXPECT_TRUE(safe.interruptFaults.empty()) << summaryText(safe);
    EXPECT_TRUE(safe.passed());

    const ProveResult fuse = proveFixture("fuse", "Rooms/Hall/Blown", 4, 0, true);
    ASSERT_FALSE(fuse.interruptFaults.empty());
    EXPECT_THAT(fuse.interruptFaults[0].what,
                HasSubstr("quitting during tap Rooms/Hall/Fuse comes back in a state the search never reached"));
    EXPECT_THAT(fuse.interruptFaults[0].lines, ::testing::Contains("SaveState:Rooms:Hall:Burning: 0 -> 1"));
    EXPECT_FALSE(fuse.passed());
    // Without interruptions the fuse is sound.
    EXPECT_TRUE(proveFixture("fuse", "Rooms/Hall/Blown").passed());
}

TEST(Prove, LeavingForTheMenuAndComingBackRestsWhereTheGameWas) {
    // A cloud crossing the sky for ever: its endless move must be told from a
    // move that ends in every game scene built again after the menu (the
    // proof once judged a new scene by where it sat, and a scene built where
    // the last one had been never came to rest).
    const fs::path dir = fs::temp_directory_path() / ("vostrel-menu-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fixture("gesture"), dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes/Menu.json") << R"({"objects": [{"name": "Title", "parts": {"text": {"text": "Menu", "fontSize": 6}}}]})";
    {
        std::ifstream in(dir / "scenes/Game.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        scene["objects"].push_back({{"name", "Cloud"}, {"scripts", {{{"kind", "Cloud"}}}}});
        std::ofstream(dir / "scenes/Game.json", std::ios::trunc) << scene.dump(1);
    }
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    ProveGame game;
    game.content = content;
    game.registry = &registry();
    game.facts = readGameFacts(*content, "Rooms/Hall/DoorOpen");
    game.dataDir = dir / "data";
    fs::create_directories(game.dataDir);
    {
        Session s(game, {{"GDPR_Terms", PreferenceStore::Value(1)}});
        StoreValues first, again;
        ASSERT_EQ(s.settle(first), Session::Rest::AtRest);
        for (int trip = 0; trip < 6; ++trip) {
            s.engine().loadScene("Menu");
            s.frame();
            s.frame();
            s.engine().loadScene("Game");
            s.frame();
            ASSERT_EQ(s.settle(again), Session::Rest::AtRest) << "after trip " << trip;
            EXPECT_EQ(stateIdentity(again, game.facts.identity), stateIdentity(first, game.facts.identity));
        }
    }
    const ProveResult r = proveFolder(dir, "Rooms/Hall/DoorOpen", 4, 0, true);
    fs::remove_all(dir);
    EXPECT_GT(r.interruptsTried, 0u);
    EXPECT_TRUE(r.interruptFaults.empty()) << summaryText(r);
    EXPECT_TRUE(r.passed()) << summaryText(r);
}

std::string storeText(const ProveState& s, const std::string& key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? "(none)" : describeStoreValue(it->second);
}

TEST(Prove, LogbookEnteredFromEachRoomReturnsThereAndIsAStateOfItsOwn) {
    const ProveResult r = proveFixture("logbook", "Rooms/Attic/LampOn");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    // The back button leads from each logbook state to the room it was
    // entered from: the room to return to is part of the state there.
    std::vector<std::string> logbooks;
    for (size_t id = 0; id < r.states.size(); ++id) {
        const ProveState& s = r.states[id];
        if (storeText(s, "SaveSate-Camera-Room") != "\"HintRoom\"") continue;
        const std::string returnTo = storeText(s, "SaveSate-Hints-ReturnTo");
        logbooks.push_back(returnTo);
        int backs = 0;
        for (const auto& e : r.edges) {
            if (e.from != int(id) || e.action.label() != "tap CameraRig/Back") continue;
            ++backs;
            ASSERT_GE(e.to, 0);
            EXPECT_EQ(storeText(r.states[e.to], "SaveSate-Camera-Room"), returnTo);
        }
        EXPECT_EQ(backs, 1) << returnTo;
        // Entered from that room by the hint button.
        const ProveEdge& in = r.edges[s.parentEdge];
        EXPECT_EQ(in.action.label(), "tap CameraRig/HintButton");
        EXPECT_EQ(storeText(r.states[in.from], "SaveSate-Camera-Room"), returnTo);
    }
    EXPECT_THAT(logbooks, ::testing::UnorderedElementsAre("\"Start\"", "\"Attic\""));
    // Outside the logbook the return room is no part of the state: the
    // attic is one state whichever room the logbook last returned to.
    int attics = 0;
    for (const auto& s : r.states)
        attics += storeText(s, "SaveSate-Camera-Room") == "\"Attic\"" &&
                  storeText(s, "SaveState:Rooms:Attic:LampOn") == "0";
    EXPECT_EQ(attics, 1);
}

TEST(Prove, ItemStillHeldAfterAnActionIsLetGoAndTheRouteTapsItAgain) {
    const ProveResult r = proveFixture("letgo", "Rooms/Hall/GateOpen");
    ASSERT_TRUE(r.passed()) << summaryText(r);
    EXPECT_THAT(labels(r, r.goalRoute),
                ElementsAre("tap Rooms/Hall/Hook, then let go of CameraRig/Bar/HookItem", "tap Rooms/Hall/Gate"));
    // No state holds the highlight of a selection.
    for (const auto& s : r.states) EXPECT_EQ(storeText(s, "SaveState:CameraRig:Selection"), "0");
    // A player who did not let go could not open the gate: the route taps
    // the hook again before the gate.
    const std::string play = routePlaytest(r, r.goalRoute, fixture("letgo"), "Rooms/Hall/GateOpen");
    EXPECT_THAT(play, HasSubstr("tap Rooms/Hall/Hook\nframes "));
    EXPECT_THAT(play, HasSubstr("tap CameraRig/Bar/HookItem\nframes "));
    const PlaytestResult replayed = replay("letgo", play);
    EXPECT_TRUE(replayed.passed) << replayed.message << "\n" << play;
    // An item whose tap could do more than let it go is not tapped: the
    // state keeps the highlight, and the restored game shows it as a fault.
    const fs::path dir = fs::temp_directory_path() / ("vostrel-letgo-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fixture("letgo"), dir, fs::copy_options::recursive);
    {
        std::ifstream in(dir / "scenes/Game.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        in.close();
        nlohmann::json& hook = scene["objects"][0]["children"][1]["children"][1];
        ASSERT_EQ(hook["name"], "HookItem");
        hook["scripts"].push_back({{"kind", "ToggleObjectsOnClick"}, {"settings", {{"withItem", "hook-item"}}}});
        std::ofstream(dir / "scenes/Game.json", std::ios::trunc) << scene.dump(1);
    }
    const ProveResult busy = proveFolder(dir, "Rooms/Hall/GateOpen");
    fs::remove_all(dir);
    ASSERT_FALSE(busy.fidelityFaults.empty()) << summaryText(busy);
    EXPECT_THAT(busy.fidelityFaults[0].lines, ::testing::Contains("SaveState:CameraRig:Selection: 1 -> 0"));
    EXPECT_FALSE(busy.passed());

    // Quitting at any frame, the letting go included, comes back in a state
    // of the graph.
    const ProveResult interrupted = proveFixture("letgo", "Rooms/Hall/GateOpen", 2, 0, true);
    EXPECT_GT(interrupted.interruptsTried, 0u);
    EXPECT_TRUE(interrupted.interruptFaults.empty()) << summaryText(interrupted);
}

TEST(Prove, BoundedSearchIsIncompleteAndNeverAPass) {
    const ProveResult r = proveFixture("shortest", "Rooms/Hall/Gate", 2, 10);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.states.size(), 10u);
    EXPECT_FALSE(r.passed());
    EXPECT_THAT(summaryText(r), HasSubstr("incomplete"));

    ProveOptions options;
    options.contentDir = fixture("shortest");
    options.goal = "Rooms/Hall/Gate";
    options.maxStates = 10;
    options.progress = false;
    ::testing::internal::CaptureStdout();
    const int code = runProve(options, registry());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(code, 0);
    EXPECT_THAT(out, HasSubstr("incomplete: NOT proved"));

    // What lies past the limit is not known: an ending or a coin not met yet
    // is not called out of reach.
    const ProveResult cut = proveFixture("coins", "Rooms/Hall/WindowOpen", 2, 1);
    ASSERT_FALSE(cut.complete);
    const std::string summary = summaryText(cut);
    EXPECT_THAT(summary, HasSubstr("ending: not reached within the states searched"));
    EXPECT_THAT(summary, Not(HasSubstr("NOT reachable")));
    EXPECT_THAT(summary, HasSubstr("2 of 2 coins not found within the states searched"));
    EXPECT_THAT(summary, Not(HasSubstr("cannot be found")));
}

// More jobs than the system lets the process start threads for: the proof
// goes on with the threads it has (the calling one at least) instead of
// aborting.
TEST(Prove, JobsBeyondTheThreadsTheSystemAllowsStillProve) {
    // The other user must be able to read the content wherever the sources
    // are checked out, so it proves a copy in the shared temporary folder.
    const fs::path copy = fs::temp_directory_path() / ("vostrel-prove-threads-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(fixture("coins"), copy, fs::copy_options::recursive);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const int status = testing::runWithoutThreadsToSpare([&] {
        const ProveResult r = proveFolder(copy, "Rooms/Hall/WindowOpen", 64);
        return r.coinsFound.size() == 1 && r.endingReachable;
    });
    EXPECT_NE(status, testing::kNoLimit) << "could not limit the threads";
    EXPECT_NE(status, testing::kBodyThrew) << "the proof threw: it could not start a thread";
    EXPECT_EQ(status, testing::kBodyHeld);
    fs::remove_all(copy);
}

TEST(Prove, ResultDoesNotDependOnTheNumberOfJobs) {
    for (const auto& [name, goal] : std::vector<std::pair<std::string, std::string>>{
             {"shortest", "Rooms/Hall/Gate"}, {"coins", "Rooms/Hall/WindowOpen"}, {"softlock", "Rooms/Hall/DoorOpen"}}) {
        nlohmann::json one = nlohmann::json::parse(reportJson(proveFixture(name, goal, 1)));
        nlohmann::json eight = nlohmann::json::parse(reportJson(proveFixture(name, goal, 8)));
        one.erase("seconds");
        eight.erase("seconds");
        EXPECT_EQ(one, eight) << name;
    }
    // The reduced search on steps in any order: what it learns, the sets it
    // follows and the searches it runs again are the same for any number of jobs.
    const fs::path dir = chainsDir("jobs");
    testing::writeChainsFixture(dir, 3, 3, 2, {.lostCoin = true});
    nlohmann::json one = nlohmann::json::parse(reportJson(proveFolder(dir, testing::chainsGoal(3), 1)));
    nlohmann::json eight = nlohmann::json::parse(reportJson(proveFolder(dir, testing::chainsGoal(3), 8)));
    fs::remove_all(dir);
    one.erase("seconds");
    eight.erase("seconds");
    EXPECT_TRUE(one["reduction"]["reduced"].get<bool>());
    EXPECT_EQ(one, eight);
}

// --- order-free steps and optional coins ------------------------------------

TEST(ProveReduced, ThreeChainsWithSixOptionalCoinsProveInASmallFractionOfTheStates) {
    const fs::path dir = chainsDir("big");
    testing::writeChainsFixture(dir, 3, 8, 6);
    const ProveResult r = proveFolder(dir, testing::chainsGoal(3), 8);
    fs::remove_all(dir);
    ASSERT_TRUE(r.passed()) << summaryText(r);
    EXPECT_TRUE(r.reduced);
    // The full search visits 9^3 * 2^6 = 46,656 states and the 64 endings.
    EXPECT_LT(r.states.size(), 46656u / 50) << summaryText(r);
    EXPECT_EQ(r.coinsFound.size(), 6u);
    EXPECT_EQ(r.goalRoute.size(), 25u);
    EXPECT_TRUE(r.noReturn.empty());
}

TEST(ProveReduced, ChainsInThreeRoomsProveInASmallFractionOfTheFullSearchWithItsVerdicts) {
    // Each chain in a room of its own, the coins dealt out beside them, an
    // arrow in each room to the next: every step is a walk away from the
    // others, and the walks change only where the player is.
    const fs::path dir = chainsDir("rooms");
    testing::writeChainsFixture(dir, 3, 4, 3, {}, 3);
    ProveOptions options;
    options.contentDir = dir;
    options.goal = testing::chainsGoal(3);
    options.jobs = 8;
    options.progress = false;
    options.compare = true;
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    const ProveResult reduced = prove(options, content, registry());
    options.compare = false;
    options.full = true;
    const ProveResult full = prove(options, content, registry());
    fs::remove_all(dir);
    ASSERT_TRUE(reduced.passed()) << summaryText(reduced);
    ASSERT_TRUE(full.passed()) << summaryText(full);
    EXPECT_TRUE(reduced.reduced);
    EXPECT_TRUE(reduced.verdictDifferences.empty()) << summaryText(reduced);
    // The full search: 5^3 mixes of the steps by 2^3 of the coins, in each of three rooms.
    EXPECT_GT(full.states.size(), 5u * 5 * 5 * 8 * 3) << summaryText(full);
    EXPECT_LT(reduced.states.size() * 5, full.states.size()) << summaryText(reduced);
    EXPECT_EQ(reduced.coinsFound.size(), 3u);
}

std::vector<std::string> whats(const std::vector<ProveFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f.what);
    return out;
}

TEST(ProveReduced, EachPlantedFaultTheFullSearchFindsTheReducedOneFindsWithTheSameVerdict) {
    using ::testing::Contains;
    struct Case {
        const char* name;
        testing::ChainsFaults faults;
        std::function<void(const ProveResult&)> expect;
        // A state that does not come back as itself changes the lever's keys
        // on every action from it: every action then touches them, and
        // nothing can wait.
        bool reduces = true;
    };
    const std::vector<Case> cases = {
        {"soft-lock", {.softLock = true},
         [](const ProveResult& r) {
             // The trap taken before the second chain is done (the full search
             // tells its ways in apart by the step the trap takes away).
             EXPECT_THAT(whats(r.softLocks), ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                                              ::testing::Each("soft-lock: after tap Rooms/Hall/Trap the "
                                                                              "ending can no longer be reached")));
         }},
        {"unfindable", {.unfindable = true},
         [](const ProveResult& r) {
             ASSERT_FALSE(r.coinFaults.empty());
             EXPECT_THAT(r.coinFaults[0].what, HasSubstr("1 of 3 coins cannot be found"));
             EXPECT_THAT(r.coinFaults[0].lines, ElementsAre("never found: Coin-Rooms:Hall:Sealed"));
         }},
        {"lost before the ending", {.lostCoin = true},
         [](const ProveResult& r) {
             // The first coin is lost with the third step of the first chain;
             // the second may be left behind only by finishing, which is allowed.
             EXPECT_THAT(whats(r.coinFaults),
                         ElementsAre("coin Coin-Rooms:Hall:Coin0 can be missed: after this route it is out of reach "
                                     "before the ending"));
             EXPECT_THAT(whats(r.noReturn),
                         ElementsAre("after tap Rooms/Hall/Step0_3 coin Coin-Rooms:Hall:Coin0 can no longer be found"));
             ASSERT_FALSE(r.noReturn.empty());
             EXPECT_EQ(labels(r, r.noReturn[0].route).back(), "tap Rooms/Hall/Step0_3");
             EXPECT_THAT(summaryText(r), HasSubstr("points of no return: 1\n  - after tap Rooms/Hall/Step0_3 coin "
                                                   "Coin-Rooms:Hall:Coin0 can no longer be found\n    route: "));
             EXPECT_EQ(nlohmann::json::parse(reportJson(r))["pointsOfNoReturn"].size(), 1u);
         }},
        {"lost while a step shows", {.fleetingCoin = true},
         [](const ProveResult& r) {
             EXPECT_THAT(whats(r.coinFaults),
                         ElementsAre("coin Coin-Rooms:Hall:Coin1 can be missed: after this route it is out of reach "
                                     "before the ending"));
             EXPECT_THAT(whats(r.noReturn),
                         ElementsAre("after tap Rooms/Hall/Step1_2 coin Coin-Rooms:Hall:Coin1 can no longer be found"));
         }},
        {"fidelity", {.memory = true},
         [](const ProveResult& r) {
             ASSERT_FALSE(r.fidelityFaults.empty());
             EXPECT_THAT(r.fidelityFaults[0].lines, Contains("SaveState:Rooms:Hall:LeverDown: 1 -> 0"));
         },
         false},
        {"no rest", {.noRest = true},
         [](const ProveResult& r) {
             ASSERT_FALSE(r.restFaults.empty());
             EXPECT_THAT(r.restFaults[0].what, HasSubstr("after tap Rooms/Hall/Switch"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = chainsDir("fault");
        testing::writeChainsFixture(dir, 3, 3, 2, c.faults);
        ProveOptions options;
        options.contentDir = dir;
        options.goal = testing::chainsGoal(3);
        options.jobs = 4;
        options.progress = false;
        options.compare = true;
        std::vector<std::string> faults;
        auto content = Content::read(dir, faults);
        ASSERT_TRUE(faults.empty()) << faults.front();
        const ProveResult reduced = prove(options, content, registry());
        options.compare = false;
        options.full = true;
        const ProveResult full = prove(options, content, registry());
        fs::remove_all(dir);
        EXPECT_FALSE(full.passed());
        EXPECT_FALSE(reduced.passed());
        c.expect(full);
        c.expect(reduced);
        EXPECT_TRUE(reduced.reduced);
        EXPECT_TRUE(reduced.verdictDifferences.empty()) << summaryText(reduced);
        EXPECT_TRUE(verdictDifferences(reduced, full).empty());
        if (c.reduces) EXPECT_LT(reduced.states.size() * 2, full.states.size()) << summaryText(reduced);
        else EXPECT_LE(reduced.states.size(), full.states.size());
    }
}

TEST(ProveReduced, MendedChainsProveWithTheFullSearchsVerdictsAndDependencyGraph) {
    const fs::path dir = chainsDir("mended");
    testing::writeChainsFixture(dir, 3, 3, 2);
    ProveOptions options;
    options.contentDir = dir;
    options.goal = testing::chainsGoal(3);
    options.jobs = 4;
    options.progress = false;
    options.compare = true;
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    const ProveResult r = prove(options, content, registry());
    fs::remove_all(dir);
    ASSERT_TRUE(r.passed()) << summaryText(r);
    // 4^3 * 2^2 states and the 4 endings.
    EXPECT_EQ(r.fullCounts.states, 260u);
    EXPECT_LT(r.states.size(), 40u);
    EXPECT_THAT(summaryText(r), HasSubstr("full search: states: 260"));
    EXPECT_THAT(summaryText(r), HasSubstr("the same verdicts"));
    EXPECT_EQ(r.goalRoute.size(), 10u);

    // The reduced search made the chains' steps in an order of its own; the
    // dependency graph still shows only what each step needs: the one before
    // it in its chain, and the gate's button every chain's last step.
    const fs::path again = chainsDir("graph");
    testing::writeChainsFixture(again, 3, 3, 2);
    const std::string reducedDot = dependencyDot(proveFolder(again, testing::chainsGoal(3)));
    const std::string fullDot = dependencyDot(proveFolder(again, testing::chainsGoal(3), 2, 0, false, true));
    fs::remove_all(again);
    EXPECT_EQ(reducedDot, fullDot);
    // Each chain's first step leads to its part of the gate, not another's.
    EXPECT_THAT(reducedDot, HasSubstr("s6 [label=\"Step0_1 off\""));
    EXPECT_THAT(reducedDot, HasSubstr("s4 [label=\"Gates0 on\""));
    EXPECT_THAT(reducedDot, HasSubstr("s6 -> s4;"));
    EXPECT_THAT(reducedDot, Not(HasSubstr("s6 -> s2;")));
}


// --- the model as wide as a player: small variants of the fixtures ----------

// A copy of a fixture in the temporary folder, its game scene edited; gone
// with the object.
struct Variant {
    fs::path dir;
    Variant(const std::string& base, const std::string& name, const std::function<void(nlohmann::json&)>& edit) {
        dir = fs::temp_directory_path() / ("vostrel-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(fixture(base), dir, fs::copy_options::recursive);
        std::ifstream in(dir / "scenes/Game.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        in.close();
        edit(scene);
        std::ofstream(dir / "scenes/Game.json", std::ios::trunc) << scene.dump(1);
    }
    ~Variant() { fs::remove_all(dir); }
    void write(const std::string& file, const std::string& text) const {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    }
};

// The children of the object at a path of names ("Rooms/Hall").
nlohmann::json& childrenAt(nlohmann::json& scene, const std::string& path) {
    nlohmann::json* list = &scene["objects"];
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        nlohmann::json* found = nullptr;
        for (auto& o : *list)
            if (o["name"] == name) found = &o;
        EXPECT_NE(found, nullptr) << name;
        list = &(*found)["children"];
        from = slash + 1;
    }
    return *list;
}

// A box that can be tapped; with `toDisable` or `toEnable` it toggles those ids.
nlohmann::json box(const std::string& name, const std::string& id, float x, float y, float w, float h,
                   std::vector<std::string> toDisable = {}, std::vector<std::string> toEnable = {}, bool active = true) {
    nlohmann::json o = {{"name", name},
                        {"id", id},
                        {"position", {x, y, 0}},
                        {"parts", {{"sprite", {{"color", "#AA8844"}, {"size", {w, h}}}}, {"clickArea", {{"size", {w, h}}}}}}};
    if (!active) o["active"] = false;
    if (!toDisable.empty() || !toEnable.empty())
        o["scripts"] = {{{"kind", "ToggleObjectsOnClick"}, {"settings", {{"toDisable", toDisable}, {"toEnable", toEnable}}}}};
    return o;
}

TEST(ProveModel, SameNamedSiblingsSavedUnderOneKeyShowWhenPlayedOnAndInCheck) {
    struct Case {
        const char* second;  // the second chest's name
        bool shared;
    };
    for (const Case& c : {Case{"Chest", true}, Case{"Coffer", false}}) {
        Variant v("softlock-mended", std::string("siblings-") + c.second, [&](nlohmann::json& scene) {
            auto& hall = childrenAt(scene, "Rooms/Hall");
            hall.push_back(box("Chest", "chest-a", -20, 25, 8, 6, {"chest-a"}, {"lid"}));
            hall.push_back(box(c.second, "chest-b", 20, 25, 8, 6, {"chest-b"}, {"gate"}));
            hall.push_back(box("Lid", "lid", -20, 32, 8, 2, {}, {}, false));
            hall.push_back(box("Gate", "gate", 0, 32, 8, 2, {}, {}, false));
        });
        const ProveResult r = proveFolder(v.dir, "Rooms/Hall/Gate");
        std::vector<std::string> faults;
        auto content = Content::read(v.dir, faults);
        const auto warnings = sharedKeyWarnings(*content, v.dir);
        if (!c.shared) {
            EXPECT_TRUE(r.fidelityFaults.empty()) << summaryText(r);
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            EXPECT_GT(r.liveSteps, 0u);
            continue;
        }
        // The restored game is true to its store: only the game played on
        // shows that the store cannot tell the two chests apart.
        ASSERT_FALSE(r.fidelityFaults.empty()) << summaryText(r);
        std::string lines;
        for (const auto& f : r.fidelityFaults)
            for (const auto& l : f.lines) lines += l + "\n";
        EXPECT_THAT(lines, HasSubstr("saved as SaveState:Rooms:Hall:Chest, the key of Rooms/Hall/Chest"));
        EXPECT_THAT(lines, HasSubstr("played on"));
        EXPECT_FALSE(r.passed());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr("scenes/Game.json:"));
        EXPECT_THAT(warnings[0], HasSubstr(": warning: "));
        EXPECT_THAT(warnings[0], HasSubstr("Rooms/Hall/Chest, Rooms/Hall/Chest[1]"));
        EXPECT_THAT(warnings[0], HasSubstr("one key, SaveState:Rooms:Hall:Chest"));
    }
}

TEST(ProveModel, TapsReachEveryVisiblePartOfAnAreaAndAWhollyCoveredOneIsNamed) {
    // A boot whose middle a pebble covers: a tap on its edge takes the crate
    // away before the hammer is out of it. A mouse under a rug shows nowhere.
    Variant v("softlock-mended", "boot", [](nlohmann::json& scene) {
        auto& hall = childrenAt(scene, "Rooms/Hall");
        hall.push_back(box("Boot", "boot", -10, 25, 16, 8, {"boot", "crate"}));
        hall.push_back(box("Pebble", "pebble", -10, 25, 4, 4));
        hall.push_back(box("Mouse", "mouse", 20, 25, 4, 4, {"mouse"}));
        hall.push_back(box("Rug", "rug", 20, 25, 20, 10));
    });
    const ProveResult r = proveFolder(v.dir, "Rooms/Hall/DoorOpen");
    ASSERT_EQ(r.softLocks.size(), 1u) << summaryText(r);
    const auto route = labels(r, r.softLocks[0].route);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_THAT(route[0], ::testing::StartsWith("tap Rooms/Hall/Boot at "));
    ASSERT_EQ(r.tapFaults.size(), 1u) << summaryText(r);
    EXPECT_THAT(r.tapFaults[0].what, HasSubstr("Rooms/Hall/Mouse can never be tapped"));
    EXPECT_THAT(r.tapFaults[0].lines, ElementsAre("covered by: Rooms/Hall/Rug"));

    // Each soft-lock's route, written as a playtest, replays into it.
    const fs::path routes = v.dir / "routes";
    std::string error;
    const auto files = writeRoutes(r, routes, v.dir, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "soft-lock-1.play");
    std::ifstream in(files[0]);
    const std::string play((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(play, HasSubstr("tap-at "));
    EXPECT_THAT(play, HasSubstr("expect active Rooms/Hall/Crate false"));
    const PlaytestResult replayed = replay(v.dir.string(), play);
    EXPECT_TRUE(replayed.passed) << replayed.message << "\n" << play;
}

TEST(ProveModel, GestureThatNeverAppliesOrNeverChangesAStateIsNamedByFileAndLine) {
    Variant v("gesture", "gestures", [](nlohmann::json&) {});
    // The lever was deleted; the bolt now needs a longer drag than this one.
    v.write("prove/old-lever.play", "# when: Rooms/Hall/Lever\npress 0 0\nmove 0 6\nrelease\n");
    v.write("prove/short-bolt.play", "# Nudges the bolt.\n# when: Rooms/Hall/Bolt\npress 0 0\nmove 4 0\nrelease\n");
    const ProveResult r = proveFolder(v.dir, "Rooms/Hall/DoorOpen");
    EXPECT_TRUE(r.endingReachable);
    ASSERT_EQ(r.gestureFaults.size(), 2u) << summaryText(r);
    EXPECT_EQ(r.gestureFaults[0].what, (v.dir / "prove/old-lever.play").string() +
                                           ":1: gesture old-lever never applies: Rooms/Hall/Lever is effectively "
                                           "active in no state");
    EXPECT_EQ(r.gestureFaults[1].what, (v.dir / "prove/short-bolt.play").string() +
                                           ":2: gesture short-bolt changes no state where it applies "
                                           "(Rooms/Hall/Bolt active)");
    EXPECT_FALSE(r.passed());
    EXPECT_THAT(summaryText(r), HasSubstr("gestures: 2 faults"));
}

TEST(ProveModel, HintStagesAreFollowedAlongEveryRouteToTheEnding) {
    auto stage = [](const std::string& name, const std::string& object, bool active) {
        return nlohmann::json{{"Name", name},
                              {"Hints", {"A hint for " + name + "."}},
                              {"CompleteConditions", {{"Object", object}, {"IsActive", active}}}};
    };
    struct Case {
        const char* name;
        nlohmann::json stages;
        const char* fault;  // "" when the stages hold
    };
    const std::vector<Case> cases{
        {"in-order", {stage("Drawer", "drawer-open", true), stage("Lamp", "lamp-on", true)}, ""},
        // The door never opens: the hints stop at its stage for good.
        {"stuck",
         {stage("Drawer", "drawer-open", true), stage("Door", "door-open", true), stage("Lamp", "lamp-on", true)},
         "hint stage Door never completes before the ending"},
        // The drawer's condition the wrong way round: it holds from the start.
        {"inverted", {stage("Drawer", "drawer-open", false), stage("Lamp", "lamp-on", true)},
         "hint stage Drawer is complete in a new game"},
    };
    for (const Case& c : cases) {
        Variant v("../hints", std::string("stages-") + c.name, [&](nlohmann::json& scene) {
            std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& list) {
                for (auto& o : list) {
                    if (o.contains("scripts"))
                        for (auto& script : o["scripts"])
                            if (script["kind"] == "HintsSystem") script["settings"]["hintStages"] = c.stages;
                    if (o.contains("children")) walk(o["children"]);
                }
            };
            walk(scene["objects"]);
        });
        const ProveResult r = proveFolder(v.dir, "Rooms/Start/LampOn");
        std::vector<std::string> whats;
        for (const auto& f : r.stageFaults) whats.push_back(f.what);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(whats.empty()) << c.name << ": " << ::testing::PrintToString(whats);
            continue;
        }
        EXPECT_THAT(whats, ::testing::Contains(::testing::StartsWith(c.fault))) << c.name << ": "
                                                                                << ::testing::PrintToString(whats);
    }
}

TEST(ProveModel, TapsWhileTheDrawerSlidesAreTriedAndTheJamIsFound) {
    Variant v("gesture", "slow-drawer", [](nlohmann::json& scene) {
        auto& hall = childrenAt(scene, "Rooms/Hall");
        nlohmann::json drawer = box("Drawer", "drawer", -20, 20, 10, 6);
        drawer["scripts"] = {{{"kind", "SlowDrawer"}, {"settings", {{"opened", "drawer-open"}, {"jammed", "jammed"}}}}};
        hall.push_back(drawer);
        hall.push_back(box("DrawerOpen", "drawer-open", -20, 28, 10, 2, {}, {}, false));
        hall.push_back(box("Jammed", "jammed", -20, 12, 10, 2, {}, {}, false));
    });
    // Without taps in between, the drawer is sound.
    ASSERT_TRUE(proveFolder(v.dir, "Rooms/Hall/DrawerOpen").passed());
    const ProveResult r = proveFolder(v.dir, "Rooms/Hall/DrawerOpen", 4, 0, true);
    std::vector<std::string> whats;
    for (const auto& f : r.interruptFaults) whats.push_back(f.what);
    EXPECT_THAT(whats, ::testing::Contains(::testing::StartsWith(
                           "tap Rooms/Hall/Drawer during tap Rooms/Hall/Drawer comes to rest in a state the search "
                           "never reached (at frame ")))
        << summaryText(r);
    EXPECT_FALSE(r.passed());
}

TEST(ProveModel, TheScreenDecidesWhatCanBeTappedAndTheRouteSaysWhichItWas) {
    ProveOptions options;
    options.contentDir = fixture("shortest");
    options.goal = "Rooms/Hall/Gate";
    options.jobs = 2;
    options.progress = false;
    options.screen = Screen{844, 390};
    std::vector<std::string> faults;
    const ProveResult r = prove(options, Content::read(options.contentDir, faults), registry());
    ASSERT_TRUE(r.passed()) << summaryText(r);
    const std::string play = routePlaytest(r, r.goalRoute, fixture("shortest"), "Rooms/Hall/Gate");
    EXPECT_THAT(play, HasSubstr("# screen: 844x390\n"));
    const PlaytestResult replayed = replay("shortest", play);
    EXPECT_TRUE(replayed.passed) << replayed.message;
}

// The report names what the ending does without: the candle (and its coin)
// in the hall, where the window alone is the way out; and a hint stage with
// nothing to say, in the tutorial's room with its hints taken away.
TEST(Prove, TheReportNamesOptionalStepsAndHintStagesWithoutText) {
    const ProveResult hall = proveFixture("coins", "Rooms/Hall/WindowOpen");
    EXPECT_THAT(optionalSteps(hall), ElementsAre("Rooms/Hall/CandleOut on (reveals a coin)"));
    EXPECT_THAT(summaryText(hall), HasSubstr("optional: 1 step the ending does not need\n"
                                             "  - Rooms/Hall/CandleOut on (reveals a coin)\n"));
    EXPECT_THAT(reportJson(hall), HasSubstr("\"optionalSteps\": [\n    \"Rooms/Hall/CandleOut on (reveals a coin)\""));

    const fs::path dir = fs::temp_directory_path() / ("vostrel-prove-hints-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(VOSTREL_SOURCE_DIR) / "tests/tutorial/my-room", dir, fs::copy_options::recursive);
    const fs::path game = dir / "scenes/Game.json";
    std::string text;
    {
        std::ifstream in(game);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string from = "\"Hints\": [\"The box is locked.";
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find(']', at) + 1 - at, "\"Hints\": [\"\"]");
    std::ofstream(game, std::ios::trunc) << text;
    const ProveResult room = proveFolder(dir, "Rooms/Start/BoxOpen");
    EXPECT_THAT(room.stagesWithoutHints, ElementsAre("Box"));
    EXPECT_THAT(summaryText(room), HasSubstr("hint stages: in order\n  - stage \"Box\" has no hint text\n"
                                             "optional: none, the ending needs every step\n"));
    EXPECT_TRUE(room.passed()) << "named, not failed";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vostrel
