/*
 * Runs a Python generator as a child process, carries what it made into the content folder, and
 * boils changes on disk down to one outcome per look. Files pass from a scratch folder to the
 * content folder, and only those whose bytes differ are written; a failed run leaves its output as
 * fault lines instead. AuthorWatch ties this to the game: generate() records whether the last run
 * failed and syncs the content watch, and step() uses both to decide whether the driver must
 * reload.
 */
#include "app/author_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/scene_data/content.h"
#include "playtest/game_driver.h"

extern char** environ;

namespace vostrel {

namespace fs = std::filesystem;

std::string generatorPython() {
#ifdef VOSTREL_PYTHON
    std::error_code ec;
    // A path fixed at build time need not exist on the machine that runs the command, so it counts
    // only while a file is there. Otherwise the bare name below is returned, which posix_spawnp
    // looks up on the PATH.
    if (fs::is_regular_file(VOSTREL_PYTHON, ec)) return VOSTREL_PYTHON;
#endif
    return "python3";
}

namespace {

// A new, empty folder of our own under the system's temporary folder.
fs::path scratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vostrel-generate-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a writable copy
    // that ends in a zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return fs::path(buffer.data());
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with its output (both streams) gathered; the exit code,
// or -1 when it could not start or was stopped at `limit`.
int runCollecting(const std::vector<std::string>& words, std::chrono::seconds limit, std::string& output) {
    int pipeEnds[2];
    // Close-on-exec drops both original ends in the child. The copies that adddup2 puts on 1 and 2
    // do not carry the flag, so they stay open as its output streams.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        output = "cannot make a pipe for the generator's output";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A generator that reads its input gets an end of file at once instead of waiting on the
    // author's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<char*> argv;
    for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end: while it stays open, read() never reports the end
    // of the output and the loop below would run until the limit.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        output = "cannot run " + words[0] + ": " + std::strerror(spawned);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool stopped = false;
    char buffer[4096];
    for (;;) {
        // The time left is worked out anew from a fixed deadline on each turn, so neither steady
        // output nor interrupted calls can stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            stopped = true;
            break;
        }
        pollfd reading{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&reading, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout gives 0 here; the next turn then finds no time left and kills the child.
        if (ready <= 0) continue;
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the generator closed its output: it is ending
        output.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    // The child is collected on the killed path too, so that no zombie stays behind; a signal that
    // interrupts the wait only repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) {
        output += "\nstopped after " + std::to_string(limit.count()) + " s";
        return -1;
    }
    // Death by a signal has no exit code and becomes -1, which generatorFaults words as "did not
    // finish".
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Python's report of an uncaught error, as a fault line at the last place of
// the traceback, followed by everything the generator printed.
std::vector<std::string> generatorFaults(const fs::path& source, int code, const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    static const std::regex place(R"re(^\s*File "([^"]+)", line ([0-9]+))re");
    std::string file, line;
    for (const auto& l : lines) {
        std::smatch m;
        if (std::regex_search(l, m, place)) {
            file = m[1];
            line = m[2];
        }
    }
    const std::string what = code < 0 ? "the generator did not finish"
                                       : "the generator failed (exit " + std::to_string(code) + ")";
    std::vector<std::string> faults;
    if (!file.empty())
        faults.push_back(fromWorkingFolder(file).string() + ":" + line + ":1: error: " +
                         (lines.empty() ? what : lines.back()));
    else
        faults.push_back(fromWorkingFolder(source).string() + ":1:1: error: " + what);
    faults.insert(faults.end(), lines.begin(), lines.end());
    return faults;
}

// Copies every file under `from` into `to` whose bytes differ; true when any did.
bool copyChanged(const fs::path& from, const fs::path& to, std::string& error) {
    bool any = false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // The layout below `from` is kept: SCRATCH/scenes/a.json goes to CONTENT/scenes/a.json.
        // Files that exist only in `to` are not touched.
        const fs::path target = to / it->path().lexically_relative(from);
        const std::string bytes = readAll(it->path());
        // Skipping equal files leaves their timestamps alone and keeps `any` false when a run
        // reproduces what is already there.
        if (fs::is_regular_file(target, ec) && readAll(target) == bytes) continue;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) {
            error = target.string() + ": cannot write what the generator made";
            return any;
        }
        any = true;
    }
    if (ec) error = from.string() + ": " + ec.message();
    return any;
}

}  // namespace

GeneratorRun runGenerator(const std::string& python, const fs::path& source, const fs::path& contentDir,
                          std::chrono::seconds limit) {
    GeneratorRun run;
    const fs::path scratch = scratchFolder();
    if (scratch.empty()) {
        run.faults.push_back(fromWorkingFolder(source).string() + ":1:1: error: cannot make a scratch folder");
        return run;
    }
    std::string output;
    // -B: no byte-code files beside the sources, which the watch would see.
    const int code = runCollecting({python, "-B", source.string(), "--out", scratch.string()}, limit, output);
    if (code != 0) {
        run.faults = generatorFaults(source, code, output);
    } else {
        std::string error;
        run.changed = copyChanged(scratch, contentDir, error);
        if (error.empty()) run.ok = true;
        else run.faults.push_back(error);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return run;
}

// content_ is built from the member contentDir_, since the parameter has been moved from by then.
// This relies on contentDir_ being declared before content_.
AuthorWatch::AuthorWatch(fs::path contentDir, fs::path source, std::chrono::milliseconds between)
    : contentDir_(std::move(contentDir)), source_(std::move(source)), content_(contentDir_, between) {
    // The generator's Python files: its own and those beside and below it
    // (the island's scripts/make_scenes.py imports scripts/scenes/).
    if (!source_.empty()) sourceWatch_.emplace(source_.parent_path().empty() ? "." : source_.parent_path(), between, ".py");
}

GeneratorRun AuthorWatch::generate() {
    GeneratorRun run;
    // With no generator the run counts as a success that changed nothing, so callers need no
    // special case.
    run.ok = true;
    if (source_.empty()) return run;
    run = runGenerator(generatorPython(), source_, contentDir_);
    generatorFailing_ = !run.ok;
    // What it wrote is loaded here, not found again by the folder's watch.
    if (run.changed) content_.sync();
    return run;
}

WatchStep AuthorWatch::step(GameDriver& driver, Engine& engine) {
    WatchStep step;
    bool reload = false;
    if (sourceWatch_ && sourceWatch_->changed()) {
        // Read before generate(), which overwrites the flag with the new result.
        const bool wasFailing = generatorFailing_;
        auto run = generate();
        if (!run.ok) {
            step.kind = WatchStep::Kind::GeneratorFailed;
            step.faults = std::move(run.faults);
            return step;
        }
        reload = run.changed;
        if (!reload && wasFailing) step.kind = WatchStep::Kind::GeneratorMended;
    }
    // After a run that changed files the folder's watch has already been synced, so `reload`
    // carries the news; otherwise the watch is asked. A GeneratorMended set above survives only if
    // the folder is unchanged too, as a reload replaces it.
    if (!reload && !content_.changed()) return step;
    if (driver.reloadContent(engine, step.faults)) {
        step.kind = WatchStep::Kind::Reloaded;
    } else {
        step.kind = WatchStep::Kind::Refused;
    }
    return step;
}

}  // namespace vostrel
