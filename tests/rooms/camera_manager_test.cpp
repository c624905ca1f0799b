#include "rooms/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/state_saver.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_return_to_menu.h"
#include "rooms/room.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

void expectNear(Vec3 actual, Vec3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// CameraRig at the origin (speed 150), Saver, the two navigation buttons, and
// Rooms(Kitchen at 0, Hall at 300 offering the back button, Corridor with no Room).
class CameraTest : public GameFixture {
protected:
    // Read by loadRooms while the scene is built, so a test that wants another speed must set it
    // before loading.
    float moveSpeed = 150;

    void loadRooms() {
        loadGame([this](Scene& s) {
            addCameraRig(s, moveSpeed);
            addStateSaver(s);
            s.createObject("MenuButton").addScript<ReturnToMenu>();
            s.createObject("BackButton").addScript<BackButton>();
            SceneObject& rooms = s.createObject("Rooms");
            addRoom(s, rooms, "Kitchen", {0, 0, 0});
            addRoom(s, rooms, "Hall", {300, 0, 0})._isCogButtonHidden = true;
            s.createObject("Corridor", &rooms).setPosition({0, 300, 0});
            SceneObject& music = s.createObject("Music");
            // Starting from silence makes the fade values easy to work out: a fade towards 0.8
            // that is three quarters done stands at 0.6.
            music.addAudioSource().volume = 0;
        });
    }
    CameraManager& camera() { return *CameraManager::Instance(engine()); }
    SceneObject& room(std::string_view name) { return *find("Rooms/" + std::string(name)); }
    SceneObject& rig() { return *find("CameraRig"); }
    // The rig comes to rest at the room's position plus PixelPerfectDelta, not on the room itself,
    // so expected positions have to include that offset.
    Vec3 restingPlace(std::string_view name) { return room(name).position() + CameraManager::PixelPerfectDelta; }
    bool menuOffered() { return ReturnToMenu::Instance(engine())->selfEnabled; }
    bool backOffered() { return BackButton::Instance(engine())->selfEnabled; }
};

TEST_F(CameraTest, TheViewShowsAtLeast144UnitsOfWidth) {
    struct Case {
        int width, height;
        float sceneSize, expected;
    };
    // Half the width is 72 units, and the size is half the height: 72 * 720 / 1280 = 40.5, 72 *
    // 768 / 1024 = 54, and 72 * 1280 / 720 = 128. A scene size of 50 on 1280 x 720 already shows
    // about 178 units across and is kept.
    for (const Case& c : {Case{1280, 720, 5, 40.5f}, Case{1024, 768, 5, 54}, Case{1280, 720, 50, 50},
                          Case{720, 1280, 5, 128}}) {
        config.screen = {c.width, c.height};
        makeEngine(std::make_unique<WriteLogStore>());
        scenes_.clear();
        loadGame([&](Scene& s) {
            addCameraRig(s);
            // Set while the scene is still being built, so the camera manager finds this size when
            // it starts. The path relies on the rig being the first root and the camera its first
            // child.
            s.roots().front()->child(0)->camera()->orthographicSize = c.sceneSize;
        });
        EXPECT_FLOAT_EQ(find("CameraRig/Camera")->camera()->orthographicSize, c.expected)
            << c.width << "x" << c.height << " from " << c.sceneSize;
    }
}

// Turned mid-game, the view is fitted again within the frame, from the size
// the scene gave the camera, never from the last fit.
TEST_F(CameraTest, TurningTheScreenFitsTheViewAgainAtOnce) {
    config.screen = {720, 1280};
    makeEngine(std::make_unique<WriteLogStore>());
    loadGame([&](Scene& s) {
        addCameraRig(s);
        s.roots().front()->child(0)->camera()->orthographicSize = 40.5f;  // as the game's scene
    });
    Camera& camera = *find("CameraRig/Camera")->camera();
    EXPECT_FLOAT_EQ(camera.orthographicSize, 128);
    struct Case {
        int width, height;
        float expected;
    };
    for (const Case& c : {Case{1280, 720, 40.5f}, Case{844, 390, 40.5f}, Case{820, 1180, 103.6098f},
                          Case{720, 1280, 128}}) {
        engine().screen() = {c.width, c.height};
        step();
        EXPECT_NEAR(camera.orthographicSize, c.expected, 1e-3) << c.width << "x" << c.height;
    }
}

// Glides run at MoveSpeed whatever their direction: 300 units at 150 take 2 s.
TEST_F(CameraTest, AGlideTakesItsDistanceOverTheSpeed) {
    struct Case {
        Vec3 from;
        const char* to;
    };
    // All four starts lie 300 units from their target. The last one is diagonal, with 180 and 240
    // as the sides of a right triangle whose long side is 300, so a speed applied per axis would
    // show up as a shorter glide.
    for (const Case& c : {Case{{-300, 0, 0}, "Kitchen"}, Case{{600, 0, 0}, "Hall"},
                          Case{{0, 0, 0}, "Corridor"}, Case{{180, 240, 0}, "Kitchen"}}) {
        SCOPED_TRACE(c.to);
        scenes_.clear();
        makeEngine(std::make_unique<WriteLogStore>());
        loadRooms();
        // The start is shifted by the same offset as the resting place, which keeps the distance
        // at exactly 300 and the duration at 2 s.
        rig().setPosition(c.from + CameraManager::PixelPerfectDelta);
        if (std::string(c.to) == "Corridor") rig().setPosition(restingPlace("Corridor") + Vec3{0, -300, 0});
        const Vec3 from = rig().position();
        camera().MoveToRoom(&room(c.to));
        EXPECT_FALSE(camera().IsMovementEnabled());
        // Out-quad: three quarters of the way at half time.
        runFor(1.0);
        // At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, so about 225 of the 300 units are
        // covered. The tolerance of one unit leaves room for whole frames.
        EXPECT_NEAR(distance(from, rig().position()), 0.75f * distance(from, restingPlace(c.to)), 1.0f);
        // The checks straddle the end of the glide at 1.95 s and 2.05 s. Until it ends the room
        // name stays "Start", so code that asks for the current room during a glide gets the old
        // one.
        runFor(0.95);
        EXPECT_FALSE(camera().IsMovementEnabled()) << "still gliding";
        EXPECT_EQ(camera().CurrentRoomName(), "Start");
        runFor(0.1);
        EXPECT_TRUE(camera().IsMovementEnabled());
        expectNear(rig().position(), restingPlace(c.to));
        EXPECT_EQ(camera().CurrentRoomName(), c.to);
    }
}

TEST_F(CameraTest, DuringAGlideMovesAreDroppedAndTheSaveWaitsForItsEnd) {
    loadRooms();
    // Only this call takes effect. If either of the next two were queued or obeyed, the camera
    // would end up in the Corridor.
    camera().MoveToRoom(&room("Hall"));
    camera().MoveToRoom(&room("Corridor"));
    camera().MoveToRoomImmediately(&room("Corridor"));
    StateSaver::ForceSave(engine());
    step();
    // The forced save has had a frame to run, yet the camera's record must be absent while the
    // glide is under way, because it would hold a position between rooms.
    EXPECT_FALSE(store().hasKey("SaveSate-Camera"));

    // Step until the glide ends: in that very frame the camera is free, the
    // room is current and the save has been written.
    while (!camera().IsMovementEnabled() && engine().time() < 5) step();
    // The loop above gives up after 5 s of engine time, so a glide that never ends fails here
    // instead of hanging the run.
    EXPECT_EQ(camera().CurrentRoomName(), "Hall");
    EXPECT_EQ(store().getString("SaveSate-Camera-Room"), "Hall");
    EXPECT_FLOAT_EQ(store().getFloat("SaveSate-Camera-X"), restingPlace("Hall").x);
    EXPECT_EQ(store().getInt("SaveSate-Camera-CanMove"), 1);
    // The request made during the glide was held and then used up by this write, so nothing is
    // left pending.
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
}

TEST_F(CameraTest, AJumpMovesAtOnceAndRequestsASave) {
    loadRooms();
    // Passing true locks movement and raises the hourglass flag. That flag is still up at the end
    // of the test, as neither EnableMovement nor the jump lowers it.
    camera().DisableMovement(true);
    camera().MoveToRoomImmediately(&room("Hall"));
    EXPECT_EQ(camera().CurrentRoomName(), "Start") << "ignored while locked";

    camera().EnableMovement();
    camera().MoveToRoomImmediately(&room("Hall"));
    expectNear(rig().position(), restingPlace("Hall"));
    EXPECT_EQ(camera().ActiveRoom(), room("Hall").getScript<Room>());
    EXPECT_TRUE(camera().IsShowHourglass()) << "a jump leaves the hourglass flag alone";
    // No frame has run since the jump, so the save is still only requested and not yet written.
    EXPECT_TRUE(StateSaver::SaveNeeded(engine()));
}

TEST_F(CameraTest, TheMovementLockAndTheHourglassFlag) {
    loadRooms();
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_FALSE(camera().IsShowHourglass());

    camera().DisableMovement(true);
    EXPECT_FALSE(camera().IsMovementEnabled());
    EXPECT_TRUE(camera().IsShowHourglass());
    camera().MoveToRoom(&room("Hall"));
    step();
    // The rig is still at the origin where it was created. PixelPerfectDelta is added only by a
    // move, which is why restingPlace is not used here.
    expectNear(rig().position(), {0, 0, 0}, "no glide while locked");

    camera().EnableMovement();
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_TRUE(camera().IsShowHourglass()) << "only a glide or DisableMovement(false) clears it";

    camera().MoveToRoom(&room("Hall"));
    // The flag drops as soon as the glide is accepted, before any frame is stepped.
    EXPECT_FALSE(camera().IsShowHourglass());

    // Lets the 2 s glide finish first, so the calls below act on an idle camera.
    runFor(2.1);
    camera().DisableMovement(true);
    camera().DisableMovement(false);
    EXPECT_FALSE(camera().IsShowHourglass());
}

TEST_F(CameraTest, RoomsOfferTheirNavigationButton) {
    loadRooms();
    // Holds before any room has been entered, so the menu button is the state a freshly loaded
    // scene starts from.
    EXPECT_TRUE(menuOffered());
    EXPECT_FALSE(backOffered());

    camera().MoveToRoomImmediately(&room("Hall"));
    EXPECT_FALSE(menuOffered());
    EXPECT_TRUE(backOffered());

    camera().MoveToRoomImmediately(&room("Kitchen"));
    EXPECT_TRUE(menuOffered());
    EXPECT_FALSE(backOffered());

    // A target without a Room keeps what the last room's leaving set.
    camera().MoveToRoomImmediately(&room("Hall"));
    camera().MoveToRoomImmediately(&room("Corridor"));
    // The name comes from the object moved to, while ActiveRoom needs a Room script on it. The two
    // can therefore differ, and callers must allow for a null room.
    EXPECT_EQ(camera().ActiveRoom(), nullptr);
    EXPECT_EQ(camera().CurrentRoomName(), "Corridor");
    EXPECT_TRUE(menuOffered());
    EXPECT_FALSE(backOffered());
}

TEST_F(CameraTest, RoomsFadeTheirMusicWhenTheyBecomeCurrent) {
    loadRooms();
    // Both rooms fade this one source, so the order in which their fades start and end can be read
    // from a single volume.
    AudioSource& music = *find("Music")->audioSource();
    Room& kitchen = *room("Kitchen").getScript<Room>();
    Room& hall = *room("Hall").getScript<Room>();
    kitchen.musics = {{refTo(&music), 0.8f}};
    hall.musics = {{refTo(&music), 0.2f}};

    camera().MoveToRoomImmediately(&room("Kitchen"));
    runFor(0.5);
    EXPECT_NEAR(music.volume, 0.6f, 0.02f) << "a one-second out-quad fade, three quarters done";
    runFor(0.55);
    EXPECT_NEAR(music.volume, 0.8f, 1e-4);

    // Entering the current room again does not fade again.
    music.volume = 0.5f;
    camera().MoveToRoomImmediately(&room("Kitchen"));
    // Going to the current room again still requests a save, although its music is left alone.
    EXPECT_TRUE(StateSaver::SaveNeeded(engine()));
    runFor(1.05);
    // A repeated fade would have brought the volume to 0.8 by now.
    EXPECT_FLOAT_EQ(music.volume, 0.5f);

    // A fade still running is completed before the next room's fade begins.
    camera().MoveToRoomImmediately(&room("Hall"));
    runFor(0.3);
    camera().MoveToRoomImmediately(&room("Kitchen"));
    // No frame passes between these two jumps. Entering the Kitchen ends the Hall's fade at 0.2
    // and starts one towards 0.8, and entering the Hall again ends that one at once, so the volume
    // reads 0.8 before the new fade has moved it.
    camera().MoveToRoomImmediately(&room("Hall"));
    EXPECT_FLOAT_EQ(music.volume, 0.8f) << "the kitchen's fade jumped to its end";
    runFor(1.05);
    EXPECT_NEAR(music.volume, 0.2f, 1e-4);
}

// --- the camera record -----------------------------------------------------------

TEST_F(CameraTest, TheRecordBringsTheCameraBackToItsRoom) {
    loadRooms();
    camera().MoveToRoomImmediately(&room("Hall"));
    // The jump only asks for a save, and this frame writes it. Without the step the restart below
    // would find no record.
    step();
    EXPECT_EQ(store().getInt("SaveSate-Camera"), 1);
    EXPECT_EQ(store().getString("SaveSate-Camera-Room"), "Hall");

    // The store outlives the restart, so the second load sees the record just written. Objects and
    // scripts fetched before this point must not be used after it.
    restart();
    switchTo("Game");
    expectNear(rig().position(), restingPlace("Hall"));
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_EQ(camera().CurrentRoomName(), "Hall");
    EXPECT_EQ(camera().ActiveRoom(), room("Hall").getScript<Room>());
    EXPECT_FALSE(menuOffered()) << "the restored room is activated";
    EXPECT_TRUE(backOffered());
}

TEST_F(CameraTest, ASavedRoomThatNoObjectBearsLeavesNoRoomCurrent) {
    // The record has to be in the store before the rooms load, because the camera reads it during
    // loading.
    store().setInt("SaveSate-Camera", 1);
    store().setFloat("SaveSate-Camera-X", 12);
    store().setFloat("SaveSate-Camera-Y", -3);
    store().setFloat("SaveSate-Camera-Z", 1);
    store().setInt("SaveSate-Camera-CanMove", 1);
    store().setString("SaveSate-Camera-Room", "Attic");
    loadRooms();
    // The position is taken from the record even though the room is not found: an unknown name
    // costs the room, not the place.
    expectNear(rig().position(), {12, -3, 1});
    EXPECT_EQ(camera().CurrentRoomName(), "Start");
    EXPECT_EQ(camera().ActiveRoom(), nullptr);
}

TEST_F(CameraTest, ARecordWithAnUnusablePositionIsIgnoredWithAWarning) {
    loadRooms();
    // The first load has no record, so it supplies the defaults that a rejected record must leave
    // in place.
    const Vec3 start = rig().position();
    const bool startMoves = camera().IsMovementEnabled();
    struct Case {
        const char* key;
        float value;
    };
    // One coordinate is bad per row. The last two are finite, so a test for NaN and infinity alone
    // would let them through; the size of the value must be limited as well.
    const Case cases[] = {
        {"SaveSate-Camera-X", NAN},  // what a row without a value reads as
        {"SaveSate-Camera-Y", INFINITY},  // 1e308 stored, read as a float
        {"SaveSate-Camera-Z", -1e30f},
        {"SaveSate-Camera-X", 2e6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + std::to_string(c.value));
        restart();
        store().deleteAll();
        store().setInt("SaveSate-Camera", 1);
        store().setFloat("SaveSate-Camera-X", 300);
        store().setFloat("SaveSate-Camera-Y", 0);
        store().setFloat("SaveSate-Camera-Z", 0);
        // Stored as the opposite of the default, like the Hall and the X of 300, so a record that
        // was only partly rejected would show in one of the checks below.
        store().setInt("SaveSate-Camera-CanMove", startMoves ? 0 : 1);
        store().setString("SaveSate-Camera-Room", "Hall");
        // Written last so that it replaces one of the good coordinates above.
        store().setFloat(c.key, c.value);
        // Cleared just before the load, so the single warning expected below comes from reading
        // this record.
        warnings.clear();
        switchTo("Game");
        expectNear(rig().position(), start);
        EXPECT_EQ(camera().CurrentRoomName(), "Start");
        EXPECT_EQ(camera().IsMovementEnabled(), startMoves);
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
        // A tap still reaches the world through the camera.
        EXPECT_TRUE(std::isfinite(engine().screenToWorld({640, 360}).x));
    }
}

// The camera rests at a room when it is saved. A position outside the view
// of every room (the view as fitted to the screen: 144 units wide, 81 high at
// 1280x720, 256 high in portrait) comes from a damaged store and is ignored.
TEST_F(CameraTest, ARecordOutsideTheViewOfEveryRoomIsIgnoredWithAWarning) {
    struct Case {
        float x, y;
        bool restored;
        int width = 1280, height = 720;
    };
    const Case cases[] = {
        {300, 0, true},                // the hall
        {12, -3, true},                // near the kitchen
        {-71, 40, true},               // at the edge of the kitchen's view
        {371.8f, -40.3f, true},        // at the edge of the hall's view
        {0, 100, true, 720, 1280},     // above the kitchen, in view on a portrait phone
        {0, 100, false},               // the same, beyond the view of a landscape screen
        {100000, 0, false},            // far to the right
        {-5000, 0, false},             // far to the left
        {150, 0, false},               // between the kitchen and the hall, in neither view
        {-73, 0, false},               // just outside the kitchen's view
        {0, 300, false},               // the corridor, which is no room
        {300, -100000, false},         // far below the hall
        {-5000, 0, false, 720, 1280},  // far to the left on a portrait phone
    };
    loadRooms();
    const Vec3 start = rig().position();
    for (const Case& c : cases) {
        SCOPED_TRACE("(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") at " + std::to_string(c.width) +
                     "x" + std::to_string(c.height));
        config.screen = {c.width, c.height};
        restart();
        store().deleteAll();
        store().setInt("SaveSate-Camera", 1);
        store().setFloat("SaveSate-Camera-X", c.x);
        store().setFloat("SaveSate-Camera-Y", c.y);
        store().setFloat("SaveSate-Camera-Z", 0);
        store().setInt("SaveSate-Camera-CanMove", 1);
        store().setString("SaveSate-Camera-Room", "Hall");
        warnings.clear();
        switchTo("Game");
        if (c.restored) {
            expectNear(rig().position(), {c.x, c.y, 0});
            EXPECT_EQ(camera().CurrentRoomName(), "Hall");
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        } else {
            expectNear(rig().position(), start);
            EXPECT_EQ(camera().CurrentRoomName(), "Start");
            ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
            EXPECT_NE(warnings[0].find("outside the view of every room"), std::string::npos) << warnings[0];
        }
    }
}

