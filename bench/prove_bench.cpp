// The proof's figures: restoring one state of the game (a new engine, its
// store seeded, the game scene built) and the whole proof of content/.
#include <benchmark/benchmark.h>

#include <thread>

#include "bench/bench_support.h"
#include "core/game_scripts.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "prove/prove.h"

namespace vostrel::bench {
namespace {

struct ProvedContent {
    ScriptRegistry registry;
    std::shared_ptr<const Content> content;
    ProveOptions options;
    ProvedContent() {
        registerGameScripts(registry);
        std::vector<std::string> faults;
        content = Content::read(contentDir(), faults);
        options.contentDir = contentDir();
        options.progress = false;
        // Until the ending is in the content, the bloom in the garden stands for it.
        options.goal = readGameFacts(*content, "").goalPath.empty() ? "Rooms/Garden/Flower" : "";
    }
};

ProvedContent& proved() {
    static ProvedContent p;
    return p;
}

void BM_RestoreGameState(benchmark::State& state) {
    ProvedContent& p = proved();
    ScratchDir scratch;
    ProveGame game;
    game.content = p.content;
    game.registry = &p.registry;
    game.dataDir = scratch.path();
    game.facts = readGameFacts(*p.content, p.options.goal);
    // The state after the first action from a new game.
    ProveOptions firstSteps = p.options;
    firstSteps.maxStates = 2;
    const ProveResult result = prove(firstSteps, p.content, p.registry);
    const StoreValues& values = result.states.size() > 1 ? result.states[1].values : result.states[0].values;
    for (auto _ : state) {
        Session session(game, values);
        benchmark::DoNotOptimize(session.inGame());
    }
}
BENCHMARK(BM_RestoreGameState)->Unit(benchmark::kMicrosecond);

void BM_ProveContent(benchmark::State& state) {
    ProvedContent& p = proved();
    ProveOptions options = p.options;
    options.jobs = unsigned(state.range(0));
    ProveResult result;
    for (auto _ : state) result = prove(options, p.content, p.registry);
    size_t transitions = 0;
    for (const auto& e : result.edges) transitions += e.to >= 0;
    state.counters["states"] = double(result.states.size());
    state.counters["transitions"] = double(transitions);
}
BENCHMARK(BM_ProveContent)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vostrel::bench
