// The game itself on its own content: the frames of a walk through the rooms
// (the logic and the saving, without a window), the frame that builds the
// game scene, and the drawing of one room into the off-screen window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"
#include "playtest/game_driver.h"
#include "playtest/playtest.h"

namespace vostrel {
namespace {

using Clock = std::chrono::steady_clock;

// From the consent through every room and back to the menu, with a reset and
// a second launch: the playtest the game's own suite runs.
std::filesystem::path walkScript() { return std::filesystem::path(VOSTREL_SOURCE_DIR) / "tests/playtests/slice.play"; }

struct Game {
    std::shared_ptr<Content> content;
    ScriptRegistry registry;
    Game() {
        registerGameScripts(registry);
        std::vector<std::string> faults;
        content = Content::read(bench::contentDir(), faults);
    }
};

// Times every frame; a frame in which the active scene changed is the build
// of that scene and is kept apart.
class TimingDriver : public PlaytestDriver {
public:
    explicit TimingDriver(GameDriver& inner) : inner_(inner) {}
    std::unique_ptr<Engine> startEngine() override { return inner_.startEngine(); }
    void frame(Engine& engine, double dt, const InputState& input) override {
        const std::string before = engine.activeSceneName();
        const auto start = Clock::now();
        inner_.frame(engine, dt, input);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (engine.activeSceneName() != before)
            builds[engine.activeSceneName()] = std::max(builds[engine.activeSceneName()], us);
        else
            frames.push_back(us);
    }
    void stopEngine(Engine& engine) override { inner_.stopEngine(engine); }
    AnalyticsLog* analytics() override { return inner_.analytics(); }

    std::vector<double> frames;
    std::map<std::string, double> builds;

private:
    GameDriver& inner_;
};

bool runWalk(Game& game, SdlBackend* backend, TimingDriver*& timing, benchmark::State& state,
             std::vector<double>& frames, std::map<std::string, double>& builds) {
    Playtest test;
    std::vector<std::string> errors;
    if (!readPlaytest(walkScript().string(), test, errors)) {
        state.SkipWithError("the walk's playtest cannot be read");
        return false;
    }
    bench::ScratchDir data;
    RunOptions options;
    options.dataDir = data.path();
    options.screen = {1280, 720};
    options.openBrowser = false;
    GameDriver driver(game.content, game.registry, options, backend);
    TimingDriver timed(driver);
    timing = &timed;
    auto result = runPlaytest(test, timed);
    timing = nullptr;
    if (!result.passed) {
        state.SkipWithError(result.message.c_str());
        return false;
    }
    frames.insert(frames.end(), timed.frames.begin(), timed.frames.end());
    for (const auto& [scene, us] : timed.builds) builds[scene] = std::max(builds[scene], us);
    return true;
}

// Frame logic and saving only: no window, pictures checked but not decoded.
void BM_WalkThroughTheRooms(benchmark::State& state) {
    Game game;
    std::vector<double> frames;
    std::map<std::string, double> builds;
    TimingDriver* timing = nullptr;
    for (auto _ : state)
        if (!runWalk(game, nullptr, timing, state, frames, builds)) return;
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    bench::setFigure("walk:median us", frames[frames.size() / 2]);
    bench::setFigure("walk:max us", frames.back());
    state.counters["frames"] = double(frames.size()) / double(state.iterations());
}

SdlBackend* offscreenWindow() {
    static std::unique_ptr<SdlBackend> backend = [] {
        BackendOptions options;
        options.offscreen = true;
        options.contentDir = bench::contentDir();
        std::string error;
        return SdlBackend::open(options, error);
    }();
    return backend.get();
}

// The same walk in the off-screen window: the frame that builds the game
// scene, pictures decoded and drawn.
void BM_GameSceneBuild(benchmark::State& state) {
    SdlBackend* backend = offscreenWindow();
    if (!backend) return state.SkipWithError("no off-screen window");
    Game game;
    std::vector<double> frames, gameBuilds;
    TimingDriver* timing = nullptr;
    for (auto _ : state) {
        std::map<std::string, double> builds;
        if (!runWalk(game, backend, timing, state, frames, builds)) return;
        if (builds.count("Game")) gameBuilds.push_back(builds["Game"]);
    }
    // The median run: one run slowed by the machine must not decide.
    if (gameBuilds.empty()) return;
    std::sort(gameBuilds.begin(), gameBuilds.end());
    bench::setFigure("build:Game ms", gameBuilds[gameBuilds.size() / 2] / 1e3);
}

// One frame of the hall, drawn and presented in the off-screen window.
void BM_DrawRoom(benchmark::State& state) {
    SdlBackend* backend = offscreenWindow();
    if (!backend) return state.SkipWithError("no off-screen window");
    Game game;
    bench::ScratchDir data;
    RunOptions options;
    options.dataDir = data.path();
    options.screen = {1280, 720};
    options.openBrowser = false;
    GameDriver driver(game.content, game.registry, options, backend);
    Playtest test;
    std::vector<std::string> errors;
    parsePlaytest("frames 2\ntap ConsentDialog/AcceptButton\nframes 1\ntap Ui/Buttons/StartBtn\nwait 1\n", "hall", test,
                  errors);
    bool measured = false;
    runPlaytest(test, driver, [&](Engine& engine) {
        if (engine.activeSceneName() != "Game") return;
        measured = true;
        for (auto _ : state) backend->stepFrame(engine, 1.0 / 60, InputState{});
    });
    if (!measured) state.SkipWithError("the walk into the hall did not reach the game");
}

BENCHMARK(BM_WalkThroughTheRooms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameSceneBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vostrel
