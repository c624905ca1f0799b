// Runs every benchmark, then prints the table of figures against their goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "bench/bench_support.h"
#include "bench/window_probe.h"

namespace vostrel::bench {
namespace {

// Keeps each benchmark's seconds per iteration as the console shows them.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // Called by the library with each finished batch of runs. The base class prints its usual
    // console lines first, then the same runs are stored as figures, which is where the tables
    // below find them by name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows such as a mean over repetitions are passed over, and a run with no
            // iterations would divide by zero below.
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            // The name and its arguments, without a fixed iteration count.
            std::string name = run.run_name.function_name;
            // The arguments join the key, so a run with argument 100000 is stored as
            // "BM_UnchangedSave/100000" and a proof as "BM_ProveContent/1/0/0". The tables spell
            // these keys out, so a renamed benchmark or changed argument silently loses its row.
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            // The accumulated time is in seconds whatever unit the benchmark displays, so the rows
            // multiply by 1e3, 1e6 or 1e9 and their limits are written in seconds.
            setFigure(name, run.real_accumulated_time / double(run.iterations));
            // Counters keep the unit they were set in and sit behind a colon, as in
            // "BM_ProveContent/1/0/0:peakMB".
            for (const auto& [counterName, counter] : run.counters) setFigure(name + ":" + counterName, counter.value);
        }
    }
};

// NaN stands for a figure that was not measured. A row is guarded by this test because every <= or
// >= against NaN is false and would print MISSED.
bool known(double v) { return !std::isnan(v); }

// The goal is only text; the caller works out the verdict separately, so a changed limit has to be
// changed in both places. The widths pad short texts but do not cut long ones.
void row(const char* what, const std::string& measured, bool within, const char* goal) {
    std::printf("| %-44s | %-44s | %-36s | %s\n", what, measured.c_str(), goal, within ? "ok" : "MISSED");
}

// All five values are passed on whatever the pattern uses, and printf ignores the surplus. Each
// conversion must therefore take a double, such as %.1f or %.0f; a %d or %s would be undefined
// behaviour. Text beyond 159 characters is cut off.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
    return text;
}

