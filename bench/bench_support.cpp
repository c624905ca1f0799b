/*
 * Keeps one map of named figures for the whole process, builds the generated scene and counts its
 * objects, and makes and removes scratch folders. Benchmarks and the reporter in bench/main.cpp
 * fill the map through setFigure, and the closing table reads it through figure once the runs are
 * over. The scene is built by a callback registered with the engine before loadScene asks for it
 * by name.
 */
#include "bench/bench_support.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/preference_store.h"
#include "rooms/camera_manager.h"

namespace vostrel::bench {

namespace {
// Created on the first call, so static initialisers in other files cannot reach it too early.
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

// Looks up with find, since operator[] would add a zero entry and an absent figure would then pass
// for a measured one.
double figure(const std::string& name) {
    auto it = figures().find(name);
    return it == figures().end() ? std::nan("") : it->second;
}

std::unique_ptr<Engine> generatedGame(int objects, std::unique_ptr<PreferenceStore> store) {
    constexpr int kThings = 100;
    // A thing is four objects: itself, Closed, Open and Coin. For 100,000 that gives 100000 / 400
    // = 250 rooms; below 800 there is one.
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
    std::string pattern = (std::filesystem::temp_directory_path() / "vostrel-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy. If it
    // fails, path_ stays empty and the destructor removes nothing.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::filesystem::path contentDir() { return std::filesystem::path(VOSTREL_SOURCE_DIR) / "content"; }
std::filesystem::path gameBinary() { return std::filesystem::path(VOSTREL_BINARY_DIR) / "vostrel"; }

}  // namespace vostrel::bench
