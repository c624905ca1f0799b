// The frame cost of frame animation and ambient motion: a frame with 1,000
// and with 10,000 playing animators (or ambient motions) should cost about
// ten times as much, no more; the cost per animator must not grow with
// their number. "per_item" is the frame's time divided by their number.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/frames_animator.h"
#include "platform/engine.h"
#include "presentation/ambient_routines.h"
#include "presentation/ambient_tweens.h"

namespace vostrel {
namespace {

constexpr double kFrame = 1.0 / 60;

// `count` objects under one root, each set up by `add`; the scene runs for a
// second before anything is measured, so every play is past its start.
std::unique_ptr<Engine> sceneOf(int count, void (*add)(SceneObject&, int)) {
    EngineConfig config;
    config.seed = 7;
    auto engine = std::make_unique<Engine>(config);
    engine->registerScene("Game", [count, add](Scene& s) {
        SceneObject& root = s.createObject("Rooms");
        for (int i = 0; i < count; ++i) add(s.createObject("Thing" + std::to_string(i), &root), i);
        return true;
    });
    engine->loadScene("Game");
    for (int i = 0; i < 60; ++i) engine->step(kFrame, InputState{});
    return engine;
}

std::vector<Picture> framesOf(int count) {
    std::vector<Picture> frames;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<PictureData>();
        p->name = "flame" + std::to_string(i);
        frames.push_back(p);
    }
    return frames;
}

void addAnimator(SceneObject& o, int i) {
    static const std::vector<Picture> frames = framesOf(8);
    o.addSprite();
    auto& animator = o.addScript<FramesAnimator>();
    // Rates from 6 to 24 frames a second, so frames fall due in every game frame.
    animator.framesAnimation.FPS = float(6 + i % 19);
    animator.framesAnimation.frames = frames;
    animator.randomFrameAtStart = true;
}

void addAmbient(SceneObject& o, int i) {
    Light& light = o.addLight();
    switch (i % 8) {
        case 0: o.addScript<Floater>(); break;
        case 1: o.addScript<SunStone>(); break;
        case 2: o.addScript<Shaking>(); break;
        case 3: o.addScript<LightChanger>()._light = refTo(&light); break;
        case 4: o.addScript<Chest>(); break;
        case 5: o.addScript<Cloud>(); break;
        case 6: o.addScript<UpDown>(); break;
        default: o.addScript<DancingFire>()._light = refTo(&light); break;
    }
}

void measure(benchmark::State& state, void (*add)(SceneObject&, int)) {
    const int count = int(state.range(0));
    auto engine = sceneOf(count, add);
    for (auto _ : state) engine->step(kFrame, InputState{});
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["per_item"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

void BM_FrameWithAnimators(benchmark::State& state) { measure(state, addAnimator); }
void BM_FrameWithAmbientMotions(benchmark::State& state) { measure(state, addAmbient); }

BENCHMARK(BM_FrameWithAnimators)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithAmbientMotions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vostrel
