/*
 * Turns the command line into one of the verbs play, replay, check, prove or kinds, and runs it to
 * an exit code. runVostrel parses the words, fills the script registry, settles the content folder
 * and hands over to the verb's function. Play and replay share one shape: read the content, make
 * the data folder, open an SDL backend, then build a GameDriver on top of both; play loops over
 * frames until the window ends, while replay lets a playtest drive them. Faults of the content go
 * through placeFaults, so that they name files as seen from the working folder.
 */
#include "app/commands.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "app/author_watch.h"
#include "app/inspector.h"
#include "app/kinds_reference.h"
#include "app/stop_signals.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/font_text_measure.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_locale.h"
#include "platform/sdl/text_renderer.h"
#include "playtest/game_driver.h"
#include "playtest/playtest.h"
#include "prove/prove.h"

namespace vostrel {

// Lists candidates in order of preference, without checking that they exist; findContentDir takes
// the first that holds a game.json. An installed layout therefore wins over a build's marker file.
// With no executable path there is nothing to be relative to, and the list is empty.
std::vector<std::filesystem::path> contentPlaces(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> places;
    if (executable.empty()) return places;
    const std::filesystem::path beside = executable.parent_path();
    // Installed: PREFIX/games/vostrel beside PREFIX/share/vostrel/content, as
    // the install laid them out relative to each other.
    places.push_back((beside / VOSTREL_CONTENT_FROM_BIN).lexically_normal());
    // A build: the file the build writes beside the command names the source
    // tree's content. Installing leaves it behind.
    std::ifstream marker(beside / kContentMarker);
    // Only the marker's first line counts. A missing marker or an empty line adds no place.
    std::string named;
    if (marker && std::getline(marker, named) && !named.empty()) places.push_back(std::filesystem::path(named));
    return places;
}

// Returns an empty path on failure, and only then writes `error`, which lists each place tried so
// that the user can see where a game.json was expected.
std::filesystem::path findContentDir(const std::vector<std::filesystem::path>& places, std::string& error) {
    std::error_code ec;
    for (const auto& place : places)
        if (std::filesystem::is_regular_file(place / "game.json", ec)) return place;
    error = "no content folder found";
    if (!places.empty()) error += "; looked in:";
    for (const auto& place : places) error += "\n  " + place.string() + " (no game.json there)";
    error += "\ngive one with --content DIR";
    return {};
}

std::filesystem::path runningExecutable() {
    std::error_code ec;
    // /proc/self/exe is the kernel's link to the running program, so this works however the
    // command was started, through the PATH or a symbolic link. Where it cannot be read the result
    // is empty, and contentPlaces then offers nothing.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME; otherwise the path
    // would come out relative. With neither set, the data goes into .vostrel under the working
    // folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vostrel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vostrel";
    return std::filesystem::path(".vostrel");
}

namespace {

// Reads the content and reports its faults; null when there is nothing to run.
std::shared_ptr<Content> readContent(const std::filesystem::path& dir) {
    std::vector<std::string> faults;
    auto content = Content::read(dir, faults);
    // Faults are printed but do not stop the game here: what could be read is still played. Only a
    // missing first scene leaves nothing to run.
    for (const auto& f : placeFaults(faults, dir, fromWorkingFolder(dir))) std::cerr << f << "\n";
    if (content->game().firstScene.empty()) {
        std::cerr << (fromWorkingFolder(dir) / "game.json").string()
                  << ":1:1: error: no game to run (game.json names no first scene)\n";
        return nullptr;
    }
    return content;
}

bool makeDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder itself is tested rather than the result of create_directories, which is false
    // also when the folder already existed.
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << dir.string() << ": cannot create the data folder\n";
        return false;
    }
    return true;
}

// A new, empty folder of our own under the system's temporary folder.
std::filesystem::path freshTempDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vostrel-replay-XXXXXX").string();
    // mkdtemp fills in the name inside this buffer, so it must be writable and end in a zero byte.
    // An empty path tells the caller that no folder was made.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return std::filesystem::path(buffer.data());
}

