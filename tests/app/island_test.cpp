// The island as it is drawn, on a landscape and a portrait screen: every tap
// area lies on the thing it belongs to, the kettle stands on the stove, no
// room shows two buttons to the same place, the ending's title reads over the
// clouds drifting behind it, and the picture the game shares of itself shows
// neither the player's tap nor a badge under the HUD.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ending/share_buttons.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "rooms/camera_manager.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/room.h"
#include "tests/app/game_on_screen.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing_game::GameOnScreen;

// A box in world units.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    float midX() const { return (left + right) / 2; }
    float midY() const { return (bottom + top) / 2; }
    bool holds(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    Box with(const Box& o) const {
        return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.bottom << ") .. (" << b.right << ", " << b.top << ")";
}

Box boxOf(const SceneObject& o, Vec2 size, Vec2 offset = {}) {
    const Vec3 p = o.position();
    const Vec3 s = o.worldScale();
    const float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    const float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

Box clickBox(const SceneObject& o) { return boxOf(o, o.clickArea()->size, o.clickArea()->offset); }

// Part of an object's picture: columns and rows as fractions of the picture,
// counted from its top left, as the picture files draw them.
Box pictureBox(const SceneObject& o, float fromLeft = 0, float fromTop = 0, float toRight = 1, float toBottom = 1) {
    const Box whole = boxOf(o, o.sprite()->size);
    const float w = whole.right - whole.left, h = whole.top - whole.bottom;
    return {whole.left + fromLeft * w, whole.top - toBottom * h, whole.left + toRight * w, whole.top - fromTop * h};
}

// The island's own screen, from a fresh start, past the player's waking.
struct Island {
    Island(int width, int height) : game(width, height, "Game", "island-" + std::to_string(width)) {
        if (!game.engine) return;
        game.frames(8 * 60);
        camera = CameraManager::Instance(*game.engine);
    }
    SceneObject* find(const std::string& path) const { return game.engine->scene()->findByPath(path); }
    void goTo(const std::string& room) {
        camera->MoveToRoomImmediately(find("Rooms/" + room));
        game.frames(3);
    }
    Vec2 pixelOf(float x, float y) const { return game.engine->worldToScreen({x, y, 0}); }

    GameOnScreen game;
    CameraManager* camera = nullptr;
};

class IslandOnScreen : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        island_ = std::make_unique<Island>(GetParam().first, GetParam().second);
        ASSERT_TRUE(island_->game.engine) << island_->game.error;
        ASSERT_NE(island_->camera, nullptr);
    }
    Island& island() { return *island_; }

private:
    std::unique_ptr<Island> island_;
};

// The tap areas that have no picture of their own, or lie on more than
// their own picture, and what they lie on: the pictures named (together), or
// a part of the one picture named.
struct LiesOn {
    const char* area;
    std::vector<const char*> drawn;
    Box part{0, 0, 1, 1};  // fractions: from the left, from the top, to the right, to the bottom
};

const std::vector<LiesOn>& liesOn() {
    static const std::vector<LiesOn> table = {
        // The stove's top plate: rows 36 to 78 of its 320.
        {"Rooms/Kitchen/Hob", {"Rooms/Kitchen/Stove"}, {0, 36.f / 320, 1, 78.f / 320}},
        {"Rooms/Cliff/Sockets/Face", {"Rooms/Cliff/Stone"}},
        // The nest takes every tap on the stone until it is lifted away.
        {"Rooms/Cliff/Nest", {"Rooms/Cliff/Stone"}},
        // The arch's crown, where its six bands are drawn: rows 128 to 262 of 320.
        {"Rooms/Cliff/RainbowBridge/BridgeWalk", {"Rooms/Cliff/RainbowBridge/Colours"},
         {20.f / 640, 128.f / 320, 620.f / 640, 262.f / 320}},
        {"Rooms/Panel/Tablet/Lamp1", {"Rooms/Panel/Tablet/Lamp1/Off"}},
        {"Rooms/Panel/Tablet/Lamp2", {"Rooms/Panel/Tablet/Lamp2/Off"}},
        {"Rooms/Panel/Tablet/Lamp3", {"Rooms/Panel/Tablet/Lamp3/Off"}},
        {"Rooms/Panel/Tablet/Lamp4", {"Rooms/Panel/Tablet/Lamp4/Off"}},
        {"Rooms/Panel/Tablet/Lamp5", {"Rooms/Panel/Tablet/Lamp5/Off"}},
        {"Rooms/Gallery/BellRope", {"Rooms/Gallery/Bell"}},
        // The gull on the bell takes every tap on either.
        {"Rooms/Gallery/GullPerch/Gull", {"Rooms/Gallery/GullPerch/Gull", "Rooms/Gallery/Bell"}},
        {"Rooms/Ending/Bottle", {"Rooms/Ending/Bottle/Sealed"}},
    };
    return table;
}

