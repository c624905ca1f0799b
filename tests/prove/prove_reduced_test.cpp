// The proof's reduced search, which makes steps that can come in any order in
// one order: far fewer states than the full search on chains of steps with
// optional coins, and the same verdicts on every fault planted in them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/scene_data/content.h"
#include "prove/prove.h"
#include "tests/prove/chains_fixture.h"
#include "tests/prove/prove_fixture.h"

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

// The chains' fixture in `dir` proved twice, the reduced search comparing
// itself with the full one and the full one alone; `dir` goes afterwards.
std::pair<ProveResult, ProveResult> reducedAndFull(const fs::path& dir, int chains, int jobs,
                                                   const std::string& goal = "") {
    ProveOptions options;
    options.contentDir = dir;
    options.goal = goal.empty() ? testing::chainsGoal(chains) : goal;
    options.jobs = jobs;
    options.progress = false;
    options.compare = true;
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    if (!faults.empty()) {
        ADD_FAILURE() << faults.front();
        return {};
    }
    ProveResult reduced = prove(options, content, registry());
    options.compare = false;
    options.full = true;
    ProveResult full = prove(options, content, registry());
    fs::remove_all(dir);
    return {std::move(reduced), std::move(full)};
}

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
    const auto [reduced, full] = reducedAndFull(dir, 3, 8);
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
        const auto [reduced, full] = reducedAndFull(dir, 3, 4);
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

// A walk that shows a key beside the camera whose value the camera's room
// alone does not decide: the air limit lives under the hint button, so the
// logbook opened from under water shows it and the logbook opened from the
// shore does not. Where the player is, in the logbook, is the camera and the
// room it returns to; with that, the dive, the way up and the air running
// out are walks, and the shore's two chains are made in one order (before,
// the air's wait depended on every action and nothing was left out).
TEST(ProveReduced, AirLimitShownInTheLogbookLeavesStatesOutWithTheFullSearchsVerdicts) {
    using nlohmann::json;
    auto box = [](const std::string& name, const std::string& id, json off, json on) {
        return json{{"name", name},
                    {"id", id},
                    {"position", {0, -20, 0}},
                    {"parts", {{"sprite", {{"color", "#222222"}, {"size", {5, 5}}, {"order", 1}}}, {"clickArea", {{"size", {5, 5}}}}}},
                    {"scripts", {{{"kind", "ToggleObjectsOnClick"}, {"settings", {{"toDisable", off}, {"toEnable", on}}}}}}};
    };
    struct Case {
        const char* name;
        std::function<void(json& start)> plant;  // the shore's objects
        std::function<void(const ProveResult&)> expect;
    };
    const std::vector<Case> cases = {
        {"mended", [](json&) {},
         [](const ProveResult& r) {
             EXPECT_TRUE(r.passed()) << summaryText(r);
             EXPECT_EQ(r.coinsFound.size(), 1u);
         }},
        {"soft-lock",
         [&](json& start) { start.push_back(box("Trap", "trap", {"trap", "c1s1", "c1s2"}, json::array())); },
         [](const ProveResult& r) {
             EXPECT_FALSE(r.passed());
             EXPECT_THAT(whats(r.softLocks),
                         ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                          ::testing::Each("soft-lock: after tap Rooms/Start/Trap the ending can no "
                                                          "longer be reached")));
         }},
        {"coin lost by a step on the shore",
         [&](json& start) {
             for (auto& o : start)
                 if (o.value("id", "") == "c0s2") o["scripts"][0]["settings"]["toDisable"].push_back("pearl");
         },
         [](const ProveResult& r) {
             EXPECT_FALSE(r.passed());
             EXPECT_THAT(whats(r.coinFaults),
                         ElementsAre("coin Coin-Rooms:Pool:Pearl can be missed: after this route it is out of reach "
                                     "before the ending"));
             EXPECT_THAT(whats(r.noReturn),
                         ElementsAre("after tap Rooms/Start/Step0_2 coin Coin-Rooms:Pool:Pearl can no longer be found"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = chainsDir("air");
        fs::remove_all(dir);
        fs::copy(fixture("logbook-air"), dir, fs::copy_options::recursive);
        json scene = json::parse(std::ifstream(dir / "scenes/Game.json"));
        for (auto& room : scene["objects"][2]["children"])
            if (room["name"] == "Start") c.plant(room["children"]);
        std::ofstream(dir / "scenes/Game.json") << scene.dump(1);
        const auto [reduced, full] = reducedAndFull(dir, 2, 4, "Rooms/Start/Gates0/Gates1/Gate");
        c.expect(full);
        c.expect(reduced);
        EXPECT_TRUE(reduced.reduced);
        EXPECT_TRUE(reduced.verdictDifferences.empty()) << summaryText(reduced);
        EXPECT_TRUE(verdictDifferences(reduced, full).empty());
        // The mended fixture: 74 states of the full search's 110.
        EXPECT_LT(reduced.states.size(), full.states.size()) << summaryText(reduced);
        EXPECT_GT(reduced.statesSetAside, 0u);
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

TEST(ProveReduced, EveryFixtureComparedWithTheFullSearchGetsItsVerdicts) {
    // Soft-locks, lost and unfindable coins, values kept in memory, rooms,
    // the logbook, hint stages, gestures and transitions that never rest:
    // the reduced search says of each what the full search says.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"softlock", "Rooms/Hall/DoorOpen"},   {"softlock-mended", "Rooms/Hall/DoorOpen"},
        {"coins", "Rooms/Hall/WindowOpen"},    {"memory", "Rooms/Hall/Rung"},
        {"held", "Rooms/Hall/Rung"},           {"waking", "Rooms/Hall/Rung"},
        {"gesture", "Rooms/Hall/DoorOpen"},    {"gesture-away", "Rooms/Hall/DoorOpen"},
        {"stages", "Rooms/Start/LampOn"},      {"stages-early", "Rooms/Start/LampOn"},
        {"air", "Rooms/Hall/Heart"},           {"fuse", "Rooms/Hall/Blown"},
        {"logbook", "Rooms/Attic/LampOn"},     {"letgo", "Rooms/Hall/GateOpen"},
        {"shortest", "Rooms/Hall/Gate"},       {"logbook-air", "Rooms/Start/Gates0/Gates1/Gate"},
        {"named", "Rooms/Front Hall/Door Open"}, {"minigames", "Rooms/Cave/CaveLit"},
    };
    for (const auto& [name, goal] : cases) {
        SCOPED_TRACE(name);
        ProveOptions options;
        options.contentDir = fixture(name);
        options.goal = goal;
        options.jobs = 4;
        options.progress = false;
        options.compare = true;
        std::vector<std::string> faults;
        auto content = Content::read(options.contentDir, faults);
        ASSERT_TRUE(faults.empty()) << faults.front();
        const ProveResult r = prove(options, content, registry());
        EXPECT_TRUE(r.reduced || !r.reductionNote.empty()) << summaryText(r);
        EXPECT_TRUE(r.verdictDifferences.empty()) << summaryText(r);
        EXPECT_THAT(summaryText(r), HasSubstr("the same verdicts"));
    }
}

}  // namespace
}  // namespace vostrel
