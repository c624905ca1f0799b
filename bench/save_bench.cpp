// The cost of the game's saves: a save of a large scene in which nothing has
// changed since the last one should cost little more than a frame without
// one, and grow no faster than the scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "bench/bench_support.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/preference_store.h"
#include "platform/scene_object.h"

namespace vostrel {
namespace {

// The saver as its description reads, word for word: every save builds the
// key of every object again, prefix plus name, and looks it up in a map from
// key to the flag last written. The yardstick for the game's own saver: same
// engine objects, same store, same scene.
class LiteralSaver {
public:
    void DoSave(Engine& engine) {
        StateSaver::PerformStateSave(engine).invoke();
        PreferenceStore& store = engine.store();
        store.setInt("SaveState", 1);
        for (const auto& root : engine.scene()->roots())
            if (root) SaveRecursive(store, "SaveState:", *root);
    }

private:
    void SaveRecursive(PreferenceStore& store, const std::string& prefix, const SceneObject& object) {
        const std::string key = prefix + object.name();
        const bool flag = object.activeSelf();
        auto it = cache_.find(key);
        if (it == cache_.end() || it->second != flag) {
            store.setInt(key, flag ? 1 : 0);
            cache_[key] = flag;
        }
        for (const auto& child : object.children())
            if (child) SaveRecursive(store, key + ":", *child);
    }

    std::unordered_map<std::string, bool> cache_;
};

std::unique_ptr<Engine> savedGame(int objects) {
    auto engine = bench::generatedGame(objects);
    engine->step(1.0 / 60, InputState{});
    // The first save of a run writes every key; the ones measured come after it.
    StateSaver::ForceSave(*engine);
    engine->step(1.0 / 60, InputState{});
    return engine;
}

// A frame whose save finds nothing changed.
void BM_UnchangedSave(benchmark::State& state) {
    auto engine = savedGame(int(state.range(0)));
    const int objects = bench::objectCount(*engine);
    for (auto _ : state) {
        StateSaver::ForceSave(*engine);
        engine->step(1.0 / 60, InputState{});
    }
    state.counters["objects"] = objects;
}

// The same frames with the literal saver doing the saving.
void BM_UnchangedSaveLiteral(benchmark::State& state) {
    auto engine = savedGame(int(state.range(0)));
    const int objects = bench::objectCount(*engine);
    LiteralSaver saver;
    saver.DoSave(*engine);
    engine->step(1.0 / 60, InputState{});
    for (auto _ : state) {
        saver.DoSave(*engine);
        engine->step(1.0 / 60, InputState{});
    }
    state.counters["objects"] = objects;
}

// A frame without a save, for scale.
void BM_FrameWithoutSave(benchmark::State& state) {
    auto engine = savedGame(int(state.range(0)));
    for (auto _ : state) engine->step(1.0 / 60, InputState{});
}

BENCHMARK(BM_FrameWithoutSave)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedSaveLiteral)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vostrel
