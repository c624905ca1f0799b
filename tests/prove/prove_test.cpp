// The proof on small content folders that each plant one fault (or its
// mended twin): what it finds, the routes it names, and that those routes
// replay.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "prove/prove.h"
#include "prove/prove_world.h"
#include "tests/prove/chains_fixture.h"
#include "tests/prove/prove_fixture.h"
#include "tests/support/without_threads.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::chainsDir;
using testing::fixture;
using testing::labels;
using testing::proveFixture;
using testing::proveFolder;
using testing::registry;
using testing::replay;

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
    // only passes its stage at once when the earlier is done, which is no
    // fault of order. The vase only hides a coin, though: the lamp's way
    // that leaves it leaves the hints at its stage.
    const ProveResult early = proveFixture("stages-early", "Rooms/Start/LampOn");
    std::vector<std::string> earlyFaults;
    for (const auto& f : early.stageFaults) earlyFaults.push_back(f.what);
    EXPECT_THAT(earlyFaults, ElementsAre(::testing::StartsWith("hint stage Vase never completes before the ending on this route")))
        << summaryText(early);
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