// The record's movement flag undoes a lock that a script set while the scene loaded.
TEST_F(CameraTest, TheRecordSetsTheMovementFlagBack) {
    // Its created hook runs while the scene loads and needs a CameraManager to exist by then, so
    // the rig is added before the object that carries this script.
    class LocksOnLoad : public ObjectScript {
        void created() override { CameraManager::Instance(engine())->DisableMovement(true); }
    };
    store().setInt("SaveSate-Camera", 1);
    store().setInt("SaveSate-Camera-CanMove", 1);
    loadGame([](Scene& s) {
        addCameraRig(s);
        s.createObject("Lock").addScript<LocksOnLoad>();
    });
    EXPECT_TRUE(camera().IsMovementEnabled());

    // Without a record the lock stays.
    StateSaver::Reset(engine());
    switchTo("Game");
    EXPECT_FALSE(camera().IsMovementEnabled());
}

TEST_F(CameraTest, ABadSpeedIsReportedAndGlidesBecomeJumps) {
    // A distance divided by a speed of zero gives no usable duration. The manager reports the
    // setting with the name of its object, and the move still has to end in the Hall with the
    // camera free.
    moveSpeed = 0;
    loadRooms();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("MoveSpeed"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("CameraRig"), std::string::npos) << errors.front();
    camera().MoveToRoom(&room("Hall"));
    // Two frames are far less than the 2 s a glide over this distance takes at the usual speed.
    step(2);
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_EQ(camera().CurrentRoomName(), "Hall");
}

}  // namespace
}  // namespace vostrel
