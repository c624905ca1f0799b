// The game as a player meets it in a window: the processor time and memory of
// `vostrel_bench --window-probe` (bench/window_probe.h) standing on a screen,
// drawing each room, playing the walkthrough and continuing a game again and
// again, in a window of a virtual X display (Xvfb) at 1280x720. Only a
// virtual display's own OpenGL is there, which runs in software.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace vostrel {
namespace {

std::string ownBinary() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Runs the probe in a window of a fresh virtual display; false (and the
// benchmark skipped) when there is no display or the probe failed.
bool probe(benchmark::State& state, const std::vector<std::string>& what, std::map<std::string, std::string>& out,
           const std::vector<std::string>& environment = {}) {
    bench::VirtualDisplay display;
    if (!display.ok()) {
        state.SkipWithError("no virtual display (Xvfb)");
        return false;
    }
    std::vector<std::string> command{ownBinary(), "--window-probe"};
    command.insert(command.end(), what.begin(), what.end());
    std::vector<std::string> env{"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), environment.begin(), environment.end());
    bool ok = false;
    out = bench::runForFigures(command, env, ok);
    if (!ok) state.SkipWithError("the game in the window did not get there");
    return ok;
}

double number(const std::map<std::string, std::string>& figures, const std::string& name) {
    auto it = figures.find(name);
    return it == figures.end() ? std::nan("") : std::stod(it->second);
}

// Standing on one screen: the share of one core, the processor time of each
// drawn frame, and the memory in use.
void onScreen(benchmark::State& state, const std::string& screen) {
    std::map<std::string, std::string> figures;
    for (auto _ : state)
        if (!probe(state, {"screen", screen}, figures)) return;
    const std::string key = "window:" + screen;
    for (const char* name : {"cores", "cpu_per_drawn_ms", "drawn_per_second", "rss_mb"}) {
        state.counters[name] = number(figures, name);
        bench::setFigure(key + ":" + name, number(figures, name));
    }
    state.SetLabel(figures["renderer"]);
}

void BM_WindowOnTheConsent(benchmark::State& state) { onScreen(state, "consent"); }
void BM_WindowOnTheMenu(benchmark::State& state) { onScreen(state, "menu"); }
void BM_WindowInTheBedroom(benchmark::State& state) { onScreen(state, "Start"); }
void BM_WindowInTheKitchen(benchmark::State& state) { onScreen(state, "Kitchen"); }

// Each room drawn in the window, the slowest kept: the island's rooms, and the
// same number of the large world's.
void drawRooms(benchmark::State& state, const std::filesystem::path& content, const char* key) {
    if (content.empty()) return state.SkipWithError("the large world could not be made");
    std::map<std::string, std::string> figures;
    for (auto _ : state)
        if (!probe(state, {"rooms", "14", "--content", content.string()}, figures)) return;
    double worst = 0;
    std::string which;
    for (const auto& [name, value] : figures)
        if (name.rfind("room:", 0) == 0 && std::stod(value) > worst) {
            worst = std::stod(value);
            which = name.substr(5);
        }
    state.counters["worst ms"] = worst;
    state.SetLabel(which + ", " + figures["renderer"]);
    bench::setFigure(std::string(key) + ":worst ms", worst);
}

void BM_WindowDrawEachRoom(benchmark::State& state) { drawRooms(state, bench::contentDir(), "rooms:island"); }
void BM_WindowDrawEachRoomLargeWorld(benchmark::State& state) {
    drawRooms(state, bench::largeWorld(), "rooms:world");
}

// The walkthrough played in the window, each frame drawn: the most memory.
void BM_WindowWalkthroughMemory(benchmark::State& state) {
    std::map<std::string, std::string> figures;
    for (auto _ : state)
        if (!probe(state, {"walk"}, figures)) return;
    state.counters["peak MB"] = number(figures, "peak_mb");
    bench::setFigure("walk:peak mb", number(figures, "peak_mb"));
}

// Quit and continue, again and again in one process: what each keeps. The
// first continue fills the caches that every later one finds.
void BM_WindowQuitAndContinue(benchmark::State& state) {
    constexpr int kRuns = 8;
    std::map<std::string, std::string> figures;
    for (auto _ : state) {
        bench::VirtualDisplay display;
        if (!display.ok()) return state.SkipWithError("no virtual display (Xvfb)");
        bool ok = false;
        figures.clear();
        const auto out = bench::runForFigures({ownBinary(), "--window-probe", "continues", std::to_string(kRuns)},
                                              {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11",
                                               "SDL_AUDIODRIVER=dummy"},
                                              ok);
        if (!ok) return state.SkipWithError("the game in the window did not continue");
        figures = out;
    }
    // The memory after the second continue and after the last.
    const double first = number(figures, "first_mb"), last = number(figures, "last_mb");
    const double kept = (last - first) / (kRuns - 2);
    state.counters["kept MB"] = kept;
    bench::setFigure("continue:kept mb", kept);
}

BENCHMARK(BM_WindowOnTheConsent)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowOnTheMenu)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowInTheBedroom)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowInTheKitchen)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowDrawEachRoom)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowDrawEachRoomLargeWorld)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowWalkthroughMemory)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowQuitAndContinue)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vostrel
