/*
 * Turns the process into a probe of the game in its own SDL window and prints what it measures as
 * "name value" lines on stdout. The command line picks one of four measurements; each plays a
 * scripted playtest through one shared window, and two of them also measure inside a callback that
 * is handed the live engine once the script has brought the game where it should be. Messages
 * about failures go to stderr, so stdout holds only figures. The exit status is 0 for success, 1
 * when a playtest could not be prepared or played, and 2 when the arguments name no measurement or
 * the window or content could not be had.
 */
#include "bench/window_probe.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "playtest/game_driver.h"
#include "playtest/playtest.h"
#include "bench/bench_support.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"
#include "rooms/camera_manager.h"

namespace vostrel::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Processor time of all threads of the process together, so the difference over a stretch can
// exceed the wall time when several threads are busy.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const char* field) {
    // The kernel gives these fields in kB, padded with blanks: stod skips the blanks and stops at
    // the unit, so 204800 kB comes back as 200.0. The colon in the prefix makes the whole field
    // name match. A field that is not found gives -1.
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    return -1;
}

struct Options {
    std::filesystem::path content = contentDir();
    double seconds = 4;
    // Seconds of frames run before measuring starts; no command line option changes it.
    double settle = 2;
};

// The lines of the island's own walk that lead to a screen: the consent
// dialog, the menu, or a room of the island (the walk up to its first tap
// inside that room).
bool walkTo(const std::string& screen, Playtest& test) {
    std::vector<std::string> errors;
    if (screen == "consent") return parsePlaytest("frames 2\n", "consent", test, errors);
    if (screen == "menu") return parsePlaytest("frames 2\ntap ConsentDialog/AcceptButton\nframes 2\n", "menu", test, errors);
    Playtest walk;
    if (!readPlaytest((std::filesystem::path(VOSTREL_SOURCE_DIR) / "tests/playtests/walkthrough.play").string(), walk,
                      errors))
        return false;
    // The first time the walk reaches into the room, the camera is there.
    const std::string inside = "Rooms/" + screen + "/";
    test.file = walk.file;
    for (const PlayStep& step : walk.steps) {
        // Checks are left out: only the steps that move the game on are needed to get there.
        if (step.verb == "expect") continue;
        // The tap itself is not copied, so for "Kitchen" the script ends just before the first tap
        // on something under "Rooms/Kitchen/". The closing slash keeps a room whose name merely
        // begins the same from matching.
        if (step.verb == "tap" && !step.args.empty() && step.args[0].rfind(inside, 0) == 0) return true;
        test.steps.push_back(step);
    }
    // The walk never taps inside that room. By now `test` holds all the other steps, so the caller
    // must go by the result and not play it.
    return false;
}

// Keeps one window, one script registry and one content for every play, while each play gets a
// driver of its own. ok() has to be checked first, since backend() and play() dereference the
// backend without a test.
class Window {
public:
    explicit Window(const Options& options) : options_(options) {
        registerGameScripts(registry_);
        std::vector<std::string> faults;
        content_ = Content::read(options.content, faults);
        BackendOptions backendOptions;
        backendOptions.contentDir = options.content;
        std::string error;
        backend_ = SdlBackend::open(backendOptions, error);
        if (!backend_) std::fprintf(stderr, "window: %s\n", error.c_str());
    }
    bool ok() const { return backend_ && content_; }
    SdlBackend& backend() { return *backend_; }

    // Plays `test` in the window on `data`, then hands the engine to `then`.
    bool play(const Playtest& test, const std::filesystem::path& data, const std::function<void(Engine&)>& then) {
        RunOptions run;
        run.dataDir = data;
        run.screen = backend_->screen();
        run.openBrowser = false;
        GameDriver driver(content_, registry_, run, backend_.get());
        bool reached = false;
        auto result = runPlaytest(test, driver, [&](Engine& engine) {
            reached = true;
            if (then) then(engine);
        });
        if (!result.passed) std::fprintf(stderr, "window: %s\n", result.message.c_str());
        // A pass alone is not enough: `reached` shows that the callback ran, and with it the
        // measurement.
        return result.passed && reached;
    }

private:
    Options options_;
    ScriptRegistry registry_;
    std::shared_ptr<Content> content_;
    std::unique_ptr<SdlBackend> backend_;
};

int onScreen(Window& window, const Options& options, const std::string& screen) {
    Playtest test;
    if (!walkTo(screen, test)) {
        std::fprintf(stderr, "window: no way to the screen %s\n", screen.c_str());
        return 1;
    }
    ScratchDir data;
    return window.play(test, data.path(), [&](Engine& engine) {
        SdlBackend& backend = window.backend();
        const auto settleUntil = Clock::now() + std::chrono::duration<double>(options.settle);
        // Frames run here come before the counters are read, so the work of arriving on the screen
        // stays out of the figures.
        while (Clock::now() < settleUntil && backend.runFrame(engine)) {}
        const double cpu = processCpuSeconds();
        const uint64_t drawn = backend.framesDrawn();
        const auto from = Clock::now();
        const auto until = from + std::chrono::duration<double>(options.seconds);
        while (Clock::now() < until && backend.runFrame(engine)) {}
        // The last frame may run past `until`, and the loop ends early when runFrame returns
        // false, so the rates divide by the time measured, not the time asked for.
        const double wall = std::chrono::duration<double>(Clock::now() - from).count();
        const double used = processCpuSeconds() - cpu;
        const double frames = double(backend.framesDrawn() - drawn);
        std::printf("renderer %s\n", backend.rendererName().c_str());
        // With 0.8 s of processor time and 120 drawn frames in 4 s, this prints 0.2 cores, 30
        // frames a second and 6.6667 ms a frame.
        std::printf("cores %.5f\n", used / wall);
        std::printf("drawn_per_second %.2f\n", frames / wall);
        std::printf("cpu_per_drawn_ms %.4f\n", frames > 0 ? used / frames * 1e3 : 0.0);
        std::printf("rss_mb %.1f\n", statusMegabytes("VmRSS"));
        std::fflush(stdout);
    }) ? 0 : 1;
}

