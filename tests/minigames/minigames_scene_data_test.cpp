// The mini-games as the scene data names them, and the faults of their data
// that `vostrel check` reports before anyone plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "minigames/knot_rope.h"
#include "minigames/rainbow_stone.h"
#include "minigames/tablet.h"
#include "minigames/torch.h"
#include "platform/engine.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Holds the content folder, the registered script kinds and the wrapping of object lists that the
// tests below share. A test hands build the objects of one puzzle as JSON text and a scene to
// fill, then judges the list of faults that comes back: empty for a puzzle that is whole, or with
// the expected complaint in it for one that was spoiled on purpose.
class MinigamesSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // kTorch names sounds/puff.wav as its smoke sound, so the folder has to hold a file at
        // that path. Its four bytes are enough here because nothing plays it; the tests look only
        // at the faults and at the clip's name.
        makeContentFolder("vostrel-minigames-data-", {{"sounds/puff.wav", "RIFF"}});
        registerGameScripts(registry_);
    }
    // Takes the objects as a comma-separated list without the outer brackets, so a puzzle with
    // several root objects can be written as one string. The path given here is the one the faults
    // are expected to quote, so it must stay the same as the one in the fault test's matcher.
    std::vector<std::string> build(const std::string& objects, Scene& scene) {
        return buildText(R"({"objects":[)" + objects + "]}", scene, "scenes/Game.json");
    }
};

// Each puzzle whole, as a room of the game would hold it.
const char* const kTorch = R"(
  {"name":"Cave","id":"cave"},
  {"name":"Final","parts":{"contactArea":{"size":[4,4]}}},
  {"name":"Smoke","id":"smoke","active":false},
  {"name":"Hand","id":"hand"},
  {"name":"Lit","id":"lit","parts":{"sprite":{}},"scripts":[{"kind":"FramesAnimator","enabled":false}]},
  {"name":"Torch","id":"torch","parts":{"sprite":{},"clickArea":{"size":[6,6]}},
   "scripts":[{"kind":"Torch","settings":{"returnTarget":"cave","finalFrameAnimator":"lit","smoke":"smoke",
     "_dragHandIcon":"hand","_smokeDeadSound":"sounds/puff.wav","toEnable":["lit",null]}}],
   "children":[{"name":"Flame","parts":{"contactArea":{}},
     "scripts":[{"kind":"TorchHitCollider","settings":{"_torch":"torch"}}]}]})";

// The lamp is its own button: its toggles name the object that carries the script. OnButtons names
// the lit look, the second child, and not the lamp itself. The fault test cuts the TabletButton
// entry out of this text by an exact search, so its spelling and spacing matter.
const char* const kTablet = R"(
  {"name":"Door","id":"door"},
  {"name":"Reset","id":"reset"},
  {"name":"Tablet","scripts":[{"kind":"TabletMiniGame","settings":{"OnButtons":["lamp-lit"],
     "targetRoom":"door","resetButton":"reset"}}],
   "children":[{"name":"Lamp","id":"lamp","parts":{"clickArea":{}},
     "scripts":[{"kind":"TabletButton","settings":{"toggles":["lamp"]}}],
     "children":[{"name":"Dark"},{"name":"Lit","id":"lamp-lit","active":false,"parts":{"sprite":{}},
       "scripts":[{"kind":"FramesAnimator","enabled":false}]}]}]})";

