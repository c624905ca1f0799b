// Click toggles: guards, list order, sound, event, save request and coins.
#include <gtest/gtest.h>

#include <functional>

#include "core/state_saver.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

// Kitchen/Drawer toggles itself off and Kitchen/DrawerOpen on; Kitchen/Shelf
// holds Kitchen/Shelf/Lamp, the object some cases demand to be active.
class ToggleTest : public SpineTest {
public:
    // Runs before each test and each guard case, so every one starts with a fresh scene and a
    // drawer whose toggle has no required item and no condition set.
    void SetUp() override {
        loadSpine([](Scene& s) {
            SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
            SceneObject& drawer = clickable(s, "Drawer", &kitchen, {-30, 10, 0});
            SceneObject& open = s.createObject("DrawerOpen", &kitchen);
            open.setActive(false);
            SceneObject& shelf = s.createObject("Shelf", &kitchen);
            s.createObject("Lamp", &shelf);
            auto& toggle = drawer.addScript<ToggleObjectsOnClick>();
            toggle.toDisable = {ref(&drawer)};
            toggle.toEnable = {ref(&open)};
            toggle.sound = testClip("drawer");
        });
        runFor(3.1);  // past the first, complete save
        // The recorders are emptied only after that save has run: a SaveState write left over from
        // it would make saveRequested() true before any click.
        writes().clearWrites();
        analytics().clear();
        sounds().played.clear();
    }
    ToggleObjectsOnClick& toggle() { return *at("Rooms/Kitchen/Drawer").getScript<ToggleObjectsOnClick>(); }
    // Sets the selection directly instead of tapping the item. The item must be a child of Bar,
    // and give() switches it on and runs a frame first. The recorders are then emptied, so the
    // exact lists compared later hold only what the tap causes.
    void select(const std::string& item) {
        give({item});
        bar().Selected = ref(&at("Bar/" + item));
        sounds().played.clear();
        analytics().clear();
        writes().clearWrites();
    }
    // A request counts whether it is still pending or was already written out during the frames of
    // the tap; checking only one of the two could miss it.
    bool saveRequested() {
        return writes().written.count("SaveState") > 0 || StateSaver::SaveNeeded(engine());
    }
};

// One row of the guard table. `arrange` changes the scene after SetUp and before the tap; `event`
// is not read when `works` is false.
struct GuardCase {
    const char* name;
    std::function<void(ToggleTest&)> arrange;
    bool works;
    const char* event;  // on success
};

class ToggleGuards : public ToggleTest, public ::testing::WithParamInterface<GuardCase> {};

// A refused click must leave no trace at all, so the failing branch checks the sound, the event
// and the save request as well as both objects.
TEST_P(ToggleGuards, AClickWorksOnlyWhenEveryGuardPasses) {
    GetParam().arrange(*this);
    tap(at("Rooms/Kitchen/Drawer"));
    if (GetParam().works) {
        EXPECT_FALSE(at("Rooms/Kitchen/Drawer").activeSelf());
        EXPECT_TRUE(at("Rooms/Kitchen/DrawerOpen").activeSelf());
        EXPECT_EQ(sounds().names(), std::vector<std::string>{"drawer"});
        EXPECT_EQ(events(), std::vector<std::string>{GetParam().event});
        EXPECT_TRUE(saveRequested());
    } else {
        EXPECT_TRUE(at("Rooms/Kitchen/Drawer").activeSelf());
        EXPECT_FALSE(at("Rooms/Kitchen/DrawerOpen").activeSelf());
        EXPECT_TRUE(sounds().played.empty());
        EXPECT_TRUE(events().empty());
        EXPECT_FALSE(saveRequested());
    }
}

// Only sets the requirement; the key item stays off and unselected until a case calls select().
void needKey(ToggleTest& t) { t.at("Rooms/Kitchen/Drawer").getScript<ToggleObjectsOnClick>()->withItem = ref(&t.at("Bar/KeyItem")); }
// The lamp starts active under an active shelf, so this condition passes until a case breaks it.
void needLamp(ToggleTest& t) {
    t.at("Rooms/Kitchen/Drawer").getScript<ToggleObjectsOnClick>()->activeObjectCondition =
        ref(&t.at("Rooms/Kitchen/Shelf/Lamp"));
}

