/*
 * Supports the benchmarks in three ways: it keeps named figures in one process-wide map, builds a
 * synthetic scene of a chosen size, and runs other programs to collect what they print. Child
 * processes all go through one spawn helper and are reaped by one wait helper, so the figure
 * runner and the virtual display share the same rule that a pid above zero means started. Scratch
 * folders and the display are tied to object lifetime, and the large world is built on first
 * request and then reused.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <map>
#include <vector>

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/preference_store.h"
#include "rooms/camera_manager.h"

extern char** environ;

namespace vostrel::bench {

namespace {
std::map<std::string, double>& figures() {
    static std::map<std::string, double> f;
    return f;
}

int countTree(const SceneObject& object) {
    int n = 1;
    for (const auto& c : object.children())
        if (c) n += countTree(*c);
    return n;
}
}  // namespace

void setFigure(const std::string& name, double value) { figures()[name] = value; }

double figure(const std::string& name) {
    auto it = figures().find(name);
    return it == figures().end() ? std::nan("") : it->second;
}

std::unique_ptr<Engine> generatedGame(int objects, std::unique_ptr<PreferenceStore> store) {
    constexpr int kThings = 100;
    // A thing with its three children is 4 objects, so a room holds 400 below itself: 10000 asked
    // for gives 25 rooms, and anything under 800 gives one.
    const int rooms = std::max(1, objects / (kThings * 4));
    auto engine = std::make_unique<Engine>(EngineConfig{}, std::move(store));
    engine->registerScene("Game", [rooms](Scene& s) {
        SceneObject& rig = s.createObject("CameraRig");
        s.createObject("Camera", &rig).addCamera();
        rig.addScript<CameraManager>();
        s.createObject("Saver").addScript<StateSaver>();
        SceneObject& root = s.createObject("Rooms");
        for (int r = 0; r < rooms; ++r) {
            SceneObject& room = s.createObject("Room" + std::to_string(r), &root);
            for (int t = 0; t < kThings; ++t) {
                SceneObject& thing = s.createObject("Thing" + std::to_string(t), &room);
                s.createObject("Closed", &thing);
                s.createObject("Open", &thing).setActive(false);
                // Even things show their coin, so half of the 100 coins in a room are active.
                s.createObject("Coin", &thing).setActive(t % 2 == 0);
            }
        }
        return true;
    });
    engine->loadScene("Game");
    return engine;
}

int objectCount(Engine& engine) {
    int n = 0;
    if (Scene* scene = engine.scene())
        for (const auto& root : scene->roots())
            if (root) n += countTree(*root);
    return n;
}

ScratchDir::ScratchDir() {
    // mkdtemp writes the chosen name over the X's in place, hence the writable, null-terminated
    // copy. If it fails, path_ stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "vostrel-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment, int output) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra entries go before the inherited ones, so a lookup that takes the first match, as
    // glibc's getenv does, prefers them. The vector is complete before envp takes pointers into
    // it, since growing it could move the strings.
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // What the program prints is not the benchmark's, unless asked for.
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns an error number rather than setting -1, so any nonzero result means
    // failure.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int finish(pid_t pid) {
    int status = 0;
    // Callers check for a pid above zero first, because waitpid with -1 would wait for any child.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> runForFigures(const std::vector<std::string>& command,
                                                 const std::vector<std::string>& extraEnvironment, bool& ok) {
    std::map<std::string, std::string> figures;
    ok = false;
    int ends[2];
    if (pipe(ends) != 0) return figures;
    const pid_t pid = start(command, extraEnvironment, ends[1]);
    // The parent's write end must be closed, or the read loop below would never see the end of the
    // output. Reading comes before waiting, as a child blocked on a full pipe could not exit.
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(ends[0]);
    ok = pid > 0 && finish(pid) == 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto blank = line.find(' ');
        // "frame 12.5 ms" gives "frame" the value "12.5 ms"; a line without a blank is skipped,
        // and a repeated name keeps its last value.
        if (blank != std::string::npos) figures[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return figures;
}

VirtualDisplay::VirtualDisplay() {
    // Display numbers run from 90 to 189, so runs side by side seldom clash: pid 4321 gives
    // ":111".
    name_ = ":" + std::to_string(90 + getpid() % 100);
    pid_ = start({"Xvfb", name_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (pid_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    finish(pid_);
}

std::filesystem::path largeWorld() {
    // Declared before the path that is built inside it, and removed at program exit. A failed
    // build is remembered too, as an empty path.
    static ScratchDir dir;
    static const std::filesystem::path made = [] {
        const auto world = dir.path() / "world";
        const auto script = std::filesystem::path(VOSTREL_SOURCE_DIR) / "bench/make_world.py";
        bool ok = false;
        runForFigures({"python3", script.string(), world.string(), "--rooms", "214"}, {}, ok);
        return ok ? world : std::filesystem::path();
    }();
    return made;
}

std::filesystem::path contentDir() { return std::filesystem::path(VOSTREL_SOURCE_DIR) / "content"; }
std::filesystem::path gameBinary() { return std::filesystem::path(VOSTREL_BINARY_DIR) / "vostrel"; }

}  // namespace vostrel::bench