// What a player meets: the window, the memory, and a world of 214 rooms.
void playerTable() {
    std::printf("\n| %-44s | %-44s | %-36s |\n", "as a player meets it", "measured", "goal");
    {
        std::string measured;
        bool within = true, any = false;
        // Each pair is the screen's name in the figure's key and the word printed for it.
        const std::pair<const char*, const char*> screens[] = {{"menu", "menu"}, {"Start", "bedroom"}, {"Kitchen", "kitchen"}};
        for (const auto& [screen, said] : screens) {
            const double cores = figure(std::string("window:") + screen + ":cores");
            // A screen without a figure is left out of the row and does not count against the
            // goal.
            if (!known(cores)) continue;
            measured += std::string(measured.empty() ? "" : ", ") + said + format(" %.1f%%", cores * 100);
            // One screen over the limit fails the whole row: shares of 0.09, 0.16 and 0.12 print
            // as 9.0%, 16.0% and 12.0% and miss.
            within = within && cores <= 0.15;
            any = true;
        }
        if (any) row("window CPU, Xvfb 1280x720, menu and rooms", measured, within, "<= 15% of one core");
    }
    if (const double cores = figure("window:consent:cores"); known(cores))
        row("window CPU, nothing moving (consent)", format("%.1f%% of one core", cores * 100), cores <= 0.02,
            "<= 2% of one core");
    {
        double worst = 0;
        // Without this flag a run that measured no screen would report a worst of 0 ms as a goal
        // met.
        bool any = false;
        for (const char* screen : {"menu", "Start", "Kitchen"})
            if (const double ms = figure(std::string("window:") + screen + ":cpu_per_drawn_ms"); known(ms))
                worst = std::max(worst, ms), any = true;
        if (any) row("CPU per drawn frame in the window, worst", format("%.2f ms", worst), worst <= 2.5, "<= 2.5 ms");
    }
    // The ratio checks how the save grows: ten times the objects may cost at most eleven times as
    // much. 240 us against 20 us at 10k is within 250 us but misses at 12x.
    const double one100k = figure("BM_SaveAfterOneChange/100000"), one10k = figure("BM_SaveAfterOneChange/10000");
    if (known(one100k) && known(one10k))
        row("save after one change, 100k, SQLite commit",
            format("%.0f us (%.0f at 10k; 100k/10k = %.1fx)", one100k * 1e6, one10k * 1e6, one100k / one10k),
            one100k <= 250e-6 && one100k / one10k <= 11, "<= 250 us, 100k/10k <= 11x");
    // This figure is in microseconds, as its key says, so the limit of 2000 is 2 ms and only the
    // printed value is divided.
    if (const double max = figure("walkthrough:max us"); known(max))
        row("largest frame over the walkthrough", format("%.2f ms (median %.1f us)", max / 1e3,
                                                         figure("walkthrough:median us")),
            max <= 2000, "<= 2 ms (logic, save, commit)");
    if (const double start = figure("BM_ColdStartToTheGame"); known(start)) {
        // The large world may be missing: it then prints as nan and the verdict rests on the
        // ordinary content alone.
        const double world = figure("BM_ColdStartToTheGameLargeWorld");
        row("cold start to the Game scene, process", format("%.0f ms (214 rooms: %.0f ms)", start * 1e3, world * 1e3),
            start <= 0.150 && (!known(world) || world <= 0.150), "<= 150 ms, both");
    }
    // This figure is already in milliseconds, unlike the times stored by the reporter.
    if (const double first = figure("build:Game first ms"); known(first))
        row("Game scene build, first run", format("%.1f ms (median %.1f)", first, figure("build:Game ms")),
            first <= 30, "<= 30 ms");
    if (const double first = figure("build:world first ms"); known(first)) {
        const double objects = figure("build:world objects");
        // Milliseconds to microseconds, then shared out: 36 ms over 20,000 objects is 1.8 us each,
        // which meets both limits.
        const double perObject = first * 1e3 / objects;
        row("Game scene build, 214 rooms, first run", format("%.1f ms, %.0f objects, %.2f us each", first, objects, perObject),
            first <= 40 && perObject <= 2, "<= 40 ms and 2 us per object");
    }
    if (const double median = figure("world walk:median us"); known(median))
        row("frame logic median, 214 rooms", format("%.1f us (max %.2f ms)", median, figure("world walk:max us") / 1e3),
            median <= 25, "<= 25 us");
    if (const double island = figure("rooms:island:worst ms"); known(island)) {
        const double world = figure("rooms:world:worst ms");
        row("drawing a room in the window, worst room", format("%.2f ms (214 rooms: %.2f ms)", island, world),
            island <= 1.5 && (!known(world) || world <= 1.5), "<= 1.5 ms, any world size");
    }
    if (const double peak = figure("walk:peak mb"); known(peak))
        row("memory, walkthrough in the window", format("%.0f MB at most", peak), peak <= 150, "<= 150 MB");
    if (const double first = figure("window:Start:rss_mb"); known(first))
        row("memory, first room in the window", format("%.0f MB", first), first <= 110, "<= 110 MB");
    if (const double kept = figure("continue:kept mb"); known(kept))
        row("memory kept per quit-and-continue", format("%.2f MB", kept), kept <= 2, "<= 2 MB");
}