// Why the window that SDL opened is none a player can see ("" when it is
// one). Without a display SDL falls back to drivers that draw nowhere, and
// a game that runs unseen is no start; a driver asked for on purpose through
// SDL_VIDEODRIVER is taken as meant.
std::string windowlessReason() {
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return "";
    // SDL names a driver only once its video part is running, so this must be called after the
    // backend has opened.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return "";
    auto shown = [](const char* variable) {
        const char* value = std::getenv(variable);
        return std::string(variable) + (value && *value ? "=" + std::string(value) : " unset");
    };
    return "no display could be reached (" + shown("DISPLAY") + ", " + shown("WAYLAND_DISPLAY") +
           "); SDL fell back to its \"" + name + "\" driver, which shows nothing. "
           "Set SDL_VIDEODRIVER=offscreen to run unseen on purpose.";
}

}  // namespace

int runCheck(const std::filesystem::path& contentDir, const ScriptRegistry& registry) {
    // Texts are measured with the font the game draws them in.
    FontTextMeasure font(findFont(contentDir));
    // Without a usable font check() gets a null pointer in place of the measure.
    auto faults = placeFaults(check(contentDir, registry, font.ok() ? &font : nullptr), contentDir,
                              fromWorkingFolder(contentDir));
    for (const auto& f : faults) std::cout << f << "\n";
    // Warnings do not fail the check: the content may mean it.
    std::vector<std::string> unread;
    // The content is read a second time for the shared-key warnings alone. Faults of this reading
    // land in `unread` and are dropped, since check() has reported on the folder already; the exit
    // code rests on `faults` only.
    if (auto content = Content::read(contentDir, unread))
        for (const auto& w : sharedKeyWarnings(*content, fromWorkingFolder(contentDir))) std::cout << w << "\n";
    if (faults.empty()) {
        std::cout << contentDir.string() << ": no faults\n";
        return 0;
    }
    std::cout << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
    return 1;
}

// Returns 2 when the game cannot start and 0 once its window has closed. The order of setup
// matters: the generator runs before the content is read, and the backend is opened before the
// driver that holds a pointer to it, so that it is also destroyed after the driver.
int runPlay(const PlayOptions& play, const ScriptRegistry& registry) {
    const auto& contentDir = play.contentDir;
    const auto& dataDir = play.dataDir;
    const bool mobile = play.mobile;
    std::optional<AuthorWatch> watch;
    if (play.watch) {
        watch.emplace(contentDir, play.source);
        // The scenes are the generator's from the first frame; a generator
        // that fails starts the game on what the folder holds.
        if (auto run = watch->generate(); !run.ok)
            for (const auto& f : run.faults) std::cerr << f << "\n";
    }
    auto content = readContent(contentDir);
    // Both helpers have printed their reason by the time they fail, so nothing is added here.
    if (!content || !makeDataDir(dataDir)) return 2;
    BackendOptions backendOptions;
    backendOptions.contentDir = contentDir;
    backendOptions.phoneWindow = mobile;
    std::string error;
    auto backend = SdlBackend::open(backendOptions, error);
    if (!backend) {
        std::cerr << "cannot open a window: " << error << "\n";
        return 2;
    }
    // Opening can succeed on a driver that draws nowhere, so success above is not enough to know
    // that the player sees a window.
    if (std::string why = windowlessReason(); !why.empty()) {
        std::cerr << "cannot open a window: " << why << "\n";
        return 2;
    }
    RunOptions options;
    options.dataDir = dataDir;
    options.mobile = mobile;
    options.screen = backend->screen();
    options.preferredLocales = preferredLocales();
    GameDriver driver(content, registry, options, backend.get());
    auto engine = driver.startEngine();
    backend->overlay().setShown(play.overlay);
    // The inspector keeps a reference to the registry, which must outlive the backend; runVostrel
    // holds it for the whole run.
    backend->overlay().setInspector(
        [&registry](Engine& e, const SceneObject& o) { return inspectorLines(e, o, registry); });
    if (watch) {
        std::cout << "watching " << contentDir.string();
        if (!watch->source().empty()) std::cout << " and the generator " << watch->source().string();
        std::cout << " for changes\n";
    }
    // The watch is asked between two frames, so content is never swapped while a frame is being
    // made. A generator run also happens here, and the window stands still until it ends.
    while (backend->runFrame(*engine)) {
        if (!watch) continue;
        auto step = watch->step(driver, *engine);
        using Kind = WatchStep::Kind;
        if (step.kind == Kind::Nothing) continue;
        if (step.kind == Kind::Reloaded || step.kind == Kind::GeneratorMended) {
            // Notes of an earlier failure are cleared both after a reload and when the generator
            // works again without new output. In the second case nothing was loaded, so nothing is
            // announced.
            backend->overlay().setNotes({});
            if (step.kind == Kind::Reloaded) std::cout << "reloaded " << contentDir.string() << "\n";
            continue;
        }
        // The game goes on with the last good data; the faults stay on screen
        // until a change mends them.
        for (const auto& f : step.faults) std::cerr << f << "\n";
        std::vector<std::string> notes;
        if (step.kind == Kind::GeneratorFailed)
            notes.push_back("Not loaded: the generator " + fromWorkingFolder(watch->source()).string() + " failed");
        else
            notes.push_back("Not loaded: " + std::to_string(step.faults.size()) +
                            (step.faults.size() == 1 ? " fault" : " faults") + " in the content");
        // The screen shows a headline first and then the same fault lines that went to the
        // terminal.
        notes.insert(notes.end(), step.faults.begin(), step.faults.end());
        backend->overlay().setNotes(std::move(notes));
    }
    // The engine is stopped through the driver while the backend and the content are still alive.
    driver.stopEngine(*engine);
    return 0;
}

