// The game's own content as a whole: every kind of the game plays a part in
// it, every file it ships is named and every file it names is there, and
// every room draws whole on a landscape and a portrait screen.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "presentation/game_dialogs.h"
#include "presentation/modal_dialog.h"
#include "platform/services/platform_services.h"
#include "presentation/share_panel.h"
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

// Every click area of a scene, shown or not yet, as the phone draws it,
// that is smaller than a finger: its name and size.
void addSmallTapTargets(Engine& engine, std::map<std::string, std::string>& small) {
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
        small[engine.activeSceneName() + ":" + o.path()] = size;
    });
}

// The targets that lie under another on purpose, and what covers them.
const std::map<std::string, std::string> kCoveredOnPurpose = {
    // Held by the knot until it is dragged away.
    {"Game:Rooms/Boathouse/Net/SeaHeart", "Rooms/Boathouse/Net/Knot/Grip"},
    // The nest takes every tap on the stone until it is lifted away.
    {"Game:Rooms/Cliff/Sockets/Face", "Rooms/Cliff/Nest"},
    // Two loose bricks hide the door's panel.
    {"Game:Rooms/Lighthouse/PanelSmall", "Rooms/Lighthouse/Brick"},
};

// Every target shown now that answers a tap (a click area with a script;
// the ropes and a dialog's panel only stop taps) is reached by a tap at its
// own middle, as a press finds its target: no neighbour steals it.
void addStolenTaps(Engine& engine, std::vector<std::string>& stolen, int& checked) {
    const SceneObject* dialog = nullptr;
    engine.scene()->forEach([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.getScript<DialogHolder>()) dialog = &o;
    });
    const float w = float(kPhoneWidth), h = float(kPhoneHeight);
    engine.scene()->forEach([&](SceneObject& o) {
        const ClickArea* area = o.clickArea();
        if (!area || !area->enabled || !o.activeInHierarchy() || o.scripts().empty()) return;
        // Under an open dialog only the dialog takes taps.
        if (dialog && !o.isDescendantOf(*dialog)) return;
        const Vec3 p = o.position(), s = o.worldScale();
        const Vec2 middle = engine.worldToScreen({p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, 0});
        if (middle.x < 0 || middle.y < 0 || middle.x >= w || middle.y >= h) return;  // in another room
        ++checked;
        const std::string name = engine.activeSceneName() + ":" + o.path();
        const SceneObject* reached = engine.clickableAt(middle);
        if (reached == &o) return;
        const std::string by = reached ? reached->path() : "nothing";
        if (auto it = kCoveredOnPurpose.find(name); it != kCoveredOnPurpose.end() && it->second == by) return;
        stolen.push_back(name + " (a tap at its middle reaches " + by + ")");
    });
}

// A tap on the object, where the engine says a press reaches it, and a
// second for what it opens to show.
void tapOn(GameOnScreen& game, const std::string& path) {
    SceneObject* object = game.engine->scene()->findByPath(path);
    ASSERT_NE(object, nullptr) << path;
    const auto target = game.engine->tapTargetOf(*object);
    ASSERT_TRUE(target) << path << " cannot be tapped";
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = target->point;
    game.frames(1, press);
    InputState release;
    release.pointerReleased = true;
    release.pointerPosition = target->point;
    game.frames(60, release);
}

// What the phone shows: a scene, a room of the game, a dialog opened by a
// tap on its button, objects switched on first.
struct TapScreen {
    std::string scene;
    std::string room;                // the game's room the camera shows
    std::string opener;              // tapped first, opening `opens`
    std::string opens;               // the root of the dialog it opens
    // Or opens it so, where no tap does; what it returns lives as long as the screen.
    std::function<std::shared_ptr<void>(GameOnScreen&)> open;
    std::vector<std::string> shown;  // switched on first (the books pulled out)
    std::vector<std::string> hidden; // switched off first (the books pushed in)
};

std::ostream& operator<<(std::ostream& out, const TapScreen& s) {
    return out << s.scene << (s.room.empty() ? "" : " in " + s.room) << (s.opens.empty() ? "" : " with " + s.opens);
}