// Every tap area of the game scene, shown or not, lies on what it belongs to:
// that thing's middle is inside the area, and the area's middle lies in the
// middle half of the thing (a generous area round a small thing is fine; one
// that slides off it is not).
TEST_P(IslandOnScreen, EveryTapAreaLiesOnTheThingItBelongsTo) {
    Island& i = island();
    std::map<std::string, const LiesOn*> table;
    for (const LiesOn& entry : liesOn()) table[entry.area] = &entry;
    int checked = 0;
    std::vector<std::string> unaccounted;
    i.game.engine->scene()->forEach([&](SceneObject& o) {
        if (!o.clickArea()) return;
        const std::string path = o.path();
        Box drawn;
        if (auto it = table.find(path); it != table.end()) {
            const LiesOn& entry = *it->second;
            bool first = true;
            for (const char* name : entry.drawn) {
                const SceneObject* thing = i.find(name);
                ASSERT_TRUE(thing && thing->sprite()) << path << ": " << name << " has no picture";
                const Box part = entry.drawn.size() == 1
                                     ? pictureBox(*thing, entry.part.left, entry.part.bottom, entry.part.right, entry.part.top)
                                     : pictureBox(*thing);
                drawn = first ? part : drawn.with(part);
                first = false;
            }
            table.erase(it);
        } else if (o.sprite() && o.sprite()->picture) {
            drawn = pictureBox(o);
        } else {
            unaccounted.push_back(path);
            return;
        }
        const Box area = clickBox(o);
        const float quarterW = (drawn.right - drawn.left) / 4, quarterH = (drawn.top - drawn.bottom) / 4;
        const Box middle{drawn.left + quarterW, drawn.bottom + quarterH, drawn.right - quarterW, drawn.top - quarterH};
        EXPECT_TRUE(area.holds(drawn.midX(), drawn.midY()) && middle.holds(area.midX(), area.midY()))
            << path << ": its tap area " << area << " is off what it belongs to, drawn at " << drawn;
        ++checked;
    });
    EXPECT_TRUE(unaccounted.empty()) << "tap areas with nothing drawn for them: " << ::testing::PrintToString(unaccounted);
    for (const auto& [path, entry] : table) ADD_FAILURE() << path << " is in the table but has no tap area";
    EXPECT_GT(checked, 60);
}

// The kettle put on the stove stands on its top plate, right of the flue:
// its drawn bottom (row 156 of 160) on the plate (rows 36 to 78 of the
// stove's 320), its body (columns 22 to 170 of 192) over the plate and clear
// of the flue (columns 24 to 96, rows 0 to 48).
TEST_P(IslandOnScreen, TheKettleStandsOnTheStoveTop) {
    Island& i = island();
    const SceneObject* stove = i.find("Rooms/Kitchen/Stove");
    const SceneObject* kettle = i.find("Rooms/Kitchen/KettleOnStove");
    ASSERT_TRUE(stove && kettle);
    const Box plate = pictureBox(*stove, 0, 36.f / 320, 1, 78.f / 320);
    const Box flue = pictureBox(*stove, 24.f / 320, 0, 96.f / 320, 48.f / 320);
    const Box body = pictureBox(*kettle, 22.f / 192, 30.f / 160, 170.f / 192, 156.f / 160);
    EXPECT_TRUE(body.bottom >= plate.bottom && body.bottom <= plate.top)
        << "the kettle's bottom at " << body.bottom << " is off the plate " << plate;
    EXPECT_TRUE(body.left >= plate.left && body.right <= plate.right) << body << " overhangs the plate " << plate;
    EXPECT_FALSE(body.overlaps(flue)) << "the kettle " << body << " stands in the flue " << flue;
}

