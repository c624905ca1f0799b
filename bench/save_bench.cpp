// The cost of the game's saves: a save of a large scene in which nothing has
// changed since the last one should cost little more than a frame without one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/state_saver.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"

namespace vostrel {
namespace {

// Rooms(Room0..Room{rooms-1}, each with `things` objects of 3 children each).
std::unique_ptr<Engine> largeGame(int rooms, int things) {
    auto engine = std::make_unique<Engine>(EngineConfig{});
    engine->registerScene("Game", [rooms, things](Scene& s) {
        SceneObject& rig = s.createObject("CameraRig");
        s.createObject("Camera", &rig).addCamera();
        rig.addScript<CameraManager>();
        s.createObject("Saver").addScript<StateSaver>();
        SceneObject& root = s.createObject("Rooms");
        for (int r = 0; r < rooms; ++r) {
            SceneObject& room = s.createObject("Room" + std::to_string(r), &root);
            for (int t = 0; t < things; ++t) {
                SceneObject& thing = s.createObject("Thing" + std::to_string(t), &room);
                s.createObject("Closed", &thing);
                s.createObject("Open", &thing).setActive(false);
                s.createObject("Coin", &thing).setActive(t % 2 == 0);
            }
        }
        return true;
    });
    engine->loadScene("Game");
    engine->step(1.0 / 60, InputState{});
    // The first save of a run writes every key; the ones measured come after it.
    StateSaver::ForceSave(*engine);
    engine->step(1.0 / 60, InputState{});
    return engine;
}

void BM_FrameWithoutSave(benchmark::State& state) {
    auto engine = largeGame(int(state.range(0)), 100);
    for (auto _ : state) engine->step(1.0 / 60, InputState{});
    state.counters["objects"] = double(state.range(0) * 400);
}

void BM_FrameWithUnchangedSave(benchmark::State& state) {
    auto engine = largeGame(int(state.range(0)), 100);
    for (auto _ : state) {
        StateSaver::ForceSave(*engine);
        engine->step(1.0 / 60, InputState{});
    }
    state.counters["objects"] = double(state.range(0) * 400);
}

BENCHMARK(BM_FrameWithoutSave)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithUnchangedSave)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vostrel
