// The tween step of ambient motion: every frame, the tween manager advances
// the endless tweens that make the game's rooms float, hover, pulse and
// tremble. The Game scene keeps all its rooms loaded, so all of them run at
// once: 13 floaters, a sun stone, 2 pulsing lights and 2 shaking things.
// "per_item" is the step's time divided by the number of tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "presentation/ambient_tweens.h"

namespace vostrel {
namespace {

constexpr double kFrame = 1.0 / 60;
// The ambient tweens of the Game scene, in its mix.
constexpr int kFloaters = 13, kSunStones = 1, kLights = 2, kShakers = 2;
constexpr int kTweensPerSet = kFloaters + kSunStones + kLights + kShakers;

// `sets` copies of the Game scene's ambient tweens, each thing in a room of
// its own; the scene runs for a second first, so every tween is past its start.
std::unique_ptr<Engine> ambientScene(int sets) {
    EngineConfig config;
    config.seed = 7;
    auto engine = std::make_unique<Engine>(config);
    engine->registerScene("Game", [sets](Scene& s) {
        SceneObject& rooms = s.createObject("Rooms");
        int n = 0;
        auto thing = [&]() -> SceneObject& { return s.createObject("Thing" + std::to_string(n++), &rooms); };
        for (int set = 0; set < sets; ++set) {
            for (int i = 0; i < kFloaters; ++i) thing().addScript<Floater>();
            for (int i = 0; i < kSunStones; ++i) thing().addScript<SunStone>();
            for (int i = 0; i < kLights; ++i) {
                SceneObject& o = thing();
                o.addScript<LightChanger>()._light = refTo(&o.addLight());
            }
            for (int i = 0; i < kShakers; ++i) thing().addScript<Shaking>();
        }
        return true;
    });
    engine->loadScene("Game");
    for (int i = 0; i < 60; ++i) engine->step(kFrame, InputState{});
    return engine;
}

// The tween step alone, as the frame's step 3 runs it.
void BM_AmbientTweenStep(benchmark::State& state) {
    const int sets = int(state.range(0));
    auto engine = ambientScene(sets);
    TweenManager& tweens = engine->tweens();
    const int count = int(tweens.runningCount());
    if (count != sets * kTweensPerSet) {
        state.SkipWithError("the ambient scripts did not start their tweens");
        return;
    }
    for (auto _ : state) tweens.advance(kFrame);
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["per_item"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

BENCHMARK(BM_AmbientTweenStep)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vostrel
