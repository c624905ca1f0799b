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
// The whole game played from the consent to the ending.
std::filesystem::path walkthroughScript() {
    return std::filesystem::path(VOSTREL_SOURCE_DIR) / "tests/playtests/walkthrough.play";
}

struct Game {
    std::shared_ptr<Content> content;
    ScriptRegistry registry;
    std::filesystem::path dir;
    explicit Game(std::filesystem::path from = bench::contentDir()) : dir(std::move(from)) {
        registerGameScripts(registry);
        std::vector<std::string> faults;
        if (!dir.empty()) content = Content::read(dir, faults);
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
        if (engine.activeSceneName() != before) {
            builds[engine.activeSceneName()] = std::max(builds[engine.activeSceneName()], us);
            objects[engine.activeSceneName()] = bench::objectCount(engine);
        } else
            frames.push_back(us);
    }
    void stopEngine(Engine& engine) override { inner_.stopEngine(engine); }
    AnalyticsLog* analytics() override { return inner_.analytics(); }

    std::vector<double> frames;
    std::map<std::string, double> builds;
    std::map<std::string, int> objects;  // in the scene, as it was built

private:
    GameDriver& inner_;
};

bool runWalk(Game& game, SdlBackend* backend, TimingDriver*& timing, benchmark::State& state,
             std::vector<double>& frames, std::map<std::string, double>& builds,
             const std::filesystem::path& script = walkScript(), std::map<std::string, int>* objects = nullptr) {
    if (!game.content) {
        state.SkipWithError("no content to play");
        return false;
    }
    Playtest test;
    std::vector<std::string> errors;
    if (!readPlaytest(script.string(), test, errors)) {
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
    if (objects) *objects = timed.objects;
    return true;
}

// Frame logic and saving only (the store a SQLite file, each frame's
// commit included): no window, pictures checked but not decoded.
void walkFrames(benchmark::State& state, Game& game, const std::filesystem::path& script, const std::string& key) {
    std::vector<double> frames;
    std::map<std::string, double> builds;
    TimingDriver* timing = nullptr;
    for (auto _ : state)
        if (!runWalk(game, nullptr, timing, state, frames, builds, script)) return;
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    bench::setFigure(key + ":median us", frames[frames.size() / 2]);
    bench::setFigure(key + ":max us", frames.back());
    state.counters["frames"] = double(frames.size()) / double(state.iterations());
    state.counters["median us"] = frames[frames.size() / 2];
    state.counters["max us"] = frames.back();
}

void BM_WalkThroughTheRooms(benchmark::State& state) {
    Game game;
    walkFrames(state, game, walkScript(), "walk");
}
// The whole walkthrough: its largest frame is the figure.
void BM_Walkthrough(benchmark::State& state) {
    Game game;
    walkFrames(state, game, walkthroughScript(), "walkthrough");
}
// The walk through the first rooms in the large world (bench/make_world.py):
// the world's other rooms are there, and cost what they cost.
void BM_WalkThroughTheLargeWorld(benchmark::State& state) {
    Game game(bench::largeWorld());
    walkFrames(state, game, walkScript(), "world walk");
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
// scene, pictures decoded and drawn. The first run in the process is what a
// player meets (nothing decoded yet); the median of the runs is kept beside it.
void sceneBuild(benchmark::State& state, Game& game, const std::string& key) {
    SdlBackend* backend = offscreenWindow();
    if (!backend) return state.SkipWithError("no off-screen window");
    std::vector<double> frames, gameBuilds;
    std::map<std::string, int> objects;
    TimingDriver* timing = nullptr;
    for (auto _ : state) {
        std::map<std::string, double> builds;
        if (!runWalk(game, backend, timing, state, frames, builds, walkScript(), &objects)) return;
        if (builds.count("Game")) gameBuilds.push_back(builds["Game"]);
    }
    if (gameBuilds.empty()) return;
    bench::setFigure(key + " first ms", gameBuilds.front() / 1e3);
    bench::setFigure(key + " objects", objects["Game"]);
    state.counters["first ms"] = gameBuilds.front() / 1e3;
    state.counters["objects"] = objects["Game"];
    std::sort(gameBuilds.begin(), gameBuilds.end());
    bench::setFigure(key + " ms", gameBuilds[gameBuilds.size() / 2] / 1e3);
}

void BM_GameSceneBuild(benchmark::State& state) {
    Game game;
    sceneBuild(state, game, "build:Game");
}
void BM_GameSceneBuildLargeWorld(benchmark::State& state) {
    Game game(bench::largeWorld());
    sceneBuild(state, game, "build:world");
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
BENCHMARK(BM_Walkthrough)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkThroughTheLargeWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameSceneBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameSceneBuildLargeWorld)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vostrel
