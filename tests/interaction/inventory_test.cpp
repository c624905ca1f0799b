// The inventory bar and its items, through the frame loop.
#include <gtest/gtest.h>

#include "rooms/hint_room_passage.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

// Fixture for the tests below that need the bar. Both helpers take an item's bare name and look it
// up as a child of "Bar", so "OilItem" means the object at "Bar/OilItem".
class InventoryTest : public SpineTest {
protected:
    // Loads the scene anew for each test, so a test may change items, such as clearing a
    // mixResult, without affecting the next one.
    void SetUp() override { loadSpine(); }
    // Reads the local x, so the result counts from the bar's own origin: 0 is the first slot and
    // kSlot the second, wherever the bar stands in the world.
    float slotOf(const std::string& item) { return at("Bar/" + item).localPosition().x; }
    int indexOf(const std::string& item) { return at("Bar/" + item).siblingIndex(); }
};

// --- layout -----------------------------------------------------------------

struct LayoutCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> changes;  // applied one frame apart
    std::vector<std::string> row;                        // the active items, left to right
};

class BarLayoutTest : public InventoryTest, public ::testing::WithParamInterface<LayoutCase> {};

// Replays the case's changes, then checks child order and position together. In returnerGoesLast
// the oil starts at x = 0 with the lamp at kSlot; once the oil leaves and returns, the lamp stands
// at 0 and the oil at kSlot.
TEST_P(BarLayoutTest, ActiveItemsStandInARowInTheOrderTheyArrived) {
    for (const auto& [item, active] : GetParam().changes) {
        at("Bar/" + item).setActive(active);
        // Stepping after each change puts every arrival in a frame of its own, so the expected
        // order is never a tie between two items.
        step();
    }
    const auto& row = GetParam().row;
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(row[i]);
        EXPECT_EQ(indexOf(row[i]), int(i) + 1) << "the bar's first child never holds an item";
        EXPECT_FLOAT_EQ(slotOf(row[i]), kSlot * float(i));
        EXPECT_EQ(at("Bar/" + row[i]).localPosition().y, 0);
    }
    // The effect keeps child index 0, which is why the item at row position i is expected at index
    // i + 1.
    EXPECT_EQ(indexOf("Effect"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inventory, BarLayoutTest,
    ::testing::Values(
        LayoutCase{"one", {{"LampItem", true}}, {"LampItem"}},
        LayoutCase{"arrivalOrder", {{"LitLampItem", true}, {"OilItem", true}, {"LampItem", true}},
                   {"LitLampItem", "OilItem", "LampItem"}},
        LayoutCase{"gapCloses",
                   {{"OilItem", true}, {"LampItem", true}, {"LitLampItem", true}, {"LampItem", false}},
                   {"OilItem", "LitLampItem"}},
        LayoutCase{"returnerGoesLast",
                   {{"OilItem", true}, {"LampItem", true}, {"OilItem", false}, {"OilItem", true}},
                   {"LampItem", "OilItem"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- picking up -------------------------------------------------------------

TEST_F(InventoryTest, APickedUpItemFliesInFromItsSceneObjectThenShowsTheEffect) {
    // The oil is in the bar already, so the key's slot is the second one:
    // the picture flies to where the key stands after the layout.
    give({"OilItem"});
    // The oil's own arrival must leave no trace: with the effect hidden and the sounds cleared,
    // whatever is seen from here on comes from the key.
    at("Bar/Effect").setActive(false);
    sounds().played.clear();
    SceneObject& icon = at("Bar/KeyItem");
    SceneObject& flying = at("Flying");
    SceneObject& effect = at("Bar/Effect");
    // The expected landing point in world space, worked out from the layout constants instead of
    // read from the icon, so a wrongly placed icon cannot agree with itself.
    const Vec3 slot = kBarAt + Vec3{kSlot, 0, 0};

    tap(at("Rooms/Kitchen/Key"));
    EXPECT_FALSE(at("Rooms/Kitchen/Key").activeSelf());
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_EQ(sounds().names(), std::vector<std::string>{"KeyItem-on"});
    ASSERT_TRUE(flying.activeSelf());
    ASSERT_TRUE(flying.sprite()->picture);
    EXPECT_EQ(flying.sprite()->picture->name, "key.png");
    // The icon is active but not drawn during the flight: it already holds its slot in the row,
    // while the flying picture stands in for it.
    EXPECT_FALSE(icon.sprite()->visible);

    // In-quad: a quarter of the way at half the time, and shrinking.
    runFor(0.25 - 2 * kFrame);
    // The share of the horizontal way covered so far. In-quad progress is the square of the time
    // share, so half the time gives 0.5 * 0.5 = 0.25; an even speed would give 0.5 and fail the
    // tolerance of 0.05.
    const float travelled = (flying.position().x - kKeyAt.x) / (slot.x - kKeyAt.x);
    EXPECT_NEAR(travelled, 0.25f, 0.05f);
    EXPECT_LT(flying.localScale().x, 1.0f);
    EXPECT_FALSE(effect.activeSelf());

    runFor(0.2);
    EXPECT_FALSE(icon.sprite()->visible);
    EXPECT_FALSE(effect.activeSelf()) << "the effect waits for the picture to arrive";

    runFor(0.1);
    EXPECT_FALSE(flying.activeSelf());
    EXPECT_NEAR(flying.position().x, slot.x, 0.01f);
    EXPECT_NEAR(flying.position().y, slot.y, 0.01f);
    EXPECT_EQ(icon.position(), slot);
    EXPECT_TRUE(icon.sprite()->visible);
    EXPECT_TRUE(effect.activeSelf());
    // Both are children of the bar, so equal local positions mean the effect sits exactly on the
    // new icon.
    EXPECT_EQ(effect.localPosition(), icon.localPosition());
}

TEST_F(InventoryTest, ACombinedItemShowsTheEffectAtOnceWithoutAFlight) {
    give({"OilItem", "LampItem"});
    at("Bar/Effect").setActive(false);
    sounds().played.clear();

    tap(at("Bar/OilItem"));
    ASSERT_EQ(selected(), &at("Bar/OilItem"));
    // Lets the selection cooldown run out, so the second tap counts as a separate press.
    step(3);
    tap(at("Bar/LampItem"));

    EXPECT_FALSE(at("Bar/OilItem").activeSelf());
    EXPECT_FALSE(at("Bar/LampItem").activeSelf());
    EXPECT_TRUE(at("Bar/LitLampItem").activeSelf());
    EXPECT_EQ(selected(), nullptr) << "the tap's own press clears the used-up partner";
    // The order matters here: the tapped item goes first, then its selected partner, and the
    // result appears last.
    EXPECT_EQ(sounds().names(), (std::vector<std::string>{"LampItem-off", "OilItem-off", "LitLampItem-on"}));
    EXPECT_FALSE(at("Flying").activeSelf());
    EXPECT_TRUE(at("Bar/Effect").activeSelf());
    // Both ingredients have left the row, so the result moves up to the first slot, and the effect
    // is expected there at x = 0.
    EXPECT_EQ(indexOf("LitLampItem"), 1);
    EXPECT_FLOAT_EQ(at("Bar/Effect").localPosition().x, 0);
}

// Uses the same two items as the test before, tapped in the opposite order. The second tap then
// merely moves the selection to the oil.
TEST_F(InventoryTest, ACombinationIsDefinedOnTheTappedItemOnly) {
    give({"OilItem", "LampItem"});
    tap(at("Bar/LampItem"));
    step(3);
    tap(at("Bar/OilItem"));  // the oil names no partner
    EXPECT_TRUE(at("Bar/LampItem").activeSelf());
    EXPECT_TRUE(at("Bar/OilItem").activeSelf());
    EXPECT_FALSE(at("Bar/LitLampItem").activeSelf());
    EXPECT_EQ(selected(), &at("Bar/OilItem"));
}

TEST_F(InventoryTest, ACombinationWithoutAResultKeepsBothItems) {
    at("Bar/LampItem").getScript<Item>()->mixResult = nullptr;
    give({"OilItem", "LampItem"});
    tap(at("Bar/OilItem"));
    step(3);
    tap(at("Bar/LampItem"));
    EXPECT_TRUE(at("Bar/OilItem").activeSelf());
    EXPECT_TRUE(at("Bar/LampItem").activeSelf());
    // Exactly one error is expected, naming both the object, with its path joined by a colon, and
    // the empty field, so that the faulty item can be found in the content.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Bar:LampItem"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("mixResult"), std::string::npos) << errors[0];
}

TEST_F(InventoryTest, TwoQuickPickUpsMoveTheEffectToTheSecondSlot) {
    // Gives the oil a scene object to come from, so that it has a flight of its own, just as the
    // key does.
    at("Bar/OilItem").getScript<Item>()->obtainedFrom = ref(&at("Rooms/Kitchen/Key"));
    at("Bar/KeyItem").setActive(true);
    // Six frames are about 0.1 s, so the key's picture is still on its way when the oil arrives.
    step(6);
    at("Bar/OilItem").setActive(true);
    runFor(0.6);
    EXPECT_TRUE(at("Bar/Effect").activeSelf());
    EXPECT_FLOAT_EQ(at("Bar/Effect").localPosition().x, kSlot);
}

TEST_F(InventoryTest, AnItemThatComesBackShowsNoSecondEffect) {
    give({"OilItem"});
    at("Bar/Effect").setActive(false);
    // Off and on again in separate frames, so the bar sees a real departure and return. The effect
    // was hidden by hand before, so finding it active would mean the return had shown it.
    at("Bar/OilItem").setActive(false);
    step();
    at("Bar/OilItem").setActive(true);
    step();
    EXPECT_FALSE(at("Bar/Effect").activeSelf());
}

// --- selection ---------------------------------------------------------------

TEST_F(InventoryTest, TappingItemsSelectsAndDeselectsThem) {
    give({"OilItem", "KeyItem"});
    tap(at("Bar/OilItem"));
    EXPECT_EQ(selected(), &at("Bar/OilItem")) << "the selecting press does not clear it";
    EXPECT_EQ(at("Caption").textLabel()->text, "Oil");
    EXPECT_TRUE(at("Selection").activeSelf());
    EXPECT_EQ(at("Selection").position(), at("Bar/OilItem").position());

    step(3);
    tap(at("Bar/KeyItem"));
    EXPECT_EQ(selected(), &at("Bar/KeyItem"));
    step();
    EXPECT_EQ(at("Caption").textLabel()->text, "Key");
    EXPECT_EQ(at("Selection").position(), at("Bar/KeyItem").position());

    step(3);
    // A second tap on the selected item deselects it, and the caption and highlight go with it.
    tap(at("Bar/KeyItem"));
    step();
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(at("Caption").textLabel()->text, "");
    EXPECT_FALSE(at("Selection").activeSelf());
}

TEST_F(InventoryTest, APressElsewhereClearsTheSelectionOnceTheCooldownIsOver) {
    give({"OilItem"});
    const Vec2 empty = engine().worldToScreen({-60, 30, 0});
    tap(at("Bar/OilItem"));
    tapAt(empty);  // two frames after the selecting press
    EXPECT_EQ(selected(), nullptr);

    // Sends one press in exactly one frame, so successive calls land in successive frames. The tap
    // helper takes longer and would step past the cooldown that is checked here.
    auto press = [&](Vec2 pixel) {
        InputState input;
        input.pointerPressed = true;
        input.pointerPosition = pixel;
        engine().step(kFrame, input);
    };
    press(engine().worldToScreen(at("Bar/OilItem").position()));
    press(empty);  // the very next frame
    EXPECT_EQ(selected(), &at("Bar/OilItem")) << "a press during the cooldown keeps the selection";
    press(empty);
    EXPECT_EQ(selected(), nullptr);
}

// Hides the bar while the cooldown is still running. If justSelected stayed set after that, no
// later press elsewhere could clear the selection; the last tap checks this through behaviour as
// well as the flag.
TEST_F(InventoryTest, ACooldownCutShortByHidingTheBarStillEnds) {
    give({"OilItem"});
    tap(at("Bar/OilItem"));
    at("Bar").setActive(false);  // the way into the hint room
    step(3);
    at("Bar").setActive(true);
    step();
    EXPECT_FALSE(bar().justSelected);
    EXPECT_EQ(selected(), &at("Bar/OilItem")) << "the selection survives the hint room";
    tapAt(engine().worldToScreen({-60, 30, 0}));
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(InventoryTest, AHiddenBarHidesTheHighlightAndCaptionOfTheItemItKeeps) {
    give({"OilItem"});
    tap(at("Bar/OilItem"));
    step();
    ASSERT_TRUE(at("Selection").activeSelf());
    at("Bar").setActive(false);  // the way into the hint room
    step(3);
    EXPECT_FALSE(at("Selection").activeSelf()) << "no highlight round an empty place";
    EXPECT_EQ(at("Caption").textLabel()->text, "");
    EXPECT_EQ(selected(), &at("Bar/OilItem"));
    at("Bar").setActive(true);
    step();
    EXPECT_TRUE(at("Selection").activeSelf());
    EXPECT_EQ(at("Selection").position(), at("Bar/OilItem").position());
    EXPECT_EQ(at("Caption").textLabel()->text, "Oil");
}

// The cut counts characters, not bytes, and does not look at what the suffix says. Taking four
// bytes off the last name would leave one accented letter behind, and a name of four characters or
// fewer gives an empty caption.
TEST(ItemsCaption, DropsTheFourLetterSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"KeyItem", "Key"},
        {"Item", ""},
        {"Ab", ""},
        {"Kl\u00ed\u010dItem", "Kl\u00ed\u010d"},      // letters beyond ASCII before the suffix
        {"Lamp\u010c\u00c1ST", "Lamp"},                 // four characters, six bytes
    };
    for (const auto& [name, caption] : cases) EXPECT_EQ(Items::CaptionFor(name), caption) << name;
}

// --- silence -----------------------------------------------------------------

TEST_F(InventoryTest, TheHintRoomPassageIsSilent) {
    give({"OilItem", "KeyItem"});
    // Lets the key's flight finish first, so its picture and sounds cannot be mistaken for
    // something the passage caused.
    runFor(0.6);
    sounds().played.clear();
    bool goingToHints = false;
    bool backFromHints = false;
    HintRoomPassage& passage = hintRoomPassage(engine());
    passage.GoingToHints = [&] { return goingToHints; };
    passage.BackFromHints = [&] { return backFromHints; };

    // Each flag is up just for the setActive call and down again before the next frame, so the
    // items have to ask about the passage while they are being switched.
    goingToHints = true;
    at("Bar").setActive(false);
    goingToHints = false;
    step();
    backFromHints = true;
    at("Bar").setActive(true);
    backFromHints = false;
    step();

    EXPECT_TRUE(sounds().played.empty());
    EXPECT_FALSE(at("Flying").activeSelf()) << "the picked-up key does not fly in again";
    // The readers look at this test's own flags: the engine, which asks them
    // again as it ends, outlives them.
    passage.GoingToHints = nullptr;
    passage.BackFromHints = nullptr;
}

TEST_F(InventoryTest, ARestoredBarIsSilentAndStill) {
    give({"LampItem", "KeyItem"});
    runFor(0.6);
    at("Bar/Effect").setActive(false);  // the effect's own content ends it
    runFor(3.0);  // the periodic save
    // Makes sure the key really was saved; without this the restart could bring back an empty bar,
    // which would be silent for the wrong reason.
    ASSERT_EQ(store().getInt("SaveState:Bar:KeyItem"), 1);
    restart();
    switchTo("Game");
    step();

    EXPECT_TRUE(sounds().played.empty());
    EXPECT_FALSE(at("Flying").activeSelf());
    EXPECT_FALSE(at("Bar/Effect").activeSelf());
    EXPECT_TRUE(at("Bar/KeyItem").sprite()->visible);
    // The restored order is left open: one item stands at 0 and the other at kSlot, so the sum is
    // kSlot either way.
    EXPECT_FLOAT_EQ(slotOf("KeyItem") + slotOf("LampItem"), kSlot) << "a row from x = 0";
    EXPECT_EQ(selected(), nullptr);
}

}  // namespace
}  // namespace vostrel::spine_test
