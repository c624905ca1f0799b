// Doors, the back button, the menu button with the back key, and the plain
// menu button, over the spine's scene with four rooms.
#include <gtest/gtest.h>

#include <functional>

#include "core/state_saver.h"
#include "rooms/hint_room_passage.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/navigation_return_to_menu.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

// Kitchen (menu button) has the doors HallDoor (glides to Hall) and
// CellarDoor (jumps to Cellar, needs the key and uses it up). Hall (menu
// button) leads back to Kitchen by a glide, Cellar (back button) by a jump;
// Hints (back button) names Cellar, which the back button must ignore. The
// three buttons ride on the camera rig.
constexpr Vec3 kCellarAt{0, -200, 0};
constexpr Vec3 kHintsAt{400, 0, 0};

// Fixture for the tests below. It extends the spine scene, waits out the first save and empties
// the records, so a test sees just what its own actions cause. Its helpers are public because the
// free function selectKey and the lambdas in the door cases call them from outside the class.
class NavigationTest : public SpineTest {
public:
    void SetUp() override {
        loadSpine([](Scene& s) {
            SceneObject& rooms = *s.findByPath("Rooms");
            SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
            SceneObject& hall = *s.findByPath("Rooms/Hall");
            Room& cellar = addRoom(s, rooms, "Cellar", kCellarAt);
            cellar.ReturnTo = ref(&kitchen);
            cellar.Instant = true;
            // A room with this flag set offers the back button in place of the menu button when it
            // becomes current.
            cellar._isCogButtonHidden = true;
            Room& hints = addRoom(s, rooms, "Hints", kHintsAt);
            hints.ReturnTo = ref(&cellar.object());
            hints._isCogButtonHidden = true;

            auto& hallDoor = clickable(s, "HallDoor", &kitchen, {-30, 10, 0}).addScript<MoveToRoomOnClick>();
            hallDoor.targetRoom = ref(&hall);
            hallDoor.sound = testClip("door");
            SceneObject& mat = s.createObject("Mat", &kitchen);
            // The null entry makes each tap on this door walk a list with a hole in it. The mat
            // going inactive is how the tests see that the door's toggles ran.
            hallDoor.toDisable = {ref(&mat), nullptr};

            auto& cellarDoor = clickable(s, "CellarDoor", &kitchen, {-10, 10, 0}).addScript<MoveToRoomOnClick>();
            cellarDoor.targetRoom = ref(&cellar.object());
            cellarDoor.instant = true;
            cellarDoor.withItem = ref(s.findByPath("Bar/KeyItem"));
            // The key is both the item the door asks for and an object it switches off, so going
            // through uses it up.
            cellarDoor.toDisable = {ref(s.findByPath("Bar/KeyItem"))};

            SceneObject& rig = *s.findByPath("CameraRig");
            clickable(s, "Back", &rig, {-60, 30, 0}).addScript<BackButton>().hintsRoom = refTo(&hints);
            clickable(s, "Cog", &rig, {60, 30, 0}).addScript<ReturnToMenu>();
            clickable(s, "ToMenu", &rig, {60, -30, 0}).addScript<BackButtonToMenu>();
        });
        runFor(3.1);  // past the first, complete save
        clearRecords();
    }
    // Forgets what was written, reported and played so far. A save request still pending stays
    // pending, so saveRequested can be true straight after this call.
    void clearRecords() {
        writes().clearWrites();
        analytics().clear();
        sounds().played.clear();
    }
    // Puts the camera in a room without leaving traces: the step lets the save that the jump
    // requests be written before the records are emptied. Movement must be enabled, because a
    // locked camera ignores the jump.
    void jumpTo(const std::string& room) {
        camera().MoveToRoomImmediately(find("Rooms/" + room));
        step();
        clearRecords();
    }
    Vec3 rigIn(Vec3 room) { return room + CameraManager::PixelPerfectDelta; }
    Vec3 rig() { return at("CameraRig").position(); }
    std::string currentRoom() { return camera().CurrentRoomName(); }
    // A request may already have been carried out by the time a test looks, which clears the flag,
    // so a finished write counts as well as a pending one.
    bool saveRequested() {
        return writes().written.count("SaveState") > 0 || StateSaver::SaveNeeded(engine());
    }
    // Also checks that picture and click area agree, so a button can be neither visible but dead
    // nor invisible but clickable.
    bool shows(const std::string& button) {
        SceneObject& b = at("CameraRig/" + button);
        EXPECT_EQ(b.sprite()->visible, b.clickArea()->enabled) << button;
        return b.sprite()->visible;
    }
};