std::vector<TapScreen> tapScreens() {
    std::vector<TapScreen> screens = {
        {"Startup", "", "", "", {}, {}},
        {"Menu", "", "", "", {}, {}},
        {"Menu", "", "Ui/Settings", "SettingsPanel", {}, {}, {}},
        // Asked for on a phone.
        {"Menu", "", "", "PushPrompt",
         [](GameOnScreen& game) {
             if (auto* push = game.engine->services().get<PushClient>(); push) push->promptForPermission([](bool) {});
             return std::shared_ptr<void>();
         },
         {}, {}},
        // The reset button's question, with a game saved.
        {"Menu", "", "", "",
         [](GameOnScreen& game) {
             game.engine->store().setInt("SaveState", 1);
             game.engine->loadScene("Menu");
             game.frames(3);
             tapOn(game, "Ui/Buttons/ResetBtn");
             return std::shared_ptr<void>();
         },
         {}, {}},
        // Headless runs only write shares down: the desktop's panel is opened
        // as the desktop game opens it.
        {"Menu", "", "", "SharePanel",
         [](GameOnScreen& game) {
             auto panel = std::make_shared<GameSharePanel>(*game.engine, namedDialogLook());
             panel->share({"A lighthouse to light", (contentDir() / "pictures" / "share_card.svg").string()});
             return std::shared_ptr<void>(panel);
         },
         {}, {}},
        {"Love", "", "", "", {}, {}},
    };
    // Every room of the island, and the study with all five books pulled out,
    // side by side.
    const std::string game = fs::path(contentDir() / "scenes" / "Game.json").string();
    std::ifstream in(game);
    const json scene = json::parse(in);
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Rooms")
            for (const auto& room : o["children"]) screens.push_back({"Game", room["name"], "", "", {}, {}});
    TapScreen books{"Game", "Study", "", "", {}, {}};
    for (int i = 1; i <= 5; ++i) {
        books.shown.push_back("Rooms/Study/Shelf/Book" + std::to_string(i) + "Out");
        books.hidden.push_back("Rooms/Study/Shelf/Book" + std::to_string(i) + "In");
    }
    screens.push_back(books);
    // The bar with every item in it.
    TapScreen bar{"Game", "Start", "", "", {}, {}};
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "HUD")
            for (const auto& child : o["children"])
                if (child.value("name", "") == "InventoryBar")
                    for (const auto& it : child["children"])
                        if (it.contains("parts") && it["parts"].contains("clickArea"))
                            bar.shown.push_back("HUD/InventoryBar/" + it["name"].get<std::string>());
    screens.push_back(bar);
    return screens;
}

// Every tap target of every scene, room and dialog is a finger wide on a
// phone held sideways, and a tap at its middle reaches it; both failures
// name the target.
TEST(TapTargets, EveryTargetIsAFingerWideOnAPhoneHeldSideways) {
    std::map<std::string, std::string> small;
    std::vector<std::string> stolen;
    int checked = 0, screensSeen = 0;
    // As a phone runs it, and as a desktop window of the phone's size does
    // (each shows buttons the other has not).
    for (const bool mobile : {true, false})
    for (const TapScreen& screen : tapScreens()) {
        SCOPED_TRACE(::testing::PrintToString(screen) + (mobile ? " on a phone" : " on the desktop"));
        GameOnScreen game(kPhoneWidth, kPhoneHeight, screen.scene, "taps-" + screen.scene, mobile);
        ASSERT_TRUE(game.engine) << game.error;
        Engine& engine = *game.engine;
        // Past the player's waking in the game.
        game.frames(screen.scene == "Game" ? 8 * 60 : 30);
        ASSERT_EQ(engine.activeSceneName(), screen.scene);
        if (!screen.room.empty()) {
            SceneObject* room = engine.scene()->findByPath("Rooms/" + screen.room);
            ASSERT_NE(room, nullptr);
            CameraManager::Instance(engine)->MoveToRoomImmediately(room);
        }
        for (const auto* paths : {&screen.shown, &screen.hidden})
            for (const auto& path : *paths) {
                SceneObject* object = engine.scene()->findByPath(path);
                ASSERT_NE(object, nullptr) << path;
                object->setActive(paths == &screen.shown);
            }
        game.frames(3);
        if (!screen.opener.empty()) {
            tapOn(game, screen.opener);
            if (HasFatalFailure()) return;
        }
        std::shared_ptr<void> opened;
        if (screen.open) {
            opened = screen.open(game);
            game.frames(3);
        }
        if (!screen.opens.empty()) ASSERT_NE(engine.scene()->findByPath(screen.opens), nullptr) << "no " << screen.opens;
        addSmallTapTargets(engine, small);
        const size_t before = stolen.size();
        addStolenTaps(engine, stolen, checked);
        for (size_t i = before; i < stolen.size(); ++i) stolen[i] += mobile ? " on a phone" : " on the desktop";
        ++screensSeen;
    }
    EXPECT_TRUE(small.empty()) << "tap targets under " << kSmallestTapPixels << " CSS px on a " << kPhoneWidth << "x"
                               << kPhoneHeight << " phone:\n" << ::testing::PrintToString(small);
    EXPECT_TRUE(stolen.empty()) << "taps stolen by a neighbour:\n"
                                << ::testing::PrintToString(std::set<std::string>(stolen.begin(), stolen.end()));
    EXPECT_GT(screensSeen, 15);
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace vostrel