// Each room drawn in turn: the camera jumps there, the room's pictures are
// made in its first frames, then its frames are timed (logic, drawing and
// present, as a player sees the room from its third frame on).
int rooms(Window& window, int count) {
    Playtest test;
    if (!walkTo("Start", test)) return 1;
    ScratchDir data;
    return window.play(test, data.path(), [&](Engine& engine) {
        SdlBackend& backend = window.backend();
        CameraManager* camera = CameraManager::Instance(engine);
        SceneObject* rooms = engine.scene() ? engine.scene()->findByPath("Rooms") : nullptr;
        if (!camera || !rooms) return;
        int done = 0;
        for (const auto& room : rooms->children()) {
            // A null child does not use up one of the `count` places, because `done` only advances
            // for real rooms.
            if (!room || done++ >= count) continue;
            camera->EnableMovement();
            camera->MoveToRoomImmediately(room.get());
            for (int i = 0; i < 3; ++i) backend.stepFrame(engine, 1.0 / 60, InputState{});
            std::vector<double> ms;
            for (int i = 0; i < 15; ++i) {
                const auto start = Clock::now();
                backend.stepFrame(engine, 1.0 / 60, InputState{});
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            // The median of the 15 times, ms[7]: a single slow frame does not shift it.
            std::sort(ms.begin(), ms.end());
            std::printf("room:%s %.4f\n", room->name().c_str(), ms[ms.size() / 2]);
        }
        std::printf("renderer %s\n", backend.rendererName().c_str());
        std::fflush(stdout);
    }) ? 0 : 1;
}

int walk(Window& window) {
    Playtest test;
    std::vector<std::string> errors;
    if (!readPlaytest((std::filesystem::path(VOSTREL_SOURCE_DIR) / "tests/playtests/walkthrough.play").string(), test,
                      errors))
        return 1;
    ScratchDir data;
    const bool passed = window.play(test, data.path(), {});
    // VmHWM is the peak since the process started, so it covers opening the window and loading
    // content as well as the walk. It is printed even when the walk failed; the exit status tells
    // the two apart.
    std::printf("peak_mb %.1f\n", statusMegabytes("VmHWM"));
    std::printf("rss_mb %.1f\n", statusMegabytes("VmRSS"));
    return passed ? 0 : 1;
}

// A game begun, then quit to the desktop and continued again and again in
// the same process (one engine after another, as the window keeps them).
int continues(Window& window, int count) {
    // Every play shares this directory, which is how the later ones find the game begun by the
    // first. The second script accordingly has no tap on the consent dialog.
    ScratchDir data;
    Playtest begin, again;
    std::vector<std::string> errors;
    parsePlaytest("frames 2\ntap ConsentDialog/AcceptButton\nframes 2\ntap Ui/Buttons/StartBtn\nwait 5\n", "begin",
                  begin, errors);
    parsePlaytest("frames 3\ntap Ui/Buttons/StartBtn\nwait 2\n", "continue", again, errors);
    if (!window.play(begin, data.path(), {})) return 1;
    for (int i = 0; i < count; ++i) {
        if (!window.play(again, data.path(), {})) return 1;
        // The first continue fills what every later one finds.
        if (i == 1) std::printf("first_mb %.1f\n", statusMegabytes("VmRSS"));
        // For 8 continues the two figures are taken at i = 1 and i = 7, six continues apart, which
        // is why the benchmark divides their difference by the number of runs less 2.
        if (i == count - 1) std::printf("last_mb %.1f\n", statusMegabytes("VmRSS"));
        if (std::getenv("VOSTREL_PROBE_VERBOSE"))
            std::fprintf(stderr, "continue %d: %.1f MB, %zu textures\n", i, statusMegabytes("VmRSS"),
                         window.backend().texturesKept());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int windowProbe(int argc, char** argv) {
    Options options;
    std::vector<std::string> words;
    // Starts at 2 because argv[1] is the --window-probe switch itself. Options may stand before,
    // between or after the plain words; one that comes last without its value is taken as a plain
    // word.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) options.content = argv[++i];
        else if (a == "--seconds" && i + 1 < argc) options.seconds = std::stod(argv[++i]);
        else words.push_back(a);
    }
    if (words.size() < 1) return 2;
    Window window(options);
    if (!window.ok()) return 2;
    const std::string what = words[0];
    const std::string arg = words.size() > 1 ? words[1] : "";
    if (what == "screen") return onScreen(window, options, arg);
    if (what == "rooms") return rooms(window, arg.empty() ? 14 : std::stoi(arg));
    if (what == "walk") return walk(window);
    if (what == "continues") return continues(window, arg.empty() ? 5 : std::stoi(arg));
    return 2;
}

}  // namespace vostrel::bench