// Guards against false alarms: a check that grows too strict shows up here as a fault on a puzzle
// that is in order.
TEST_F(MinigamesSceneDataTest, WholePuzzlesLoadWithoutFaults) {
    const std::string puzzles[] = {
        kTorch,
        kTablet,
        R"({"name":"Ropes","children":[{"name":"H","id":"h"},{"name":"V","id":"v"},
            {"name":"Knot","scripts":[{"kind":"KnotRope","settings":{"horizontal":"h","vertical":"v"}}],
             "children":[{"name":"Grip","parts":{"clickArea":{}},"scripts":[{"kind":"KnotRopePart"}]}]}]})",
        R"({"name":"Gem","id":"gem"},{"name":"Set","id":"set","active":false},{"name":"Bridge","id":"bridge"},
           {"name":"Stone","parts":{"clickArea":{}},"scripts":[{"kind":"RainbowStone","settings":{
             "itemStoneGems":[{"ItemGem":"gem","StoneGem":"set"}],"rainbowBridge":"bridge"}}]})",
        R"({"name":"Shelf","scripts":[{"kind":"Library","settings":{"targetBooks":["book"]}}],
            "children":[{"name":"Book","id":"book","parts":{"clickArea":{}},
              "scripts":[{"kind":"ToggleObjectsOnClick","settings":{"toDisable":["book"]}}]}]})",
        R"({"name":"Heart","id":"heart"},{"name":"Shore","id":"shore"},{"name":"Under","scripts":[{"kind":"NoAir",
             "settings":{"underWaterHeart":"heart","returnTo":"shore","airTime":4}}]})",
        R"({"name":"M","id":"m"},{"name":"Hole","scripts":[{"kind":"MouseHole","settings":{
             "inHoleGem":["m","m","m","m"],"outHoleGem":["m","m","m","m"],"topMirror":"m"}}]})",
        R"({"name":"Drum","parts":{"sprite":{},"clickArea":{}},"scripts":[{"kind":"Drum"}]})",
    };
    for (const std::string& text : puzzles) {
        // Each puzzle gets a scene of its own, so that objects of one text cannot satisfy or
        // disturb the references of the next.
        Scene scene(engine_, "Game");
        EXPECT_THAT(build(text, scene), IsEmpty()) << text;
    }
    // The torch is built again because the loop's scenes ended with their rounds, and the
    // references looked at below need a scene that is still alive. The assertion stops the test
    // before the unchecked pointers are followed.
    Scene scene(engine_, "Game");
    ASSERT_THAT(build(kTorch, scene), IsEmpty());
    const Torch& torch = *scene.findByPath("Torch")->getScript<Torch>();
    // Smoke starts inactive in the text, so this also shows that a reference by id reaches an
    // object that is switched off.
    EXPECT_EQ(torch.smoke.get(), scene.findByPath("Smoke"));
    EXPECT_FALSE(torch.finalFrameAnimator->isEnabled()) << "the lighting waits switched off";
    EXPECT_EQ(torch._smokeDeadSound->name, "sounds/puff.wav");
    // The null entry keeps its place in the list: ["lit", null] gives two entries, of which the
    // second is empty. The size is asserted first because the next line indexes into it.
    ASSERT_EQ(torch.toEnable.size(), 2u);
    EXPECT_FALSE(torch.toEnable[1]) << "a missing entry of the torch's lists is allowed";
}

