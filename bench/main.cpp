// Runs every benchmark, then prints the table of figures against their goals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/bench_support.h"

namespace vostrel::bench {
namespace {

// Keeps each benchmark's seconds per iteration as the console shows them.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            // The name and its arguments, without a fixed iteration count.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            setFigure(name, run.real_accumulated_time / double(run.iterations));
            for (const auto& [counterName, counter] : run.counters) setFigure(name + ":" + counterName, counter.value);
        }
    }
};

bool known(double v) { return !std::isnan(v); }

void row(const char* what, const std::string& measured, bool within, const char* goal) {
    std::printf("| %-44s | %-44s | %-36s | %s\n", what, measured.c_str(), goal, within ? "ok" : "MISSED");
}

std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
    return text;
}

void printTable() {
    std::printf("\n| %-44s | %-44s | %-36s |\n", "what", "measured", "goal");
    const double objects100k = figure("BM_UnchangedSave/100000:objects");
    const double objects10k = figure("BM_UnchangedSave/10000:objects");
    const double save100k = figure("BM_UnchangedSave/100000");
    const double save10k = figure("BM_UnchangedSave/10000");
    const double literal = figure("BM_UnchangedSaveLiteral/100000");
    if (known(save100k) && known(save10k)) {
        const double perObject = save100k / objects100k * 1e9, ratio = save100k / save10k;
        row("unchanged save, 100k objects",
            format("%.1f ns/object (%.1f at 10k; 100k/10k = %.1fx)", perObject, save10k / objects10k * 1e9, ratio),
            perObject <= 20 && ratio <= 11, "<= 20 ns/object, 100k/10k <= 11x");
    }
    if (known(save100k) && known(literal))
        row("against the literal saver, 100k", format("%.1fx faster", literal / save100k), literal / save100k >= 20,
            ">= 20x faster");
    if (const double first = figure("BM_FirstSaveIntoSqlite/100000"); known(first)) {
        const double commit = figure("BM_CommitOfFirstSave/100000");
        row("first save of 100k into SQLite, committed", format("%.0f ms (commit %.0f)", first * 1e3, commit * 1e3),
            first <= 0.150, "<= 150 ms");
    }
    if (const double restore = figure("BM_RestoreFromSqlite/100000"); known(restore)) {
        const double open = figure("BM_RestoreFromSqlite/100000:open ms");
        row("restore of 100k, store opened", format("%.0f ms (open %.0f)", restore * 1e3, open), restore <= 0.100,
            "<= 100 ms");
    }
    if (const double median = figure("walk:median us"); known(median)) {
        const double max = figure("walk:max us");
        row("frame logic and saving, walk through rooms", format("median %.1f us, max %.2f ms", median, max / 1e3),
            median <= 50 && max <= 2000, "median <= 50 us, none over 2 ms");
    }
    if (const double build = figure("build:Game ms"); known(build))
        row("the frame that builds the Game scene", format("%.1f ms", build), build <= 30, "<= 30 ms");
    if (const double start = figure("BM_ColdStartToFirstTap"); known(start)) {
        const double empty = figure("BM_ColdStartEmptyReplay");
        row("cold start to the first tap, process", format("%.0f ms (an empty replay: %.0f ms)", start * 1e3, empty * 1e3),
            start <= 0.200, "<= 200 ms");
    }
    if (const double draw = figure("BM_DrawRoom"); known(draw))
        row("drawing one room, 1280x720 off-screen", format("%.2f ms", draw * 1e3), draw <= 0.004, "<= 4 ms");
    if (const double one = figure("BM_AmbientTweenStep/1"); known(one)) {
        const double perTween = figure("BM_AmbientTweenStep/100:per_item") * 1e9;
        row("tween step of the Game scene's ambient motion",
            format("%.2f us (18 tweens; %.1f ns a tween at 1,800)", one * 1e6, perTween),
            one <= 0.5e-6 && perTween <= 25, "<= 0.5 us, <= 25 ns a tween at 1,800");
    }
    if (const double restore = figure("BM_RestoreGameState"); known(restore))
        row("restoring a state of the game scene (prove)", format("%.2f ms", restore * 1e3), restore <= 0.001,
            "<= 1 ms");
    // The proofs: reduced and full, one job and eight (bench/prove_bench.cpp).
    auto proof = [&](const std::string& name, const char* what, double goalSeconds, const char* goal) {
        for (const char* search : {"0", "1"}) {
            const std::string one = name + "/1/" + search;
            const std::string eight = name + "/8/" + search;
            const double s1 = figure(one), s8 = figure(eight);
            if (!known(s1) && !known(s8)) continue;
            const bool full = search[0] == '1';
            const std::string label = std::string(what) + (full ? ", full" : ", reduced");
            row(label.c_str(),
                format("%.2f s, %.0f states, %.0f MB (8 jobs: %.2f s, %.0f MB)", s1, figure(one + ":states"),
                       figure(one + ":peakMB"), s8, figure(eight + ":peakMB")),
                full || !known(s1) || s1 <= goalSeconds, full ? "for comparison" : goal);
        }
    };
    proof("BM_ProveContent", "the whole proof of content/", 30, "<= 30 s with one job");
    proof("BM_ProveChains", "proof of three chains, six optional coins", 10, "<= 10 s with one job");
    if (const double cpu = figure("idle:consent"); known(cpu))
        row("CPU idling on the consent, Xvfb", format("%.1f%% of one core", cpu * 100), cpu <= 0.05,
            "<= 5% of one core");
    // The menu's start button pulses, so its window is drawn every frame:
    // measured to be seen, with no goal of its own.
    if (const double cpu = figure("idle:menu"); known(cpu))
        row("CPU on the menu (its button pulses), Xvfb", format("%.1f%% of one core", cpu * 100), true,
            "measured; drawn every frame");
}

}  // namespace
}  // namespace vostrel::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vostrel::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vostrel::bench::printTable();
    benchmark::Shutdown();
    return 0;
}