// Returns 0 when the playtest passes, 1 when it fails or has a malformed line, 2 on bad input or
// setup, and 128 plus the signal number when stopped. Arguments and content are checked before any
// folder or file is made, so a mistyped option leaves nothing behind.
int runReplay(const ReplayOptions& given, const ScriptRegistry& registry) {
    Playtest test;
    std::vector<std::string> errors;
    bool unreadable = false;
    // Its faults name the file as seen from the working folder, as check's do.
    if (!readPlaytest(fromWorkingFolder(given.script).string(), test, errors, &unreadable)) {
        // A malformed line fails the playtest at that line, like an expectation;
        // a file that is no playtest at all is a mistake in the command.
        for (const auto& e : errors) std::cerr << e << "\n";
        return unreadable ? 2 : 1;
    }
    RunOptions options;
    // The size on the command line beats the one in the playtest; with neither, the default in
    // RunOptions stands.
    if (!given.screen.empty()) {
        if (!parseScreenSize(given.screen, options.screen.width, options.screen.height)) {
            std::cerr << "--screen: expected WIDTHxHEIGHT such as 1280x720, got \"" << given.screen << "\"\n";
            return 2;
        }
    } else if (!test.screen.empty()) {
        parseScreenSize(test.screen, options.screen.width, options.screen.height);
    }
    if (!given.seed.empty()) {
        uint64_t seed = 0;
        auto [end, ec] = std::from_chars(given.seed.data(), given.seed.data() + given.seed.size(), seed);
        // The whole text must be the number. "12x" yields 12 but stops before the end, "-1" does
        // not parse as unsigned, and a value beyond 64 bits sets the error code; all three are
        // refused. Without --seed the option keeps its default.
        if (ec != std::errc() || end != given.seed.data() + given.seed.size()) {
            std::cerr << "--seed: expected a whole number, got \"" << given.seed << "\"\n";
            return 2;
        }
        options.seed = seed;
    }
    auto content = readContent(given.contentDir);
    if (!content) return 2;

    // Remembered because only a folder made here may be removed at the end; one given with
    // --data-dir belongs to the user and stays.
    const bool temporary = given.dataDir.empty();
    options.dataDir = temporary ? freshTempDir() : given.dataDir;
    if (options.dataDir.empty() || !makeDataDir(options.dataDir)) return 2;
    if (!given.eventsFile.empty()) {
        // The file holds this run's events only.
        if (!std::ofstream(given.eventsFile, std::ios::trunc)) {
            std::cerr << given.eventsFile.string() << ": cannot write the events file\n";
            return 2;
        }
        options.eventsFile = given.eventsFile;
    }
    // Either side can ask for the phone form; the command line cannot switch off what the playtest
    // sets.
    options.mobile = given.mobile || test.mobile;
    // A replay runs unattended, so a link in the game must not bring up a browser.
    options.openBrowser = false;

    BackendOptions backendOptions;
    backendOptions.offscreen = true;
    // The off-screen surface takes the size settled above, so the engine and the picture agree on
    // it.
    backendOptions.width = options.screen.width;
    backendOptions.height = options.screen.height;
    backendOptions.contentDir = given.contentDir;
    std::string error;
    auto backend = SdlBackend::open(backendOptions, error);
    if (!backend) {
        std::cerr << "cannot open the off-screen backend: " << error << "\n";
        return 2;
    }
    backend->overlay().setShown(given.overlay);
    backend->overlay().setInspector(
        [&registry](Engine& e, const SceneObject& o) { return inspectorLines(e, o, registry); });
    // The inner block ends the driver's life before the data folder is removed below. `signals` is
    // declared first and so outlives the driver, which keeps stop signals caught while the driver
    // shuts down.
    int code = 0;
    {
        // Over the window system's own handlers, which only queue a quit that no replay reads.
        StopSignals signals;
        GameDriver driver(content, registry, options, backend.get());
        bool shotFailed = false;
        auto result = runPlaytest(
            test, driver,
            [&](Engine&) {
                // A failed capture is only noted here, so that the playtest's own result is still
                // reported first.
                if (!given.screenshot.empty() && !backend->capture(given.screenshot)) shotFailed = true;
            },
            [&] { return signals.received() != 0; });
        if (result.interrupted) {
            std::cerr << result.message << " by " << StopSignals::name(signals.received()) << " after "
                      << result.framesRun << " frames\n";
            // The shell's convention for a program ended by a signal: SIGINT, number 2, gives 130,
            // and SIGTERM, number 15, gives 143.
            code = 128 + signals.received();
        } else if (!result.passed) {
            std::cerr << result.message << "\n";
            code = 1;
        } else {
            std::cout << given.script << ": passed (" << test.steps.size() << " steps, " << result.framesRun
                      << " frames)\n";
        }
        if (shotFailed) {
            std::cerr << given.screenshot.string() << ": cannot write the screenshot\n";
            // A failed playtest or a signal keeps its own code; a lost screenshot changes only
            // what would have been a pass.
            if (code == 0) code = 2;
        }
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(options.dataDir, ec);
    }
    return code;
}

