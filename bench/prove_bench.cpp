// The proof's figures: restoring one state of the game (a new engine, its
// store seeded, the game scene built), the whole proof of content/ and of the
// generated three chains, reduced and full, with one job and with eight:
// time, states, transitions and the peak memory of a process that runs only
// the proof, each beside its goal: the island proved with one job in at most
// 60 s and 1 GB at the desktop size and on a phone held sideways, the chains
// in at most 10 s.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "bench/bench_support.h"
#include "core/game_scripts.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "prove/prove.h"
#include "tests/prove/chains_fixture.h"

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

// One proof in a process of its own, so that its peak memory is its own:
// the figures come back through a pipe.
struct ProofFigures {
    double seconds = 0;
    double states = 0, transitions = 0, played = 0;
    double peakMegabytes = 0;
    bool passed = false;
};

ProofFigures proveInChild(const ProveOptions& options, const std::shared_ptr<const Content>& content,
                          const ScriptRegistry& registry) {
    ProofFigures figures;
    int fds[2];
    if (pipe(fds) != 0) return figures;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const ProveResult r = prove(options, content, registry);
        ProofFigures out;
        out.seconds = r.seconds;
        out.states = double(r.states.size());
        for (const auto& e : r.edges) out.transitions += e.to >= 0;
        out.played = double(r.transitionsPlayed);
        out.passed = r.passed();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        out.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
        const ssize_t written = write(fds[1], &out, sizeof out);
        _exit(written == sizeof out ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &figures, sizeof figures) != ssize_t(sizeof figures)) figures = ProofFigures{};
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return figures;
}

// The goals a proof is measured against (0: none).
struct Goal {
    double seconds = 0;
    double megabytes = 0;
};

void report(benchmark::State& state, const ProofFigures& f, Goal goal = {}) {
    state.SetIterationTime(f.seconds);
    state.counters["states"] = f.states;
    state.counters["transitions"] = f.transitions;
    state.counters["played"] = f.played;
    state.counters["peakMB"] = f.peakMegabytes;
    state.counters["passed"] = f.passed ? 1 : 0;
    if (goal.seconds > 0) state.counters["goal_s"] = goal.seconds;
    if (goal.megabytes > 0) state.counters["goal_MB"] = goal.megabytes;
    if (goal.seconds > 0 || goal.megabytes > 0)
        state.counters["withinGoal"] =
            f.passed && (goal.seconds <= 0 || f.seconds <= goal.seconds) &&
                    (goal.megabytes <= 0 || f.peakMegabytes <= goal.megabytes)
                ? 1
                : 0;
}

// Arguments: jobs, 1 for the full (unreduced) search, and the screen: 0 the
// desktop window, 1 a phone held sideways (844 x 390), as in CI. The goal is
// the reduced proof's with one job.
void BM_ProveContent(benchmark::State& state) {
    ProvedContent& p = proved();
    ProveOptions options = p.options;
    options.jobs = unsigned(state.range(0));
    options.full = state.range(1) != 0;
    if (state.range(2) != 0) options.screen = Screen{844, 390};
    state.SetLabel(state.range(2) != 0 ? "phone 844x390" : "desktop 1280x720");
    const Goal goal = options.jobs == 1 && !options.full ? Goal{60, 1024} : Goal{};
    for (auto _ : state) report(state, proveInChild(options, p.content, p.registry), goal);
}
BENCHMARK(BM_ProveContent)
    ->Args({1, 0, 0})->Args({8, 0, 0})->Args({1, 1, 0})->Args({8, 1, 0})
    ->Args({1, 0, 1})->Args({8, 0, 1})->Args({1, 1, 1})->Args({8, 1, 1})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The three chains of eight steps and the six optional coins of the proof's
// tests (tests/prove/chains_fixture.h): 46,720 states in the full search.
void BM_ProveChains(benchmark::State& state) {
    ScratchDir scratch;
    const auto dir = scratch.path() / "chains";
    testing::writeChainsFixture(dir, 3, 8, 6);
    ScriptRegistry registry;
    registerGameScripts(registry);
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    ProveOptions options;
    options.contentDir = dir;
    options.goal = testing::chainsGoal(3);
    options.progress = false;
    options.jobs = unsigned(state.range(0));
    options.full = state.range(1) != 0;
    const Goal goal = options.jobs == 1 && !options.full ? Goal{10, 0} : Goal{};
    for (auto _ : state) report(state, proveInChild(options, content, registry), goal);
}
BENCHMARK(BM_ProveChains)
    ->Args({1, 0})->Args({8, 0})->Args({1, 1})->Args({8, 1})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vostrel::bench
