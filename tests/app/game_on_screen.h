#pragma once
// The game's own content on an off-screen window of its own, from a fresh
// data folder, with a scene requested; stopped and cleaned up when it goes.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "playtest/game_driver.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel::testing_game {

inline const std::filesystem::path& contentDir() {
    static const std::filesystem::path dir = std::filesystem::path(VOSTREL_SOURCE_DIR) / "content";
    return dir;
}

struct GameOnScreen {
    // `mobile`: as on a phone or tablet.
    GameOnScreen(int width, int height, const std::string& scene, const std::string& label, bool mobile = false) {
        namespace fs = std::filesystem;
        backend = testing_sdl::openBackend(width, height, error);
        if (!backend) return;
        data = fs::temp_directory_path() / ("vostrel-" + label + "-" + std::to_string(getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        registerGameScripts(registry);
        std::vector<std::string> faults;
        auto content = Content::read(contentDir(), faults);
        if (!faults.empty()) {
            error = faults.front();
            return;
        }
        RunOptions options;
        options.dataDir = data;
        options.openBrowser = false;
        options.screen = {width, height};
        options.mobile = mobile;
        // One seed for every run: the rooms' random motion (a candle's flicker)
        // is then the same in every run, and so is every picture compared.
        options.seed = 1;
        driver = std::make_unique<GameDriver>(content, registry, options, backend.get());
        engine = driver->startEngine();
        engine->loadScene(scene);
    }
    ~GameOnScreen() {
        if (engine) driver->stopEngine(*engine);
        if (!data.empty()) std::filesystem::remove_all(data);
    }
    // `n` frames of 1/60 s with `input` (none: the pointer resting).
    void frames(int n, const InputState& input = {}) {
        for (int i = 0; i < n; ++i) driver->frame(*engine, 1.0 / 60, input);
    }
    std::string error;  // why it did not start; empty when it runs
    std::unique_ptr<SdlBackend> backend;
    std::filesystem::path data;
    ScriptRegistry registry;
    std::unique_ptr<GameDriver> driver;
    std::unique_ptr<Engine> engine;
};

}  // namespace vostrel::testing_game
