// The game's own content as a whole: every kind of the game plays a part in
// it, every file it ships is named and every file it names is there, and
// every room draws whole on a landscape and a portrait screen.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "playtest/game_driver.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"
#include "tests/app/game_on_screen.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing_game::contentDir;

// Every JSON file of the content, parsed.
std::vector<std::pair<std::string, json>> contentFiles() {
    std::vector<std::pair<std::string, json>> files;
    for (const auto& entry : fs::recursive_directory_iterator(contentDir())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        files.emplace_back(entry.path().lexically_relative(contentDir()).string(), json::parse(in));
    }
    return files;
}

void visit(const json& value, const std::function<void(const std::string& key, const json& value)>& each,
           const std::string& key = "") {
    each(key, value);
    if (value.is_object())
        for (const auto& [k, v] : value.items()) visit(v, each, k);
    else if (value.is_array())
        for (const auto& v : value) visit(v, each, key);
}

TEST(GameContent, EveryKindOfTheGamePlaysAPartInIt) {
    ScriptRegistry registry;
    registerGameScripts(registry);
    std::set<std::string> used;
    for (const auto& [file, data] : contentFiles())
        visit(data, [&](const std::string& key, const json& v) {
            if (key == "kind" && v.is_string()) used.insert(v.get<std::string>());
        });
    std::vector<std::string> unused;
    for (const auto& [name, kind] : registry.kinds())
        if (!used.count(name)) unused.push_back(name);
    EXPECT_TRUE(unused.empty()) << "kinds of the game that no scene or template uses: "
                                << ::testing::PrintToString(unused);
}