// In every room each way out shows once: no two buttons in view lead to the
// same room (the stairwell showed the HUD's back button and an arrow of its
// own, both to the lighthouse).
TEST_P(IslandOnScreen, NoRoomShowsTwoButtonsToTheSamePlace) {
    Island& i = island();
    SceneObject* rooms = i.find("Rooms");
    ASSERT_NE(rooms, nullptr);
    SceneObject* back = i.find("HUD/BackButton");
    ASSERT_NE(back, nullptr);
    int roomsSeen = 0;
    for (const auto& child : rooms->children()) {
        SceneObject& room = *child;
        const Room* script = room.getScript<Room>();
        if (!script) continue;
        SCOPED_TRACE(room.name());
        i.goTo(room.name());
        ++roomsSeen;
        std::map<std::string, std::vector<std::string>> ways;
        auto shown = [](const SceneObject& o) {
            return o.activeInHierarchy() && o.clickArea() && o.clickArea()->enabled &&
                   (!o.sprite() || o.sprite()->visible);
        };
        i.game.engine->scene()->forEach([&](SceneObject& o) {
            if (!o.isDescendantOf(room) || !shown(o)) return;
            if (const auto* move = o.getScript<MoveToRoomOnClick>(); move && move->targetRoom)
                ways[move->targetRoom->name()].push_back(o.path());
        });
        if (shown(*back) && script->ReturnTo) ways[script->ReturnTo->name()].push_back(back->path());
        for (const auto& [target, buttons] : ways)
            EXPECT_EQ(buttons.size(), 1u) << "ways to " << target << ": " << ::testing::PrintToString(buttons);
        if (room.name() == "Stairwell") {
            EXPECT_TRUE(shown(*back)) << "the stairwell's way back is the HUD's back button";
            EXPECT_EQ(ways["Lighthouse"].size(), 1u);
        }
    }
    EXPECT_GT(roomsSeen, 10);
}

// Late in the ending, with a cloud drifting right behind it, the title keeps
// its white letters on a dark ground: both show in the title's box.
TEST_P(IslandOnScreen, TheEndingsTitleReadsOverACloudBehindIt) {
    Island& i = island();
    i.goTo("Ending");
    SceneObject* caption = i.find("Rooms/Ending/Caption");
    SceneObject* cloud = i.find("Rooms/Ending/Cloud");
    ASSERT_TRUE(caption && cloud);
    caption->setActive(true);
    i.game.frames(15 * 60);
    // The cloud stops where the title is.
    for (ObjectScript* s : cloud->scripts())
        if (s && s->kindName() == "Cloud") s->setEnabled(false);
    i.game.engine->tweens().kill(TweenTarget::of(*cloud).key);
    cloud->setPosition(caption->position());
    i.game.frames(2);
    const fs::path shot = i.game.data / "title.png";
    ASSERT_TRUE(i.game.backend->capture(shot));
    testing_sdl::Frame frame(shot);
    ASSERT_TRUE(frame.ok());
    // The letters' band: 56 x 6 world units round the title's middle.
    const Vec3 at = caption->position();
    const Vec2 a = i.pixelOf(at.x - 28, at.y + 3), b = i.pixelOf(at.x + 28, at.y - 3);
    int samples = 0, white = 0, dark = 0;
    for (float y = a.y; y <= b.y; y += 1)
        for (float x = a.x; x <= b.x; x += 2) {
            const SDL_Color c = frame.at(x, y);
            ++samples;
            if (c.r >= 235 && c.g >= 235 && c.b >= 235) ++white;
            if (0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 140) ++dark;
        }
    ASSERT_GT(samples, 100);
    EXPECT_GT(white, samples / 20) << "the title's letters do not show (" << white << " of " << samples << ")";
    EXPECT_GT(dark, samples / 3) << "the title has no dark ground against the cloud (" << dark << " of " << samples
                                 << " dark)";
}