// --- doors ---------------------------------------------------------------------

TEST_F(NavigationTest, ADoorGlidesToItsRoomAndReportsTheClick) {
    tap(at("Rooms/Kitchen/HallDoor"));
    EXPECT_FALSE(camera().IsMovementEnabled()) << "the glide is under way";
    // The toggles run with the tap, not at the end of the glide.
    EXPECT_FALSE(at("Rooms/Kitchen/Mat").activeSelf());
    EXPECT_EQ(sounds().names(), std::vector<std::string>{"door"});
    EXPECT_EQ(events(), std::vector<std::string>{"Game:Click:Kitchen-HallDoor"});
    EXPECT_TRUE(saveRequested());
    runFor(2.1);
    EXPECT_EQ(rig(), rigIn(kHallAt));
    EXPECT_EQ(currentRoom(), "Hall");
}

TEST_F(NavigationTest, ATapOnADoorDuringAGlideStillTogglesButDoesNotMove) {
    tap(at("Rooms/Kitchen/HallDoor"));
    at("Rooms/Kitchen/Mat").setActive(true);
    clearRecords();
    // The cellar door needs the key selected. Without it the tap would be ignored for that reason,
    // and the test would say nothing about the glide.
    give({"KeyItem"});
    bar().Selected = ref(&at("Bar/KeyItem"));
    clearRecords();
    tap(at("Rooms/Kitchen/CellarDoor"));  // still in view: the rig has barely left
    EXPECT_FALSE(at("Bar/KeyItem").activeSelf()) << "the door's toggles ran";
    EXPECT_EQ(events(), std::vector<std::string>{"Game:Click:Kitchen-CellarDoor-with-KeyItem"});
    // The toggles changed the scene, so a save is due even though the camera did not take the
    // second move.
    EXPECT_TRUE(StateSaver::SaveNeeded(engine()));
    runFor(2.1);
    EXPECT_EQ(currentRoom(), "Hall") << "the jump was dropped during the glide";
}

// One tap on a door: arrange prepares the loaded scene, then door is tapped and reaches names the
// room the camera must end up in.
struct DoorCase {
    const char* name;
    std::function<void(NavigationTest&)> arrange;
    const char* door;
    const char* reaches;  // "" when the tap is ignored
};

class DoorSelection : public NavigationTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorSelection, ADoorOpensOnlyForTheItemItNeeds) {
    GetParam().arrange(*this);
    const Vec3 before = rig();
    tap(at(std::string("Rooms/Kitchen/") + GetParam().door));
    // Long enough for a glide to finish, so a rig that has not moved by then shows that the tap
    // was ignored.
    runFor(2.1);
    // Tests the first character: an empty string starts with the terminating zero and takes the
    // else branch.
    if (*GetParam().reaches) {
        EXPECT_EQ(currentRoom(), GetParam().reaches);
    } else {
        EXPECT_EQ(rig(), before);
        EXPECT_TRUE(events().empty());
        EXPECT_TRUE(sounds().played.empty());
    }
}

// Selects the key as a player would have it, then clears the records so that receiving it does not
// count as a result of the tap.
void selectKey(NavigationTest& t) {
    t.give({"KeyItem"});
    t.bar().Selected = ref(&t.at("Bar/KeyItem"));
    t.clearRecords();
}

