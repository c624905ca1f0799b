// The store under a large saved game: the first save of a run, which writes
// every key into the SQLite file, and the restore at the next start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sqlite/sqlite_store.h"

namespace vostrel {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<SqlitePreferenceStore> openStore(const std::filesystem::path& dir) {
    std::string report;
    return SqlitePreferenceStore::openInDataDir(dir, report);
}

// The frame whose save writes every object's key, with the frame's end that
// commits them to the file. A fresh file each time.
void BM_FirstSaveIntoSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::ScratchDir dir;
            auto engine = bench::generatedGame(int(state.range(0)), openStore(dir.path()));
            engine->step(1.0 / 60, InputState{});
            StateSaver::ForceSave(*engine);
            state.ResumeTiming();
            engine->step(1.0 / 60, InputState{});
            state.PauseTiming();
            engine.reset();
        }
        state.ResumeTiming();
    }
}

// The commit alone: as many keys, set and then written in one flush.
void BM_CommitOfFirstSave(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::ScratchDir dir;
            auto store = openStore(dir.path());
            for (int i = 0; i < state.range(0); ++i)
                store->setInt("SaveState:Rooms:Room" + std::to_string(i / 400) + ":Thing" + std::to_string(i % 400), 1);
            state.ResumeTiming();
            store->flush();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// The next start: the store opened from the file, and the game scene built
// with every flag set back from it.
void BM_RestoreFromSqlite(benchmark::State& state) {
    bench::ScratchDir dir;
    {
        auto engine = bench::generatedGame(int(state.range(0)), openStore(dir.path()));
        engine->step(1.0 / 60, InputState{});
        StateSaver::ForceSave(*engine);
        engine->step(1.0 / 60, InputState{});
        engine->shutdown();
    }
    double openSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto store = openStore(dir.path());
        openSeconds += secondsSince(start);
        auto engine = bench::generatedGame(int(state.range(0)), std::move(store));
        engine->step(1.0 / 60, InputState{});
        state.PauseTiming();
        if (!StateSaver::StateAvailable(*engine)) state.SkipWithError("nothing was restored");
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["open ms"] = openSeconds * 1e3 / double(state.iterations());
}

// A frame that saves after one thing changed, into the SQLite file, with the
// frame's end that commits it: what every tap in a large game costs. The
// thing changed is a different one each frame, so no two frames are alike.
void BM_SaveAfterOneChange(benchmark::State& state) {
    bench::ScratchDir dir;
    auto engine = bench::generatedGame(int(state.range(0)), openStore(dir.path()));
    engine->step(1.0 / 60, InputState{});
    StateSaver::ForceSave(*engine);
    engine->step(1.0 / 60, InputState{});
    const int objects = bench::objectCount(*engine);
    SceneObject* rooms = engine->scene()->findByPath("Rooms");
    std::vector<SceneObject*> opens;
    for (const auto& room : rooms->children())
        for (const auto& thing : room->children()) opens.push_back(thing->children()[1].get());
    size_t next = 0;
    for (auto _ : state) {
        SceneObject* open = opens[next++ % opens.size()];
        open->setActive(!open->activeSelf());
        StateSaver::ForceSave(*engine);
        engine->step(1.0 / 60, InputState{});
    }
    state.counters["objects"] = objects;
}

BENCHMARK(BM_SaveAfterOneChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstSaveIntoSqlite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CommitOfFirstSave)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreFromSqlite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// The same first save into the in-memory store: the saver's and the store's
// own part of the figure above, without the file.
void BM_FirstSaveInMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = bench::generatedGame(int(state.range(0)));
        engine->step(1.0 / 60, InputState{});
        StateSaver::ForceSave(*engine);
        state.ResumeTiming();
        engine->step(1.0 / 60, InputState{});
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FirstSaveInMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vostrel