void printTable() {
    std::printf("\n| %-44s | %-44s | %-36s |\n", "what", "measured", "goal");
    const double objects100k = figure("BM_UnchangedSave/100000:objects");
    const double objects10k = figure("BM_UnchangedSave/10000:objects");
    const double save100k = figure("BM_UnchangedSave/100000");
    const double save10k = figure("BM_UnchangedSave/10000");
    const double literal = figure("BM_UnchangedSaveLiteral/100000");
    if (known(save100k) && known(save10k)) {
        // Seconds to nanoseconds per object: 1.5 ms over 100,000 objects is 15 ns. If the object
        // count were missing, the result would be NaN and the row would read MISSED.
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
        // The opening time is a counter in milliseconds and is printed as it is, while the restore
        // beside it is in seconds.
        const double open = figure("BM_RestoreFromSqlite/100000:open ms");
        row("restore of 100k, store opened", format("%.0f ms (open %.0f)", restore * 1e3, open), restore <= 0.100,
            "<= 100 ms");
    }
    if (const double median = figure("walk:median us"); known(median)) {
        const double max = figure("walk:max us");
        row("frame logic and saving, walk through rooms", format("median %.1f us, max %.2f ms", median, max / 1e3),
            median <= 50 && max <= 2000, "median <= 50 us, none over 2 ms");
    }
    // Judged here by the median of the runs; the player's table holds the first run to the same 30
    // ms.
    if (const double build = figure("build:Game ms"); known(build))
        row("the frame that builds the Game scene", format("%.1f ms", build), build <= 30, "<= 30 ms");
    if (const double start = figure("BM_ColdStartToFirstTap"); known(start)) {
        // Printed for comparison only; it has no part in the verdict.
        const double empty = figure("BM_ColdStartEmptyReplay");
        row("cold start to the first tap, process", format("%.0f ms (an empty replay: %.0f ms)", start * 1e3, empty * 1e3),
            start <= 0.200, "<= 200 ms");
    }
    if (const double draw = figure("BM_DrawRoom"); known(draw))
        row("drawing one room, 1280x720 off-screen", format("%.2f ms", draw * 1e3), draw <= 0.004, "<= 4 ms");
    if (const double one = figure("BM_AmbientTweenStep/1"); known(one)) {
        // The time per item is in seconds, hence the 1e9.
        const double perTween = figure("BM_AmbientTweenStep/100:per_item") * 1e9;
        row("tween step of the Game scene's ambient motion",
            format("%.2f us (18 tweens; %.1f ns a tween at 1,800)", one * 1e6, perTween),
            one <= 0.5e-6 && perTween <= 25, "<= 0.5 us, <= 25 ns a tween at 1,800");
    }
    if (const double restore = figure("BM_RestoreGameState"); known(restore))
        row("restoring a state of the game scene (prove)", format("%.2f ms", restore * 1e3), restore <= 0.001,
            "<= 1 ms");
    // The proofs: reduced and full, one job and eight (bench/prove_bench.cpp); the island at both
    // screens (the last argument: 0 the desktop, 1 a phone held sideways).
    auto proof = [&](const std::string& name, const std::string& screen, const char* what, double goalSeconds,
                     double goalMegabytes, const char* goal) {
        // The second argument of the proof: "0" is the reduced search, "1" the full one.
        for (const char* search : {"0", "1"}) {
            const std::string one = name + "/1/" + search + screen;
            const std::string eight = name + "/8/" + search + screen;
            const double s1 = figure(one), s8 = figure(eight);
            // One of the two job counts is enough for a row; the other then prints as nan.
            if (!known(s1) && !known(s8)) continue;
            const bool full = search[0] == '1';
            const std::string label = std::string(what) + (full ? ", full" : ", reduced");
            const double peak1 = figure(one + ":peakMB");
            // Only the reduced proof with one job is judged. A full search, or a missing one-job
            // time, reads ok, and a memory goal of 0 means none. The figures with eight jobs are
            // shown without a limit.
            row(label.c_str(),
                format("%.2f s, %.0f states, %.0f MB (8 jobs: %.2f s, %.0f MB)", s1, figure(one + ":states"), peak1, s8,
                       figure(eight + ":peakMB")),
                full || !known(s1) || (s1 <= goalSeconds && (goalMegabytes <= 0 || peak1 <= goalMegabytes)),
                full ? "for comparison" : goal);
        }
    };
    proof("BM_ProveContent", "/0", "the whole proof of content/, 1280x720", 60, 1024, "<= 60 s, 1 GB, one job");
    proof("BM_ProveContent", "/1", "the whole proof of content/, 844x390", 60, 1024, "<= 60 s, 1 GB, one job");
    // The chains take two arguments and no screen, so the suffix is empty and the key ends at
    // "BM_ProveChains/1/0".
    proof("BM_ProveChains", "", "proof of three chains, six optional coins", 10, 0, "<= 10 s with one job");
    if (const double cpu = figure("idle:consent"); known(cpu))
        row("CPU idling on the consent, Xvfb", format("%.1f%% of one core", cpu * 100), cpu <= 0.05,
            "<= 5% of one core");
    // The menu's start button pulses, so its window is drawn every frame:
    // measured to be seen, with no goal of its own.
    if (const double cpu = figure("idle:menu"); known(cpu))
        row("CPU on the menu (its button pulses), Xvfb", format("%.1f%% of one core", cpu * 100), true,
            "measured; drawn every frame");
    playerTable();
}

}  // namespace
}  // namespace vostrel::bench

// The probe's flag is handled before the library sees the arguments, since it would be rejected
// below as unrecognized. It has to be the first argument.
int main(int argc, char** argv) {
    // The benchmark's own child in a window (bench/window_probe.h).
    if (argc > 1 && std::string(argv[1]) == "--window-probe") return vostrel::bench::windowProbe(argc, argv);
    // Takes the library's own flags out of argv, so whatever remains is unknown to it and ends the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vostrel::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The figures exist only once the benchmarks have run, so the tables come after them. With a
    // filter, just the rows whose figures were measured appear.
    vostrel::bench::printTable();
    benchmark::Shutdown();
    // A missed goal shows in the table alone and leaves the exit status at 0.
    return 0;
}