// The selection must match the door's need exactly: a plain door refuses a tap made with an item
// selected, just as the cellar door refuses one made with nothing or with the wrong item.
INSTANTIATE_TEST_SUITE_P(
    Navigation, DoorSelection,
    ::testing::Values(
        DoorCase{"plainDoorNothingSelected", [](NavigationTest&) {}, "HallDoor", "Hall"},
        DoorCase{"plainDoorItemSelected", selectKey, "HallDoor", ""},
        DoorCase{"lockedDoorNothingSelected", [](NavigationTest&) {}, "CellarDoor", ""},
        DoorCase{"lockedDoorKeySelected", selectKey, "CellarDoor", "Cellar"},
        DoorCase{"lockedDoorOtherSelected",
                 [](NavigationTest& t) {
                     t.give({"OilItem"});
                     t.bar().Selected = ref(&t.at("Bar/OilItem"));
                     t.clearRecords();
                 },
                 "CellarDoor", ""},
        DoorCase{"lockedDoorKeyDestroyed",
                 [](NavigationTest& t) {
                     // With the key destroyed and nothing selected, the door must stay shut and
                     // not pass for one that needs no item.
                     t.at("Bar/KeyItem").destroy();
                     t.step();
                     t.clearRecords();
                 },
                 "CellarDoor", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, ADoorWhoseRoomIsGoneSaysSoAndStillToggles) {
    at("Rooms/Hall").destroy();
    step();
    tap(at("Rooms/Kitchen/HallDoor"));
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_FALSE(at("Rooms/Kitchen/Mat").activeSelf());
    // Exactly one error is expected, and it must lead to the faulty door by its path and to the
    // field that has no target.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Rooms:Kitchen:HallDoor"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("targetRoom"), std::string::npos) << errors[0];
}

// --- the buttons' visibility ----------------------------------------------------

struct VisibilityCase {
    const char* name;
    // Runs after the camera has arrived in each of the two rooms, since a lock set earlier would
    // stop the jump there.
    std::function<void(CameraManager&)> lock;
    bool back, cog;  // in the cellar (back button) and in the hall (menu button)
};

class ButtonVisibility : public NavigationTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(ButtonVisibility, ButtonsHideOnlyBehindTheHourglass) {
    jumpTo("Cellar");
    GetParam().lock(camera());
    step();
    EXPECT_EQ(shows("Back"), GetParam().back);
    EXPECT_FALSE(shows("Cog"));

    // Undoes the lock of the first half, otherwise the jump to the hall would be ignored. A raised
    // hourglass flag outlasts both this call and the jump.
    camera().EnableMovement();
    jumpTo("Hall");
    GetParam().lock(camera());
    step();
    EXPECT_FALSE(shows("Back"));
    EXPECT_EQ(shows("Cog"), GetParam().cog);
}

// Hiding takes both a locked camera and the hourglass flag. Locked without the flag, or released
// with the flag still up, the room's button shows.
INSTANTIATE_TEST_SUITE_P(
    Navigation, ButtonVisibility,
    ::testing::Values(
        VisibilityCase{"free", [](CameraManager&) {}, true, true},
        VisibilityCase{"lockedWithoutHourglass", [](CameraManager& c) { c.DisableMovement(false); }, true, true},
        VisibilityCase{"lockedWithHourglass", [](CameraManager& c) { c.DisableMovement(true); }, false, false},
        VisibilityCase{"releasedWithStaleHourglass",
                       [](CameraManager& c) {
                           c.DisableMovement(true);
                           c.EnableMovement();
                       },
                       true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, AHiddenButtonCannotBeTapped) {
    jumpTo("Cellar");
    camera().DisableMovement(true);
    // The button needs a frame to notice the lock and hide before it is tapped.
    step();
    tap(at("CameraRig/Back"));
    camera().EnableMovement();
    // A frame with the camera free again would bring out a tap that had been held back instead of
    // dropped.
    step();
    EXPECT_EQ(currentRoom(), "Cellar");
}

// --- the back button -----------------------------------------------------------

TEST_F(NavigationTest, TheBackButtonReturnsByTheRoomsWay) {
    jumpTo("Cellar");
    tap(at("CameraRig/Back"));
    EXPECT_EQ(currentRoom(), "Kitchen") << "the cellar's way back is a jump";
    EXPECT_EQ(rig(), rigIn({0, 0, 0}));
    EXPECT_TRUE(events().empty());

    Room& hall = *at("Rooms/Hall").getScript<Room>();
    // Must be set before the jump, because the room picks its button on becoming current. The
    // hall's Instant is left alone, so its way back is a glide.
    hall._isCogButtonHidden = true;
    jumpTo("Hall");
    tap(at("CameraRig/Back"));
    EXPECT_FALSE(camera().IsMovementEnabled()) << "the hall's way back is a glide";
    runFor(2.1);
    EXPECT_EQ(currentRoom(), "Kitchen");
}

TEST_F(NavigationTest, TheBackButtonDoesNothingWithoutAWayBack) {
    // The kitchen names no room to return to. Hiding its menu button brings up the back button, so
    // there is something to tap.
    at("Rooms/Kitchen").getScript<Room>()->_isCogButtonHidden = true;
    jumpTo("Kitchen");
    tap(at("CameraRig/Back"));
    EXPECT_EQ(currentRoom(), "Kitchen");
    // The save requested by the jump was written inside jumpTo, so a request seen here could come
    // just from the tap.
    EXPECT_FALSE(saveRequested());
}

TEST_F(NavigationTest, TheBackButtonLeavesTheHintRoomThroughTheHintSystem) {
    int returns = 0;
    // The counter takes the place of the real return, so nothing moves the camera and it must
    // still be in the hint room afterwards.
    hintRoomPassage(engine()).Return = [&] { ++returns; };
    jumpTo("Hints");
    tap(at("CameraRig/Back"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(currentRoom(), "Hints") << "the hint room's own way back is not taken";
}

TEST_F(NavigationTest, WithNoRoomAndNoHintRoomTheBackButtonCallsTheHintSystem) {
    int returns = 0;
    hintRoomPassage(engine()).Return = [&] { ++returns; };
    BackButton& back = *at("CameraRig/Back").getScript<BackButton>();
    back.hintsRoom = nullptr;
    // No room has offered the back button yet, so the test switches it on by hand and gives it a
    // frame to appear.
    back.SetEnabled(true);
    step();
    tap(at("CameraRig/Back"));
    EXPECT_EQ(returns, 1);
}

// --- the menu button and the back key --------------------------------------------

TEST_F(NavigationTest, TheBackKeyFollowsTheRoomsWayBackWhileTheMenuButtonShows) {
    jumpTo("Hall");
    pressBack();
    EXPECT_FALSE(camera().IsMovementEnabled()) << "a glide";
    runFor(2.1);
    EXPECT_EQ(currentRoom(), "Kitchen");
    EXPECT_EQ(engine().activeSceneName(), "Game");

    Room& hall = *at("Rooms/Hall").getScript<Room>();
    // Changed after loading, so the press must read the flag at that moment to turn the glide into
    // a jump.
    hall.Instant = true;
    jumpTo("Hall");
    pressBack();
    EXPECT_EQ(currentRoom(), "Kitchen") << "a jump";
}

TEST_F(NavigationTest, TheBackKeyDoesNothingWhereTheBackButtonShows) {
    jumpTo("Cellar");
    pressBack();
    // A change of scene takes effect a frame after it is asked for, so the step would reveal a
    // wrong exit to the menu.
    step();
    EXPECT_EQ(currentRoom(), "Cellar");
    EXPECT_EQ(engine().activeSceneName(), "Game");
}

TEST_F(NavigationTest, TheBackKeyDoesNothingBehindTheHourglass) {
    jumpTo("Hall");
    camera().DisableMovement(true);
    pressBack();
    camera().EnableMovement();
    step();
    EXPECT_EQ(currentRoom(), "Hall");
}

TEST_F(NavigationTest, LeavingForTheMenuSavesAndReports) {
    at("Rooms/Kitchen/Mat").setActive(false);
    jumpTo("Kitchen");  // no way back from here
    // The jump's save has stored the mat as inactive. Switching it back on gives the save on
    // leaving a difference to write, which the check below looks for.
    at("Rooms/Kitchen/Mat").setActive(true);
    pressBack();
    EXPECT_EQ(events(), std::vector<std::string>{"Game:BackToMenu"});
    EXPECT_EQ(writes().written.count("SaveState:Rooms:Kitchen:Mat"), 1u)
        << "the save runs after the frame that asked for the menu";
    step();
    EXPECT_EQ(engine().activeSceneName(), "Menu");

    switchTo("Game");
    clearRecords();
    // The menu button must report the same event as the back key. No further step is needed, as
    // the scene has changed by the time tap returns.
    tap(at("CameraRig/Cog"));
    EXPECT_EQ(events(), std::vector<std::string>{"Game:BackToMenu"});
    EXPECT_EQ(engine().activeSceneName(), "Menu");
}

TEST_F(NavigationTest, ThePlainMenuButtonNeitherSavesNorReports) {
    // Leaves a change that no save has stored yet. Had the button saved on its way out, the mat's
    // key would be among the writes.
    at("Rooms/Kitchen/Mat").setActive(false);
    tap(at("CameraRig/ToMenu"));
    EXPECT_EQ(engine().activeSceneName(), "Menu");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(writes().written.count("SaveState:Rooms:Kitchen:Mat"), 0u);
}

}  // namespace
}  // namespace vostrel::spine_test
