#pragma once
// What the benchmarks share: the figures each one leaves for the closing
// table, the generated large scene, and scratch folders.
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vostrel {

class Engine;
class PreferenceStore;

namespace bench {

// A figure for the closing table, under a name of the table's (the last value
// set wins: Google Benchmark runs a benchmark more than once to size it).
void setFigure(const std::string& name, double value);
// NaN when never set.
double figure(const std::string& name);

// The generated game scene: the camera rig and the saver, then
// Rooms/Room0..Room{rooms-1}/Thing0..Thing{things-1}/{Closed, Open, Coin}.
// About `objects` objects in all (rounded to whole rooms of 100 things).
std::unique_ptr<Engine> generatedGame(int objects, std::unique_ptr<PreferenceStore> store = nullptr);
// Objects of the generated scene's tree, counted.
int objectCount(Engine& engine);

// A new empty folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Starts a program with extra environment entries, its output thrown away
// (or, with `output`, its standard output into that descriptor's pipe end);
// -1 when it cannot start.
pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment = {},
            int output = -1);
// Waits for it; its exit code, or -1 when it did not exit by itself.
int finish(pid_t pid);

// Runs a command to its end and returns what it printed as "name value"
// lines (the first word the name, the rest the value); `ok` says whether it
// exited with 0.
std::map<std::string, std::string> runForFigures(const std::vector<std::string>& command,
                                                 const std::vector<std::string>& extraEnvironment, bool& ok);

// A virtual X display (Xvfb) for the time of the object; `ok()` false
// where there is no Xvfb.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The generated large world (bench/make_world.py): the game's content with
// its rooms repeated up to 214, made once per run of the benchmark in a
// scratch folder; empty when it could not be made.
std::filesystem::path largeWorld();

// The source tree's content folder and the built game.
std::filesystem::path contentDir();
std::filesystem::path gameBinary();

}  // namespace bench
}  // namespace vostrel
