// The proof's model of the player as wide as a player: small variants of the
// fixtures show that it taps every part of an area that shows, tries taps
// while things move, follows hint stages, and sees what the screen shows.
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
        // The vase holds only a coin: the way to the lamp that leaves it
        // leaves the hints at its stage, though another route completes it.
        {"skippable", {stage("Vase", "vase", false), stage("Lamp", "lamp-on", true)},
         "hint stage Vase never completes before the ending on this route"},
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
        // Each fault says where its stage is set.
        for (const auto& f : r.stageFaults)
            EXPECT_THAT(f.lines, ::testing::Contains("stages: scenes/Game.json, the hintStages of HintsManager"))
                << c.name;
    }
}

// Hints bought are in the model: from every state where a coin can buy one,
// a press must spend one coin on one hint and leave the ending in reach.
TEST(ProveModel, HintsBoughtSpendOneCoinEachAndNeverCutTheWayToTheEnding) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json& scene, nlohmann::json& buy)> edit;
        const char* fault;  // "" when every purchase holds
        std::vector<std::string> lines;  // details the fault gives
    };
    const std::vector<Case> cases{
        {"plain", [](nlohmann::json&, nlohmann::json&) {}, "", {}},
        // The back button put inside the unlock button: it hides with the
        // button once the stage's last hint is bought, and the player is
        // shut in the logbook. The stage has two hints, so only a player
        // who bought the first meets it.
        {"back-inside",
         [](nlohmann::json& scene, nlohmann::json& buy) {
             auto& rig = childrenAt(scene, "CameraRig");
             for (size_t i = 0; i < rig.size(); ++i)
                 if (rig[i]["name"] == "Back") {
                     nlohmann::json back = rig[i];
                     back["position"] = {-40, 0, 0};
                     buy["children"] = {back};
                     rig.erase(rig.begin() + long(i));
                     break;
                 }
         },
         "after buying a hint of stage Lamp the ending can no longer be reached",
         {"then: tap Rooms/HintRoom/BuyButton (1 coin available, 1 of the 2 hints bought)",
          "changed by the purchase: SaveState:Rooms:HintRoom:BuyButton: 1 -> 0"}},
        // The unlock script twice on the button: one press, two coins.
        {"twice",
         [](nlohmann::json&, nlohmann::json& buy) { buy["scripts"].push_back(buy["scripts"][0]); },
         "a press of the unlock button in stage Lamp does not spend one coin on one hint",
         {"coins spent: 2", "hints unlocked in stage Lamp: 0 -> 2"}},
    };
    for (const Case& c : cases) {
        Variant v("../hints", std::string("bought-") + c.name, [&](nlohmann::json& scene) {
            auto& room = childrenAt(scene, "Rooms/HintRoom");
            for (auto& o : room)
                if (o["name"] == "BuyButton") c.edit(scene, o);
        });
        const ProveResult r = proveFolder(v.dir, "Rooms/Start/LampOn");
        EXPECT_GT(r.purchaseStates, 0u) << c.name;
        std::vector<std::string> whats;
        for (const auto& f : r.purchaseFaults) whats.push_back(f.what);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(whats.empty()) << c.name << ": " << ::testing::PrintToString(whats);
            EXPECT_TRUE(r.passed()) << summaryText(r);
            continue;
        }
        ASSERT_THAT(whats, ElementsAre(c.fault)) << c.name;
        EXPECT_FALSE(r.passed());
        for (const auto& line : c.lines) EXPECT_THAT(r.purchaseFaults[0].lines, ::testing::Contains(line)) << c.name;
        // The route leads to the logbook with a coin found on the way.
        const auto route = labels(r, r.purchaseFaults[0].route);
        ASSERT_FALSE(route.empty());
        EXPECT_EQ(route.back(), "tap CameraRig/HintButton") << c.name;
        EXPECT_THAT(summaryText(r), HasSubstr("hints bought: 1 fault")) << c.name;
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

}  // namespace
}  // namespace vostrel