TEST(GameContent, EveryFileShippedIsNamedAndEveryFileNamedIsThere) {
    std::set<std::string> named;
    for (const auto& [file, data] : contentFiles())
        visit(data, [&](const std::string&, const json& v) {
            if (!v.is_string()) return;
            const std::string s = v.get<std::string>();
            for (const char* folder : {"pictures/", "sounds/"})
                if (s.rfind(folder, 0) == 0) named.insert(s);
        });
    // The game's own dialogs name their pictures and sounds in code.
    std::string code;
    for (const char* folder : {"core", "rooms", "interaction", "hints", "minigames", "ending", "presentation", "platform"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VOSTREL_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            code.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    std::vector<std::string> missing, unnamed;
    for (const auto& name : named)
        if (!fs::is_regular_file(contentDir() / name)) missing.push_back(name);
    // The font is the renderer's, found by its folder; its licence goes with it.
    for (const char* folder : {"pictures", "sounds"})
        for (const auto& entry : fs::recursive_directory_iterator(contentDir() / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().lexically_relative(contentDir()).string();
            if (!named.count(name) && code.find("\"" + name + "\"") == std::string::npos) unnamed.push_back(name);
        }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(unnamed.empty()) << "files that nothing names: " << ::testing::PrintToString(unnamed);
}

using testing_game::GameOnScreen;

// Every room of the game scene, drawn on a screen of its own, shows a picture
// (not one flat colour) with every sprite of the UI whole on the screen.
class EveryRoomDraws : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryRoomDraws, WithItsUiWholeOnScreen) {
    // Plain copies, not structured bindings: the checks below capture them.
    const int width = GetParam().first;
    const int height = GetParam().second;
    GameOnScreen game(width, height, "Game", "rooms-" + std::to_string(width));
    ASSERT_TRUE(game.engine) << game.error;
    SdlBackend* backend = game.backend.get();
    GameDriver& driver = *game.driver;
    Engine* engine = game.engine.get();
    const fs::path& data = game.data;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) driver.frame(*engine, 1.0 / 60, {});
    };
    frames(8 * 60);  // past the wake-up intro
    ASSERT_EQ(engine->activeSceneName(), "Game");
    SceneObject* rooms = engine->scene()->findByPath("Rooms");
    ASSERT_NE(rooms, nullptr);
    CameraManager* camera = CameraManager::Instance(*engine);
    ASSERT_NE(camera, nullptr);
    int drawn = 0;
    for (const auto& child : rooms->children()) {
        SceneObject& room = *child;
        if (!room.getScript<Room>()) continue;
        SCOPED_TRACE(room.name() + " at " + std::to_string(width) + "x" + std::to_string(height));
        camera->MoveToRoomImmediately(&room);
        frames(3);
        const fs::path shot = data / (room.name() + ".png");
        ASSERT_TRUE(backend->capture(shot));
        testing_sdl::Frame frame(shot);
        ASSERT_TRUE(frame.ok());
        std::set<uint32_t> colours;
        for (int y = 0; y < height; y += height / 24)
            for (int x = 0; x < width; x += width / 24) {
                const SDL_Color c = frame.at(float(x), float(y));
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        EXPECT_GT(colours.size(), 8u) << "the room looks blank";
        engine->scene()->forEach([&](SceneObject& o) {
            if (!o.uiRoot() || !o.activeInHierarchy() || !o.sprite() || !o.sprite()->visible) return;
            // Covers (the eyelids, a fade) are meant to reach past every edge.
            if (o.name() == "Shade") return;
            const Vec3 p = o.position();
            const Vec3 s = o.worldScale();
            Vec2 size = o.sprite()->size;
            if ((size.x == 0 || size.y == 0) && o.sprite()->picture) {
                const float ppu = engine->config().pixelsPerUnit > 0 ? engine->config().pixelsPerUnit : 1;
                size = {float(o.sprite()->picture->width) / ppu, float(o.sprite()->picture->height) / ppu};
            }
            const Vec2 a = engine->worldToScreen({p.x - std::abs(size.x * s.x) / 2, p.y + std::abs(size.y * s.y) / 2, 0});
            const Vec2 b = engine->worldToScreen({p.x + std::abs(size.x * s.x) / 2, p.y - std::abs(size.y * s.y) / 2, 0});
            const bool whole = a.x >= -1 && a.y >= -1 && b.x <= float(width) + 1 && b.y <= float(height) + 1;
            EXPECT_TRUE(whole) << o.path() << " falls off the screen: " << a.x << "," << a.y << " .. " << b.x << ","
                               << b.y;
        });
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryRoomDraws,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1080, 1920)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// The smallest width a line of text can take: no letter of the game's font
// is narrower on average than this part of the line's height.
constexpr float kNarrowestLetter = 0.45f;

std::vector<std::string> linesWithoutMarkup(const std::string& text) {
    std::vector<std::string> lines{""};
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (c == '\n') lines.emplace_back();
        else if (!inTag) lines.back() += c;
    }
    return lines;
}

// The menu and the love scene, drawn on a landscape and a portrait screen:
// every tap area and line of text, and every picture of their UI, lies on
// the screen.
class SmallScenesDraw : public ::testing::TestWithParam<std::tuple<const char*, int, int>> {};

TEST_P(SmallScenesDraw, WithTheirUiWholeOnScreen) {
    // Plain copies, not structured bindings: the checks below capture them.
    const std::string scene = std::get<0>(GetParam());
    const int width = std::get<1>(GetParam());
    const int height = std::get<2>(GetParam());
    GameOnScreen game(width, height, scene, "small-" + scene + std::to_string(width));
    ASSERT_TRUE(game.engine) << game.error;
    GameDriver& driver = *game.driver;
    Engine* engine = game.engine.get();
    for (int i = 0; i < 30; ++i) driver.frame(*engine, 1.0 / 60, {});
    ASSERT_EQ(engine->activeSceneName(), scene);
    int checked = 0;
    auto expectWhole = [&](const SceneObject& o, const char* what, Vec2 size) {
        const Vec3 p = o.position();
        const Vec3 s = o.worldScale();
        const Vec2 a = engine->worldToScreen({p.x - std::abs(size.x * s.x) / 2, p.y + std::abs(size.y * s.y) / 2, 0});
        const Vec2 b = engine->worldToScreen({p.x + std::abs(size.x * s.x) / 2, p.y - std::abs(size.y * s.y) / 2, 0});
        const bool whole = a.x >= -1 && a.y >= -1 && b.x <= float(width) + 1 && b.y <= float(height) + 1;
        EXPECT_TRUE(whole) << o.path() << "'s " << what << " falls off the screen: " << a.x << "," << a.y << " .. "
                           << b.x << "," << b.y;
        ++checked;
    };
    engine->scene()->forEach([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        // The backdrop and the fade to black are meant to reach past every
        // edge; every other picture lies in the UI.
        if (o.uiRoot() && o.name() != "Black" && o.sprite() && o.sprite()->visible)
            expectWhole(o, "picture", o.sprite()->size);
        if (o.clickArea()) expectWhole(o, "tap area", o.clickArea()->size);
        if (const TextLabel* label = o.textLabel(); label && label->visible && !label->text.empty()) {
            const auto lines = linesWithoutMarkup(label->text);
            size_t longest = 0;
            for (const auto& line : lines) longest = std::max(longest, line.size());
            float lineWidth = float(longest) * label->fontSize * kNarrowestLetter;
            if (label->wrapWidth > 0) lineWidth = std::min(lineWidth, label->wrapWidth);
            expectWhole(o, "text", {lineWidth, float(lines.size()) * label->fontSize});
        }
    });
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScenesDraw,
                         ::testing::Values(std::make_tuple("Menu", 1280, 720), std::make_tuple("Menu", 1080, 1920),
                                           std::make_tuple("Love", 1280, 720), std::make_tuple("Love", 1080, 1920)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// A tap target must be at least 44 CSS pixels across on a phone held
// sideways (844 x 390): 9 world units of the 81-unit-high view.
constexpr int kPhoneWidth = 844, kPhoneHeight = 390;
constexpr float kSmallestTapPixels = 9.0f * kPhoneHeight / 81.0f;

// Every click area of a scene, shown or not yet, as the phone draws it.
std::vector<std::string> smallTapTargets(Engine& engine) {
    std::vector<std::string> small;
    engine.scene()->forEach([&](SceneObject& o) {
        const ClickArea* area = o.clickArea();
        if (!area || !area->enabled) return;
        const Vec3 p = o.position();
        const Vec3 s = o.worldScale();
        const Vec2 a = engine.worldToScreen({p.x - std::abs(area->size.x * s.x) / 2, p.y + std::abs(area->size.y * s.y) / 2, 0});
        const Vec2 b = engine.worldToScreen({p.x + std::abs(area->size.x * s.x) / 2, p.y - std::abs(area->size.y * s.y) / 2, 0});
        const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        if (std::min(w, h) + 0.01f >= kSmallestTapPixels) return;
        char size[64];
        std::snprintf(size, sizeof size, "%.0fx%.0f px", w, h);
        small.push_back(engine.activeSceneName() + ":" + o.path() + " " + size);
    });
    return small;
}

// Targets the content still draws smaller, waiting for it to grow them (in
// scripts/make_scenes.py); one that has grown must leave the list, and any
// other target under the size fails, named with its size.
const std::set<std::string> kWaitingToGrow = {
    "Startup:ConsentDialog/PrivacyPolicyLink", "Startup:ConsentDialog/TermsLink", "Menu:Ui/Buttons/ResetBtn",
    "Menu:Ui/Buttons/ExitBtn", "Menu:Ui/Outreach/RateUs", "Menu:Ui/Outreach/Facebook", "Menu:Ui/Outreach/Twitter",
    "Menu:Ui/Outreach/StayInTouch", "Menu:Ui/Share", "Menu:Ui/Love", "Love:Ui/StayInTouch",
    "Game:Rooms/Start/ChestOpen/Key", "Game:Rooms/Kitchen/Hob", "Game:Rooms/Kitchen/StudyKey",
    "Game:Rooms/Study/Shelf/Book1Out", "Game:Rooms/Study/Shelf/Book2Out", "Game:Rooms/Study/Shelf/Book3Out",
    "Game:Rooms/Study/Shelf/Book4Out", "Game:Rooms/Study/Shelf/Book5Out", "Game:Rooms/Study/Drawer",
    "Game:Rooms/Study/DrawerOpen/Mirror", "Game:Rooms/Boathouse/Net/SeaHeart", "Game:Rooms/Boathouse/Net/RopeAcross",
    "Game:Rooms/Boathouse/Net/RopeDown", "Game:Rooms/Boathouse/Net/Knot/Grip", "Game:Rooms/Cove/Driftwood",
};

TEST(TapTargets, EveryTargetIsAFingerWideOnAPhoneHeldSideways) {
    std::vector<std::string> small, grown;
    std::set<std::string> stillSmall;
    for (const char* scene : {"Startup", "Menu", "Love", "Game"}) {
        GameOnScreen game(kPhoneWidth, kPhoneHeight, scene, std::string("taps-") + scene);
        ASSERT_TRUE(game.engine) << game.error;
        for (int i = 0; i < 30; ++i) game.driver->frame(*game.engine, 1.0 / 60, {});
        ASSERT_EQ(game.engine->activeSceneName(), scene);
        for (auto& target : smallTapTargets(*game.engine)) {
            const std::string name = target.substr(0, target.rfind(' ', target.rfind(' ') - 1));
            if (kWaitingToGrow.count(name)) stillSmall.insert(name);
            else small.push_back(std::move(target));
        }
    }
    for (const auto& name : kWaitingToGrow)
        if (!stillSmall.count(name)) grown.push_back(name);
    EXPECT_TRUE(small.empty()) << "tap targets under " << kSmallestTapPixels << " CSS px on a " << kPhoneWidth << "x"
                               << kPhoneHeight << " phone:\n" << ::testing::PrintToString(small);
    EXPECT_TRUE(grown.empty()) << "these targets are a finger wide now; take them off kWaitingToGrow: "
                               << ::testing::PrintToString(grown);
}

}  // namespace
}  // namespace vostrel
