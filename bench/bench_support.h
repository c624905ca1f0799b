#pragma once
// What the benchmarks share: the figures each one leaves for the closing
// table, the generated large scene, and scratch folders.
#include <filesystem>
#include <memory>
#include <string>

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

// The source tree's content folder and the built game.
std::filesystem::path contentDir();
std::filesystem::path gameBinary();

}  // namespace bench
}  // namespace vostrel