int runVostrel(int argc, char** argv) {
    CLI::App app{"Vostrel, a point-and-click escape adventure.", "vostrel"};
    // Zero verbs must be allowed because --help and --version stand alone; two verbs in one
    // command are refused.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("vostrel ") + VOSTREL_VERSION);
    app.footer("Without a command, vostrel plays. Run 'vostrel COMMAND --help' for each command.\n"
               "Exits 0 on a pass, 1 when a playtest, check or proof fails, 2 on bad usage or bad input.");

    std::string contentDir, dataDir;
    PlayOptions playOptions;
    auto* play = app.add_subcommand("play", "Play the game in a window (the default).");
    play->add_option("--content", contentDir,
                     "The content folder (default: the installed game's, or the source tree's in a build)");
    play->add_option("--data-dir", dataDir, "Where the player's progress is kept (default $XDG_DATA_HOME/vostrel)");
    play->add_flag("--mobile", playOptions.mobile, "Run as on a phone or tablet");
    play->add_flag("--watch", playOptions.watch,
                   "Load changed scene data while the game runs and go on in the same room");
    std::string source;
    auto* sourceOption = play->add_option(
        "--source", source,
        "With --watch: the generator that writes the content's scenes (a Python file run as "
        "'python3 -B FILE --out CONTENT'); a change to a .py file beside or below it runs it again");
    play->add_flag("--overlay", playOptions.overlay,
                   "Start with the authors' overlay shown (F3 toggles it): areas, the object under the pointer, frame time; "
                   "a right click (or Ctrl and a click) inspects an object, Tab the next one under the pointer");
    play->footer("Example:\n  vostrel play --content my-rooms --data-dir /tmp/try --watch\n"
                 "  vostrel play --watch --source scripts/make_scenes.py");

    ReplayOptions replay;
    // Paths are taken as strings and turned into paths once parsing is done. An empty string means
    // that the option was not given.
    std::string replayContent, replayData, events, screenshot;
    auto* rep = app.add_subcommand("replay", "Run the game headless, driven by a playtest script.");
    rep->add_option("script", replay.script, "The playtest (.play) file")->required();
    rep->add_option("--content", replayContent, "The content folder");
    rep->add_option("--data-dir", replayData, "The data folder, created if missing (default: a fresh temporary one)");
    rep->add_option("--seed", replay.seed, "Seed of the game's random numbers");
    rep->add_option("--screen", replay.screen, "Screen size as WIDTHxHEIGHT (default: the playtest's \"# screen:\" line, else 1280x720)");
    rep->add_option("--events", events, "Write every analytics event to this file, one JSON line each");
    rep->add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    rep->add_flag("--mobile", replay.mobile, "Run as on a phone or tablet");
    rep->add_flag("--overlay", replay.overlay, "Draw the authors' overlay into screenshots");
    rep->footer("Example:\n  vostrel replay tests/playtests/slice.play --seed 1 --screenshot last.png");

    std::string checkContent;
    auto* chk = app.add_subcommand("check", "Check every scene and template of the content; print every fault.");
    chk->add_option("--content", checkContent, "The content folder");
    chk->footer("Each fault is FILE:LINE:COLUMN: error: POINTER: object PATH: setting NAME: what is wrong,\n"
                "FILE as seen from the working folder.\n"
                "Example:\n  vostrel check --content my-rooms");

    ProveOptions proveOptions;
    std::string proveContent, proveRoute, proveGraph, proveReport, proveScreen, proveRoutes;
    auto* prv = app.add_subcommand(
        "prove", "Search every state a player can reach in the game scene and prove the game can be finished.");
    prv->add_option("--content", proveContent, "The content folder");
    prv->add_option("--goal", proveOptions.goal,
                    "The object whose being active is the ending (default: the object with End)");
    prv->add_option("--max-states", proveOptions.maxStates, "Stop after this many states (the proof is then incomplete)");
    prv->add_option("--jobs", proveOptions.jobs, "Engines run side by side (default: one per processor)");
    prv->add_flag("--interrupts", proveOptions.interrupts,
                  "Also quit, and leave for the menu, at every frame of every transition");
    auto* full = prv->add_flag("--full", proveOptions.full,
                               "Search every order of every step (the unreduced search), not one order of steps that commute");
    // Since --compare runs both searches itself, giving --full beside it is a usage error.
    prv->add_flag("--compare", proveOptions.compare,
                  "Run the reduced and the full search, give both figures and fail where their verdicts differ")
        ->excludes(full);
    prv->add_option("--route", proveRoute, "Write the shortest route to the ending as a playtest");
    prv->add_option("--graph", proveGraph, "Write the puzzle's dependency graph as DOT (and SVG, with graphviz)");
    prv->add_option("--report", proveReport, "Write everything found as JSON");
    prv->add_option("--routes", proveRoutes, "Write each soft-lock's route into this folder as a playtest");
    prv->add_option("--screen", proveScreen,
                    "Screen size as WIDTHxHEIGHT (default: the desktop window, 1280x720); what can be tapped depends on it");
    prv->footer("Exits 0 only when every check holds and the search was complete. See docs/prove.md.\n"
                "Example:\n  vostrel prove --route route.play --graph puzzle.dot");

    bool markdown = false;
    auto* kinds = app.add_subcommand("kinds", "List every script kind that scene data can name, with its settings.");
    kinds->add_flag("--markdown", markdown, "Print the list as Markdown (the form of docs/kinds.md)");
    kinds->footer("Example:\n  vostrel kinds | less");

    // No verb means play: "vostrel --mobile" is "vostrel play --mobile".
    std::vector<std::string> args;
    // As the list is reversed, args.back() is the first word typed, and appending "play" puts it
    // in front of the rest. For "vostrel --mobile" the list holds --mobile and then play, which
    // CLI11 reads as "play --mobile". The three options excluded below must reach the top level,
    // or they would answer for play instead.
    for (int i = argc - 1; i >= 1; --i) args.emplace_back(argv[i]);  // CLI11 takes them reversed
    if (args.empty() || (args.back().rfind("-", 0) == 0 && args.back() != "-h" && args.back() != "--help" &&
                         args.back() != "--version"))
        args.emplace_back("play");
    // A first word that is no option must be a verb.
    std::string verbs;
    bool known = false;
    // An empty filter gives the declared verbs; without one CLI11 would give those already parsed,
    // and nothing has been parsed yet.
    for (const CLI::App* verb : app.get_subcommands({})) {
        verbs += (verbs.empty() ? "" : ", ") + verb->get_name();
        known = known || (argc >= 2 && verb->check_name(argv[1]));
    }
    // Caught before parsing so that a mistyped verb is answered with the list of real ones. The
    // test looks at argv rather than args, which may have gained a "play" that the user never
    // typed.
    if (argc >= 2 && argv[1][0] != '-' && !known) {
        std::cerr << "unknown command " << argv[1] << "; the commands are: " << verbs
                  << "\nRun 'vostrel --help' for more.\n";
        return 2;
    }
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // Help and the version are answers (0); any other parse error is a
        // mistake in the command line, which exits 2 like every bad input.
        return app.exit(e) == 0 ? 0 : 2;
    }

    ScriptRegistry registry;
    registerGameScripts(registry);
    // A subcommand tests true when it was named on the command line. This verb needs only the
    // registry, so it is answered before a content folder is looked for and works without one.
    if (*kinds) {
        std::cout << (markdown ? kindsMarkdown(registry) : kindsText(registry));
        return 0;
    }
    // The content folder: as given, else the installed game's or the build's.
    auto contentOr = [](const std::string& given, std::filesystem::path& out) {
        std::error_code ec;
        if (!given.empty()) {
            out = given;
            if (std::filesystem::is_directory(out, ec)) return true;
            std::cerr << out.string() << ": no such content folder\n";
            return false;
        }
        std::string error;
        out = findContentDir(contentPlaces(runningExecutable()), error);
        if (out.empty()) std::cerr << error << "\n";
        return !out.empty();
    };
    if (*rep) {
        if (!contentOr(replayContent, replay.contentDir)) return 2;
        // Left empty when --data-dir was not given, which runReplay takes as the request for a
        // temporary folder.
        replay.dataDir = replayData;
        replay.eventsFile = events;
        replay.screenshot = screenshot;
        return runReplay(replay, registry);
    }
    std::filesystem::path content;
    if (*prv) {
        if (!contentOr(proveContent, proveOptions.contentDir)) return 2;
        proveOptions.route = proveRoute;
        proveOptions.graph = proveGraph;
        proveOptions.report = proveReport;
        proveOptions.routes = proveRoutes;
        // Checked before the proof starts, so a mistyped size does not cost a long search. Without
        // the option the default in ProveOptions stands.
        if (!proveScreen.empty() &&
            !parseScreenSize(proveScreen, proveOptions.screen.width, proveOptions.screen.height)) {
            std::cerr << "--screen: expected WIDTHxHEIGHT such as 844x390, got \"" << proveScreen << "\"\n";
            return 2;
        }
        return runProve(proveOptions, registry);
    }
    if (*chk) {
        if (!contentOr(checkContent, content)) return 2;
        return runCheck(content, registry);
    }
    // With the other verbs handled above, what remains is play, whether typed or put in by
    // default.
    if (!contentOr(contentDir, content)) return 2;
    if (*sourceOption && !playOptions.watch) {
        std::cerr << "--source: only with --watch (the generator runs when its source changes)\n";
        return 2;
    }
    // The file is checked up front: a mistyped path ends the command here, while a generator that
    // exists but fails lets the game start on the content already in the folder.
    if (*sourceOption) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(source, ec)) {
            std::cerr << source << ": --source: no such generator file\n";
            return 2;
        }
        playOptions.source = source;
    }
    playOptions.contentDir = content;
    // Play falls back to the lasting data folder, unlike replay, so progress carries over from one
    // run to the next.
    playOptions.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    return runPlay(playOptions, registry);
}

}  // namespace vostrel
