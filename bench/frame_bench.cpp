// The desktop frame of the game scene: input, the engine's step, the draw
// and the present, through SDL's off-screen driver (software drawing) at
// the reference screen's size and at a phone's. The web build's frame is
// measured beside it in headless Chromium by bench/web_frame.mjs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_driver.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"

namespace vostrel {
namespace {

void BM_GameSceneFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::filesystem::path contentDir = std::filesystem::path(VOSTREL_SOURCE_DIR) / "content";
    std::vector<std::string> faults;
    std::shared_ptr<Content> content = Content::read(contentDir, faults);
    ScriptRegistry registry;
    registerGameScripts(registry);
    BackendOptions backendOptions;
    backendOptions.offscreen = true;
    backendOptions.width = width;
    backendOptions.height = height;
    backendOptions.contentDir = contentDir;
    backendOptions.audio = false;
    std::string error;
    auto backend = SdlBackend::open(backendOptions, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("vostrel-frame-bench-" + std::to_string(::getpid()));
    RunOptions options;
    options.dataDir = dataDir;
    options.screen = {width, height};
    options.openBrowser = false;
    {
        GameDriver driver(content, registry, options, backend.get());
        auto engine = driver.startEngine();
        engine->loadScene("Game");
        for (int i = 0; i < 60; ++i) driver.frame(*engine, 1.0 / 60, InputState{});
        for (auto _ : state) driver.frame(*engine, 1.0 / 60, InputState{});
        driver.stopEngine(*engine);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_GameSceneFrame)->Args({1280, 720})->Args({390, 844})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vostrel
