// The marks of what can be tapped on the island: in every room they are the
// targets a tap reaches, with an arrow on each way out; none while the camera
// is locked or the player turned them off; a use changes nothing stored and
// sends one event; the game's own captures leave them out; and on a phone the
// HUD's eye, a finger wide and clear of the cog and the hint button, holds
// them up.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/services/jsonl_analytics.h"
#include "rooms/camera_manager.h"
#include "rooms/hotspot_rules.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/room.h"
#include "tests/app/game_on_screen.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing_game::GameOnScreen;

InputState holding(const char* key) {
    InputState in;
    in.keysHeld = {key};
    return in;
}

// The island from a fresh start, past the player's waking.
struct Island {
    Island(int width, int height, bool mobile = false)
        : game(width, height, "Game", "hotspots-" + std::to_string(width) + (mobile ? "m" : ""), mobile) {
        if (!game.engine) return;
        game.frames(8 * 60);
        camera = CameraManager::Instance(*game.engine);
    }
    Engine& engine() { return *game.engine; }
    SceneObject* find(const std::string& path) const { return game.engine->scene()->findByPath(path); }
    std::vector<SceneObject*> rooms() const {
        std::vector<SceneObject*> out;
        for (const auto& child : find("Rooms")->children())
            if (child->getScript<Room>()) out.push_back(child.get());
        return out;
    }
    const HotspotMarks& marks() const { return game.engine->hotspots(); }
    std::set<std::string> markedPaths() const {
        std::set<std::string> out;
        for (const HotspotMark& m : marks().marks()) out.insert(m.target.object->path());
        return out;
    }

    GameOnScreen game;
    CameraManager* camera = nullptr;
};

class IslandHotspots : public ::testing::Test {
protected:
    void SetUp() override {
        island_ = std::make_unique<Island>(1280, 720);
        ASSERT_TRUE(island_->game.engine) << island_->game.error;
        ASSERT_NE(island_->camera, nullptr);
    }
    Island& island() { return *island_; }

private:
    std::unique_ptr<Island> island_;
};

TEST_F(IslandHotspots, EveryRoomMarksWhatATapReachesWithAnArrowOnEachWayOut) {
    Island& i = island();
    int rooms = 0, wayOuts = 0;
    for (SceneObject* room : i.rooms()) {
        SCOPED_TRACE(room->path());
        i.camera->MoveToRoomImmediately(room);
        i.game.frames(3);
        ASSERT_EQ(i.camera->ActiveRoomObject(), room);
        i.game.frames(1, holding("Space"));
        ASSERT_TRUE(i.marks().shown());
        ++rooms;
        const std::vector<TapTarget> targets = i.engine().tapTargets();
        const std::vector<HotspotMark>& marks = i.marks().marks();
        ASSERT_EQ(marks.size(), targets.size());
        EXPECT_FALSE(marks.empty());
        for (size_t n = 0; n < marks.size(); ++n) {
            const HotspotMark& m = marks[n];
            const std::string path = m.target.object->path();
            EXPECT_EQ(m.target.object, targets[n].object) << path;
            EXPECT_EQ(m.target.point, targets[n].point) << path;
            // What a tap at the mark reaches is the thing marked.
            EXPECT_EQ(i.engine().clickableAt(m.target.point), m.target.object) << path;
            const bool leads = m.target.object->getScript<MoveToRoomOnClick>() || m.target.object->getScript<BackButton>();
            EXPECT_EQ(m.wayOut, leads) << path;
            if (m.wayOut) ++wayOuts;
        }
        // Nothing of the room that a tap reaches goes unmarked: every click
        // area whose middle is tappable is among the marks.
        i.engine().scene()->forEach([&](SceneObject& o) {
            if (!o.clickArea() || !o.activeInHierarchy() || !o.clickArea()->enabled) return;
            const Vec3 p = o.position(), s = o.worldScale();
            const Vec2 middle = i.engine().worldToScreen(
                {p.x + o.clickArea()->offset.x * s.x, p.y + o.clickArea()->offset.y * s.y, 0});
            if (middle.x < 0 || middle.y < 0 || middle.x >= 1280 || middle.y >= 720) return;
            if (i.engine().clickableAt(middle) == &o) EXPECT_TRUE(i.markedPaths().count(o.path())) << o.path();
        });
        i.game.frames(1);
        EXPECT_FALSE(i.marks().shown());
    }
    EXPECT_GE(rooms, 12);
    EXPECT_GE(wayOuts, rooms / 2);
}