// A destroyed required item still refuses the click, while a destroyed selected item counts as
// nothing selected. The shelf case leaves the lamp's own flag on, so the condition must look at
// its parents too. A required item adds its name to the event, as in Kitchen-Drawer-with-KeyItem.
INSTANTIATE_TEST_SUITE_P(
    Toggle, ToggleGuards,
    ::testing::Values(
        GuardCase{"nothingNeededNothingSelected", [](ToggleTest&) {}, true, "Game:Click:Kitchen-Drawer"},
        GuardCase{"nothingNeededButSelected", [](ToggleTest& t) { t.select("OilItem"); }, false, ""},
        GuardCase{"itemNeededNothingSelected", needKey, false, ""},
        GuardCase{"itemNeededOtherSelected",
                  [](ToggleTest& t) { needKey(t); t.select("OilItem"); }, false, ""},
        GuardCase{"itemNeededAndSelected",
                  [](ToggleTest& t) { needKey(t); t.select("KeyItem"); }, true,
                  "Game:Click:Kitchen-Drawer-with-KeyItem"},
        GuardCase{"destroyedItemNeeded",
                  [](ToggleTest& t) { needKey(t); t.at("Bar/KeyItem").destroy(); }, false, ""},
        GuardCase{"cameraLocked", [](ToggleTest& t) { t.camera().DisableMovement(false); }, false, ""},
        GuardCase{"cameraGliding",
                  [](ToggleTest& t) { t.camera().MoveToRoom(t.find("Rooms/Hall")); t.step(); }, false, ""},
        GuardCase{"conditionActive", needLamp, true, "Game:Click:Kitchen-Drawer"},
        GuardCase{"conditionUnderInactiveParent",
                  [](ToggleTest& t) { needLamp(t); t.at("Rooms/Kitchen/Shelf").setActive(false); }, false, ""},
        GuardCase{"conditionDestroyed",
                  [](ToggleTest& t) { needLamp(t); t.at("Rooms/Kitchen/Shelf/Lamp").destroy(); }, false, ""},
        GuardCase{"selectedItemDestroyed",
                  [](ToggleTest& t) { t.select("OilItem"); t.at("Bar/OilItem").destroy(); t.step(); t.sounds().played.clear(); }, true,
                  "Game:Click:Kitchen-Drawer"}),
    [](const auto& info) { return std::string(info.param.name); });

// One tap gives a count of 3, one call for each service, even with sendEvent off.
TEST_F(ToggleTest, TheEventFansOutToEveryServiceWhateverSendEventSays) {
    toggle().sendEvent = false;
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_EQ(analytics().count("Game:Click:Kitchen-Drawer"), 3);
}

// DrawerOpen is in both lists and starts active. It ends active only because enabling runs last;
// the other order would leave it off.
TEST_F(ToggleTest, DeactivationsComeFirstAndEmptyEntriesAreSkipped) {
    SceneObject& open = at("Rooms/Kitchen/DrawerOpen");
    open.setActive(true);
    // The null stands first, so the drawer is reached only if an empty entry is skipped rather
    // than ending the loop.
    toggle().toDisable = {nullptr, ref(&at("Rooms/Kitchen/Drawer")), ref(&open)};
    toggle().toEnable = {ref(&open), nullptr};
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_TRUE(open.activeSelf());
    EXPECT_FALSE(at("Rooms/Kitchen/Drawer").activeSelf());
    EXPECT_TRUE(errors.empty());
}

// Switching the key off through toDisable also clears the selection. Its off sound comes before
// the drawer's, so the lists are worked through before the toggle plays its own sound.
TEST_F(ToggleTest, AnItemUsedOnALockIsUsedUpAndDeselected) {
    needKey(*this);
    toggle().toDisable.push_back(ref(&at("Bar/KeyItem")));
    select("KeyItem");
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_TRUE(at("Rooms/Kitchen/DrawerOpen").activeSelf());
    EXPECT_FALSE(at("Bar/KeyItem").activeSelf());
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(sounds().names(), (std::vector<std::string>{"KeyItem-off", "drawer"}));
}

TEST_F(ToggleTest, ACoinIsRevealedOncePerSavedState) {
    toggle().isRevealingCoin = true;
    // The store key is the object's path with colons for slashes: Rooms/Kitchen/Drawer gives
    // Coin-Rooms:Kitchen:Drawer.
    const std::string key = "Coin-Rooms:Kitchen:Drawer";
    // Each click switches the drawer off, so it has to be switched on again before it can take
    // another.
    auto tapAgain = [&] {
        at("Rooms/Kitchen/Drawer").setActive(true);
        analytics().clear();
        tap(at("Rooms/Kitchen/Drawer"));
    };

    tap(at("Rooms/Kitchen/Drawer"));  // the drawer switches itself off and still reveals
    EXPECT_EQ(store().getInt(key), 1);
    EXPECT_EQ(writes().written.count(key), 1u);
    EXPECT_EQ(events(), (std::vector<std::string>{"Game:Click:Kitchen-Drawer",
                                                  "Game:CoinRevealed:Kitchen-Drawer"}));

    tapAgain();
    // The second click still works and sends its own event; only the coin event is missing.
    EXPECT_EQ(events(), std::vector<std::string>{"Game:Click:Kitchen-Drawer"});

    // Resetting the saved state also forgets the coin, so the next click reveals it again.
    StateSaver::Reset(engine());
    tapAgain();
    EXPECT_EQ(events().back(), "Game:CoinRevealed:Kitchen-Drawer");
}

TEST_F(ToggleTest, ARevealedCoinStaysFoundAfterARestart) {
    toggle().isRevealingCoin = true;
    tap(at("Rooms/Kitchen/Drawer"));
    restart();
    switchTo("Game");
    SceneObject& drawer = at("Rooms/Kitchen/Drawer");
    ASSERT_FALSE(drawer.activeSelf()) << "the click's flags were saved";
    drawer.setActive(true);
    // The rebuilt scene comes from SetUp's builder, which does not set this flag. Without it the
    // missing coin event below would prove nothing.
    drawer.getScript<ToggleObjectsOnClick>()->isRevealingCoin = true;
    tap(drawer);
    // Three is a single click's worth, so this counts only the tap after the restart.
    EXPECT_EQ(analytics().count("Game:Click:Kitchen-Drawer"), 3);
    EXPECT_EQ(analytics().count("Game:CoinRevealed:Kitchen-Drawer"), 0);
}

}  // namespace
}  // namespace vostrel::spine_test
