#pragma once
// A small harness for game tests: an engine with an in-memory store and the
// service recorders installed, a scene built in C++, frames stepped by hand,
// taps on objects, and a restart into a new run over the same stored values.
//
//   class DoorTest : public GameFixture {};
//   TEST_F(DoorTest, Opens) {
//       loadGame([&](Scene& s) {
//           auto& door = s.createObject("Door");
//           door.addClickArea();
//           door.addScript<ToggleObjectsOnClick>();
//       });
//       tap(*find("Door"));
//       step();
//   }
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/services/recorders.h"

namespace vostrel {

// Every one-shot sound played, in order.
class SoundRecorder : public AudioOutput {
public:
    void playOneShot(const SoundClip& clip, float volume) override {
        played.push_back({clip ? clip->name : std::string(), volume});
    }
    struct Played {
        std::string name;
        float volume = 1;
    };
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Played& p : played) result.push_back(p.name);
        return result;
    }
    std::vector<Played> played;
};

// The in-memory store, remembering which keys each flush wrote: the engine
// flushes at the end of every frame, so a test sees what a frame's save wrote.
class WriteLogStore : public PreferenceStore {
public:
    // Keys written since the last clearWrites(), in key order, each once.
    std::set<std::string> written;
    int clearedAllCount = 0;
    void clearWrites() { written.clear(); }

protected:
    bool writeChanges(const Changes& changed, const std::set<std::string>&, bool clearedAll) override {
        for (const Entry* entry : changed) written.insert(entry->first);
        clearedAllCount += clearedAll;
        return true;
    }
};

// A named clip with no samples, as headless runs load them.
inline SoundClip testClip(std::string name) {
    auto data = std::make_shared<SoundData>();
    data->name = std::move(name);
    return data;
}

class GameFixture : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    GameFixture();
    ~GameFixture() override;

    Engine& engine() { return *engine_; }
    PreferenceStore& store() { return engine_->store(); }
    // The keys the store has written since the last clearWrites().
    WriteLogStore& writes() { return static_cast<WriteLogStore&>(engine_->store()); }
    Scene& scene() { return *engine_->scene(); }
    AnalyticsRecorder& analytics() { return *recorders_.analytics; }
    Recorders& recorders() { return recorders_; }
    SoundRecorder& sounds() { return *sounds_; }

    // Registers `build` under `name` (and keeps it for restarts), loads it and
    // runs one frame: the scene starts, then the first frame runs.
    void loadGame(std::function<void(Scene&)> build, const std::string& name = "Game");
    // Registers a scene without loading it.
    void addScene(const std::string& name, std::function<void(Scene&)> build);
    // Requests the scene and runs the frame in which it takes effect.
    void switchTo(const std::string& name);

    // Runs `frames` frames of `dt` seconds with no input.
    void step(int frames = 1, double dt = kFrame);
    // Runs frames of kFrame until `seconds` of game time have passed.
    void runFor(double seconds);
    // Presses the pointer at the centre of the object's click area (one frame)
    // and releases it in the next frame.
    void tap(const SceneObject& object);
    void tapAt(Vec2 pixel);
    // A frame in which the back key goes down.
    void pressBack();

    // The object at a "/"-joined path of names from a root, or null.
    SceneObject* find(std::string_view path) const;

    // Ends this run as the application does (shutdown) and starts a new one:
    // a new engine over the values stored so far, the same scenes, fresh
    // recorders. The game scene is not loaded again; call switchTo.
    void restart();
    // Ends this run as a kill does (the phone closes the app, a crash): a
    // new run over the values stored by the end of the last frame, with
    // nothing of the old run's shutdown (no last save, no destroyed steps)
    // reaching them. The game scene is not loaded again; call switchTo.
    void killAndRestart();

    // Warnings and errors reported while the test ran.
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

    EngineConfig config;

protected:
    void makeEngine(std::unique_ptr<WriteLogStore> store);
    // A new engine over a copy of the values the store holds now.
    void startOverStoredValues();

    std::unique_ptr<Engine> engine_;
    Recorders recorders_;
    std::shared_ptr<SoundRecorder> sounds_;
    std::vector<std::pair<std::string, std::function<void(Scene&)>>> scenes_;
    LogSink previousSink_;
};

}  // namespace vostrel
