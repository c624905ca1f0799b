// The game's own content as a whole: every kind of the game plays a part in
// it, every file it ships is named and every file it names is there, and
// every room draws whole on a landscape and a portrait screen.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_driver.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path& contentDir() {
    static const fs::path dir = fs::path(VOSTREL_SOURCE_DIR) / "content";
    return dir;
}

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

// Every room of the game scene, drawn on a screen of its own, shows a picture
// (not one flat colour) with every sprite of the UI whole on the screen.
class EveryRoomDraws : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryRoomDraws, WithItsUiWholeOnScreen) {
    const auto [width, height] = GetParam();
    std::string error;
    auto backend = testing_sdl::openBackend(width, height, error);
    ASSERT_TRUE(backend) << error;
    const fs::path data = fs::temp_directory_path() /
                          ("vostrel-rooms-" + std::to_string(getpid()) + "-" + std::to_string(width));
    fs::remove_all(data);
    fs::create_directories(data);
    ScriptRegistry registry;
    registerGameScripts(registry);
    std::vector<std::string> faults;
    auto content = Content::read(contentDir(), faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    RunOptions options;
    options.dataDir = data;
    options.openBrowser = false;
    options.screen = {width, height};
    GameDriver driver(content, registry, options, backend.get());
    auto engine = driver.startEngine();
    engine->loadScene("Game");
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
    driver.stopEngine(*engine);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryRoomDraws,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1080, 1920)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace vostrel