TEST_F(IslandHotspots, NoneWhileTheCameraIsLockedOrTheSettingIsOff) {
    Island& i = island();
    i.camera->DisableMovement(true);
    i.game.frames(10, holding("Space"));
    EXPECT_FALSE(i.marks().shown());
    EXPECT_TRUE(i.marks().marks().empty());
    i.camera->EnableMovement();
    i.game.frames(1, holding("Space"));
    EXPECT_TRUE(i.marks().shown());
    i.game.frames(1);

    // While the camera glides to the kitchen.
    i.camera->MoveToRoom(i.find("Rooms/Kitchen"));
    i.game.frames(1);
    ASSERT_FALSE(i.camera->IsMovementEnabled());
    int shownWhileLocked = 0;
    for (int n = 0; n < 600 && !i.camera->IsMovementEnabled(); ++n) {
        i.game.frames(1, holding("H"));
        if (!i.camera->IsMovementEnabled() && i.marks().shown()) ++shownWhileLocked;
    }
    EXPECT_EQ(shownWhileLocked, 0);
    i.game.frames(1, holding("H"));
    EXPECT_TRUE(i.marks().shown());
    i.game.frames(1);

    i.engine().store().setInt(GameHotspotRules::SettingKey, 0);
    i.game.frames(5, holding("Space"));
    EXPECT_FALSE(i.marks().shown());
}

