// The game as a player starts it: whole processes of the built game, timed
// from outside, and the processor time of a window in which nothing moves.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/sqlite/sqlite_store.h"

namespace vostrel {
namespace {

using bench::finish;
using bench::start;
using Clock = std::chrono::steady_clock;

void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// A replay from the process's start to its exit, a fresh data folder each run.
void replayProcess(benchmark::State& state, const std::string& script,
                   const std::filesystem::path& content = bench::contentDir()) {
    if (content.empty()) return state.SkipWithError("the large world could not be made");
    bench::ScratchDir dir;
    const auto play = dir.path() / "start.play";
    writeFile(play, script);
    int run = 0;
    for (auto _ : state) {
        const auto data = dir.path() / ("data" + std::to_string(run++));
        pid_t pid = start({bench::gameBinary().string(), "replay", play.string(), "--content", content.string(), "--data-dir",
                           data.string()});
        if (pid < 0 || finish(pid) != 0) return state.SkipWithError("the replay did not pass");
    }
}

// Cold start to the first tap: the consent dialog up and accepted.
void BM_ColdStartToFirstTap(benchmark::State& state) {
    replayProcess(state, "frames 2\ntap ConsentDialog/AcceptButton\n");
}
// Cold start to the game scene's first frame: the consent accepted, the
// game begun from the menu, and the first frame of the game scene drawn.
constexpr const char* kToTheGame =
    "frames 2\ntap ConsentDialog/AcceptButton\nframes 1\ntap Ui/Buttons/StartBtn\nwait 0.6\nexpect scene Game\n";
void BM_ColdStartToTheGame(benchmark::State& state) { replayProcess(state, kToTheGame); }
void BM_ColdStartToTheGameLargeWorld(benchmark::State& state) {
    replayProcess(state, kToTheGame, bench::largeWorld());
}
// The same process with nothing to play: what the process costs by itself.
void BM_ColdStartEmptyReplay(benchmark::State& state) { replayProcess(state, "# nothing\n"); }

// Processor seconds (user and system) a process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The game in a window of a virtual X display (software GL), left alone on
// one screen: the share of one core it uses while nothing moves.
double idleCpu(const std::filesystem::path& dataDir, double settleSeconds, double measureSeconds) {
    const std::string display = ":" + std::to_string(90 + getpid() % 100);
    pid_t x = start({"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (x < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    pid_t game = start({bench::gameBinary().string(), "play", "--content", bench::contentDir().string(), "--data-dir",
                        dataDir.string()},
                       {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"});
    double share = -1;
    if (game > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        const double before = cpuSeconds(game);
        const auto from = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(measureSeconds));
        const double after = cpuSeconds(game);
        const double wall = std::chrono::duration<double>(Clock::now() - from).count();
        if (before >= 0 && after >= 0) share = (after - before) / wall;
        kill(game, SIGTERM);
        finish(game);
    }
    kill(x, SIGTERM);
    finish(x);
    return share;
}

void idleOn(benchmark::State& state, const char* where, bool consentGiven) {
    double share = -1;
    for (auto _ : state) {
        bench::ScratchDir data;
        if (consentGiven) {
            std::string report;
            SqlitePreferenceStore::openInDataDir(data.path(), report)->setInt("GDPR_Terms", 1);
        }
        share = idleCpu(data.path(), 3.0, 4.0);
    }
    if (share < 0) return state.SkipWithError("no virtual display (Xvfb) or the game did not start");
    state.counters["cores"] = share;
    bench::setFigure(std::string("idle:") + where, share);
}

void BM_IdleOnTheConsentDialog(benchmark::State& state) { idleOn(state, "consent", false); }
void BM_IdleOnTheMenu(benchmark::State& state) { idleOn(state, "menu", true); }

BENCHMARK(BM_ColdStartToFirstTap)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ColdStartToTheGame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ColdStartToTheGameLargeWorld)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ColdStartEmptyReplay)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_IdleOnTheConsentDialog)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_IdleOnTheMenu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vostrel