// Each row breaks one rule of one puzzle and names the place and the words that the fault must
// carry. The rows made from kTorch and kTablet are cut from the whole texts, so that nothing but
// the removed piece is wrong with them.
TEST_F(MinigamesSceneDataTest, WhatAPuzzleNeedsIsCheckedBeforePlay) {
    struct Case {
        const char* what;
        std::string objects;
        std::string setting;  // the place the fault names
        const char* message;
    };
    // Leaves the Flame with an empty scripts list, which is still valid JSON. If the wording of
    // kTorch changes and the search finds nothing, replace throws on the position instead of
    // letting the row run on an unchanged text.
    const std::string torchNoCollider = [] {
        std::string t = kTorch;
        const std::string collider = R"({"kind":"TorchHitCollider","settings":{"_torch":"torch"}})";
        t.replace(t.find(collider), collider.size(), "");
        return t;
    }();
    // The 27 characters are the length of the searched text, with its trailing comma, so the
    // object stays valid JSON. The search passes over Final, whose contact area has a size, and
    // hits the Flame's empty one.
    const std::string colliderNoArea = [] {
        std::string t = kTorch;
        t.replace(t.find(R"("parts":{"contactArea":{}},)"), 27, "");
        return t;
    }();
    // Without the enabled setting the animator loads switched on, which is the state the check has
    // to refuse for the target's lighting.
    const std::string torchAlreadyLit = [] {
        std::string t = kTorch;
        const std::string off = R"("kind":"FramesAnimator","enabled":false)";
        t.replace(t.find(off), off.size(), R"("kind":"FramesAnimator")");
        return t;
    }();
    const Case cases[] = {
        {"a torch without its contact-area collider", torchNoCollider, "Torch", "TorchHitCollider"},
        {"a target whose lighting plays from the start", torchAlreadyLit, "finalFrameAnimator", "switched off"},
        {"a tablet button that cannot be pressed",
         R"({"name":"Lamp","id":"lamp","scripts":[{"kind":"TabletButton","settings":{"toggles":["lamp"]}}],
             "children":[{"name":"Dark"},{"name":"Lit"}]})",
         "Lamp", "needs a click area"},
        {"the collider without a contact area", colliderNoArea, "Flame", "needs a contact area"},
        {"a tablet button that names no lamps",
         R"({"name":"Button","parts":{"clickArea":{}},"scripts":[{"kind":"TabletButton","settings":{"toggles":[]}}]})",
         "toggles", "names no lamps"},
        {"a lamp without its two looks",
         R"({"name":"Lamp","id":"lamp","scripts":[{"kind":"TabletButton","settings":{"toggles":["lamp"]}}],"children":[{"name":"Dark"}]})",
         "toggles", "two children"},
        {"a lamp that no button flips", [] {
             // The lamp keeps its two looks and stays listed in OnButtons; only the script that
             // could flip it goes. The fault is therefore expected at the tablet's list and not at
             // a button's toggles.
             std::string t = kTablet;
             const std::string button = R"({"kind":"TabletButton","settings":{"toggles":["lamp"]}})";
             t.replace(t.find(button), button.size(), "");
             return t;
         }(), "OnButtons", "no object with a TabletButton"},
        {"a tablet without lamps",
         R"({"name":"R","id":"r"},{"name":"Tablet","scripts":[{"kind":"TabletMiniGame","settings":{"targetRoom":"r","resetButton":"r"}}]})",
         "OnButtons", "at least one lamp"},
        {"a gem pair without its gem item",
         R"({"name":"Set","id":"set"},{"name":"Stone","parts":{"clickArea":{}},"scripts":[{"kind":"RainbowStone","settings":{
             "itemStoneGems":[{"StoneGem":"set"}],"rainbowBridge":"set"}}]})",
         "ItemGem", ""},
        {"a stone without gems",
         R"({"name":"B","id":"b"},{"name":"Stone","parts":{"clickArea":{}},"scripts":[{"kind":"RainbowStone","settings":{"rainbowBridge":"b"}}]})",
         "itemStoneGems", "at least one gem"},
        {"a rope without parts",
         R"({"name":"H","id":"h"},{"name":"Knot","scripts":[{"kind":"KnotRope","settings":{"horizontal":"h","vertical":"h"}}]})",
         "Knot", "no part to grab"},
        {"a mouse hole of three slots",
         R"({"name":"M","id":"m"},{"name":"Hole","scripts":[{"kind":"MouseHole","settings":{
             "inHoleGem":["m","m","m"],"outHoleGem":["m","m","m","m"],"topMirror":"m"}}]})",
         "inHoleGem", "four gem slots"},
        {"a library without target books",
         R"({"name":"Shelf","scripts":[{"kind":"Library"}]})", "targetBooks", "at least one target book"},
        {"a library list with an empty entry",
         R"({"name":"Book","id":"book"},{"name":"Shelf","scripts":[{"kind":"Library","settings":{"targetBooks":["book"],"inBooks":[null]}}]})",
         "inBooks", "names no object"},
        {"a library whose slide runs backwards in time",
         R"({"name":"Book","id":"book"},{"name":"Shelf","scripts":[{"kind":"Library","settings":{"targetBooks":["book"],"_slideTime":-1}}]})",
         "_slideTime", "must not be negative"},
        {"a shelf whose books have no toggles on its children",
         R"({"name":"Book","id":"book","scripts":[{"kind":"ToggleObjectsOnClick","settings":{"toDisable":["book"]}}]},
            {"name":"Shelf","scripts":[{"kind":"Library","settings":{"targetBooks":["book"]}}]})",
         "Shelf", "direct children carries a ToggleObjectsOnClick"},
        {"an air limit counting backwards",
         R"({"name":"H","id":"h"},{"name":"Under","scripts":[{"kind":"NoAir","settings":{"underWaterHeart":"h","returnTo":"h","airTime":-1}}]})",
         "airTime", "0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(engine_, "Game");
        const auto faults = build(c.objects, scene);
        // One fault may bring another (a collider without its area leaves the
        // torch with none); the one named must be among them.
        EXPECT_THAT(faults, Contains(AllOf(HasSubstr("scenes/Game.json"), HasSubstr(c.setting), HasSubstr(c.message))));
        // The upper limit keeps the rows honest: a text that is broken in further ways would bring
        // more faults and fail here, even with the expected one among them.
        EXPECT_LE(faults.size(), 2u) << ::testing::PrintToString(faults);
    }
}

}  // namespace
}  // namespace vostrel