// The store's files in the data folder, by name, with their bytes.
std::map<std::string, std::string> storeFiles(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.starts_with("prefs.sqlite") || name.ends_with("-shm")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out[name] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

TEST_F(IslandHotspots, AUseStoresNothingAndSendsOneEvent) {
    Island& i = island();
    i.game.frames(30);
    const auto values = i.engine().store().values();
    const auto files = storeFiles(i.game.data);
    ASSERT_TRUE(files.count("prefs.sqlite"));
    AnalyticsLog* log = i.game.driver->analytics();
    ASSERT_NE(log, nullptr);
    const int before = log->total();
    // One event through each of the game's analytics services.
    i.game.frames(90, holding("Space"));
    EXPECT_EQ(log->count("Game:ShowHotspots"), 3);
    EXPECT_EQ(log->total() - before, 3);
    i.game.frames(30);
    EXPECT_EQ(log->count("Game:ShowHotspots"), 3);
    i.game.frames(2, holding("H"));
    i.game.frames(1);
    EXPECT_EQ(log->count("Game:ShowHotspots"), 6);
    EXPECT_EQ(i.engine().store().values(), values);
    EXPECT_TRUE(storeFiles(i.game.data) == files) << "the store's files changed";
}

// The pixels of a picture on small circles round every mark's point that
// differ from another picture's. Pixels that differ among `still` (plain
// frames one after another: a flickering candle, a drifting cloud, which the
// room's random motion moves differently in every run) are left out.
int differingOnRings(const testing_sdl::Frame& a, const testing_sdl::Frame& b, const std::vector<HotspotMark>& marks,
                     int& compared, const std::vector<const testing_sdl::Frame*>& still = {}) {
    int differing = 0;
    compared = 0;
    // Every circle the rings may lie on: between a thirtieth and a
    // sixteenth of the screen's height round the point.
    for (const HotspotMark& m : marks)
        for (float r = 720.0f / 30 - 3; r <= 720.0f / 16 + 3; r += 1.5f)
            for (int k = 0; k < 64; ++k) {
                const float angle = float(k) * 6.2831853f / 64;
                const float x = m.target.point.x + r * std::cos(angle), y = m.target.point.y + r * std::sin(angle);
                if (x < 0 || y < 0 || x >= 1280 || y >= 720) continue;
                bool moving = false;
                for (const auto* f : still) moving = moving || !testing_sdl::near(f->at(x, y), b.at(x, y), 12);
                if (moving) continue;
                ++compared;
                if (!testing_sdl::near(a.at(x, y), b.at(x, y), 12)) ++differing;
            }
    return differing;
}

TEST_F(IslandHotspots, TheGamesOwnCapturesLeaveTheMarksOut) {
    Island& i = island();
    const fs::path own = i.game.data / "own.png", shown = i.game.data / "shown.png", plain = i.game.data / "plain.png";
    i.game.frames(1, holding("Space"));
    ASSERT_TRUE(i.marks().shown());
    const std::vector<HotspotMark> marks = i.marks().marks();
    // The game's capture of a frame with the marks held up...
    i.engine().requestCapture(own);
    i.game.frames(1, holding("Space"));
    ASSERT_TRUE(fs::exists(own));
    // ... the frame as the player sees it, and one without the marks.
    i.game.frames(1, holding("Space"));
    ASSERT_EQ(i.game.driver->screenshot(i.engine(), shown), "");
    i.game.frames(1);
    ASSERT_EQ(i.game.driver->screenshot(i.engine(), plain), "");
    // Two plain frames more, to tell what the room's own motion moves.
    const fs::path later1 = i.game.data / "later1.png", later2 = i.game.data / "later2.png";
    i.game.frames(1);
    ASSERT_EQ(i.game.driver->screenshot(i.engine(), later1), "");
    i.game.frames(1);
    ASSERT_EQ(i.game.driver->screenshot(i.engine(), later2), "");
    testing_sdl::Frame a(own), b(shown), c(plain), d(later1), e(later2);
    ASSERT_TRUE(a.ok() && b.ok() && c.ok() && d.ok() && e.ok());
    int compared = 0;
    const int withMarks = differingOnRings(b, c, marks, compared);
    ASSERT_GT(compared, 200);
    EXPECT_GT(withMarks, compared / 20) << "the marks do not show on the screen";
    const int inCapture = differingOnRings(a, c, marks, compared, {&d, &e});
    // The pointer, which the capture leaves out too, lies on a ring or two.
    EXPECT_LT(inCapture, compared / 100) << "the marks show in the game's own capture";
}

// World box of an object's click area.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
Box clickBox(const SceneObject& o) {
    const Vec3 p = o.position(), s = o.worldScale();
    const ClickArea& a = *o.clickArea();
    const float cx = p.x + a.offset.x * s.x, cy = p.y + a.offset.y * s.y;
    const float hw = std::abs(a.size.x * s.x) / 2, hh = std::abs(a.size.y * s.y) / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

TEST(IslandHotspotsOnAPhone, TheEyeIsAFingerWideClearOfTheHudAndHoldsTheMarksUp) {
    Island i(844, 390, true);
    ASSERT_TRUE(i.game.engine) << i.game.error;
    SceneObject* eye = i.engine().scene()->findById("hotspotsButton");
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(i.engine().tapTargetOf(*eye)) << "the eye cannot be tapped";
    const float unitsPerScreen = i.engine().mainCamera()->orthographicSize * 2;
    const Box box = clickBox(*eye);
    EXPECT_NEAR((box.top - box.bottom) / unitsPerScreen, 9.0f / 81, 0.01f);
    for (const char* other : {"menuButton", "hintButton"}) {
        SceneObject* o = i.engine().scene()->findById(other);
        ASSERT_NE(o, nullptr) << other;
        EXPECT_FALSE(box.overlaps(clickBox(*o))) << other;
    }
    const Vec2 at = i.engine().tapTargetOf(*eye)->point;
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = at;
    i.game.frames(1, press);
    ASSERT_TRUE(i.marks().shown());
    bool eyeMarked = false;
    for (const HotspotMark& m : i.marks().marks()) eyeMarked = eyeMarked || m.target.object == eye;
    EXPECT_TRUE(eyeMarked);
    InputState release;
    release.pointerReleased = true;
    release.pointerPosition = at;
    i.game.frames(1, release);
    i.game.frames(int(HotspotMarks::kTouchHold * 60) - 10);
    EXPECT_TRUE(i.marks().shown());
    i.game.frames(20);
    EXPECT_FALSE(i.marks().shown());

    // Off in the settings, the eye goes.
    i.engine().store().setInt(GameHotspotRules::SettingKey, 0);
    i.game.frames(2);
    EXPECT_FALSE(i.engine().tapTargetOf(*eye));
}

TEST(IslandHotspotsOnTheDesktop, TheEyeStaysAwayWhereTheKeysDoIt) {
    Island i(1280, 720);
    ASSERT_TRUE(i.game.engine) << i.game.error;
    SceneObject* eye = i.engine().scene()->findById("hotspotsButton");
    ASSERT_NE(eye, nullptr);
    EXPECT_FALSE(i.engine().tapTargetOf(*eye));
}

}  // namespace
}  // namespace vostrel