// The score's share captures the ending as it is, not the tap that asked for
// it: round the tapped point the shared picture is the one a share started
// without a tap makes (no wave's ring, no pointer). Its badge lies clear of
// every picture of the HUD.
TEST_P(IslandOnScreen, TheSharedPictureShowsNoTapAndItsBadgeClearOfTheHud) {
    Island& i = island();
    Engine& engine = *i.game.engine;
    i.goTo("Ending");
    SceneObject* button = i.find("Rooms/Ending/Buttons/ShareScore");
    SceneObject* badge = i.find("Rooms/Ending/LogoStamp");
    ASSERT_TRUE(button && badge && badge->sprite());

    const Box badgeBox = pictureBox(*badge);
    const auto ui = engine.layerIndex("UI");
    int hudPictures = 0;
    engine.scene()->forEach([&](SceneObject& o) {
        if (&o == badge || !o.activeInHierarchy() || !o.sprite() || !o.sprite()->visible || !o.sprite()->picture) return;
        if (!o.uiRoot() && (!ui || o.sprite()->draw.layer != *ui)) return;
        // The eyelids lie open beyond the screen's edges.
        if (o.name() == "Shade") return;
        ++hudPictures;
        EXPECT_FALSE(badgeBox.overlaps(pictureBox(o))) << "the badge " << badgeBox << " lies under " << o.path() << " "
                                                       << pictureBox(o);
    });
    EXPECT_GE(hudPictures, 3);

    const Vec3 tapped = button->position();
    const Vec2 pixel = i.pixelOf(tapped.x, tapped.y);
    const fs::path picture = i.game.data / share::kDefaultFileName;
    auto shareAndKeep = [&](const fs::path& kept, bool byTap) {
        if (byTap) {
            InputState press;
            press.pointerPressed = press.pointerHeld = true;
            press.pointerPosition = pixel;
            i.game.frames(1, press);
            InputState release;
            release.pointerReleased = true;
            release.pointerPosition = pixel;
            i.game.frames(1, release);
        } else {
            button->getScript<ShareScoreButton>()->ShareScreenshotWithText("a share without a tap");
            i.game.frames(1);
        }
        for (int n = 0; n < 60 && !fs::exists(picture); ++n) i.game.frames(1);
        ASSERT_TRUE(fs::exists(picture));
        fs::rename(picture, kept);
        // The wave plays out and the scene is put back.
        i.game.frames(60);
    };
    const fs::path withTap = i.game.data / "with-tap.png", without = i.game.data / "without.png";
    shareAndKeep(withTap, true);
    shareAndKeep(without, false);
    testing_sdl::Frame a(withTap), b(without);
    ASSERT_TRUE(a.ok() && b.ok());
    const Vec2 from = i.pixelOf(tapped.x - 5, tapped.y + 5), to = i.pixelOf(tapped.x + 5, tapped.y - 5);
    int differing = 0, compared = 0;
    for (float y = from.y; y <= to.y; y += 1)
        for (float x = from.x; x <= to.x; x += 1) {
            ++compared;
            if (!testing_sdl::near(a.at(x, y), b.at(x, y), 8)) ++differing;
        }
    ASSERT_GT(compared, 400);
    EXPECT_EQ(differing, 0) << "the tap shows in the shared picture round " << pixel.x << "," << pixel.y;
}

INSTANTIATE_TEST_SUITE_P(Screens, IslandOnScreen,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1080, 1920)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace vostrel
