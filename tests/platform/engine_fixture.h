#pragma once
// Shared pieces of the engine's tests: an engine with a fixed seed, a scene
// built from a lambda, scripts that write every step they receive into one
// call log, and a recorder for reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel::testing {

using CallLog = std::vector<std::string>;

// Records "name:step" for every lifecycle step.
class LogScript : public ObjectScript {
public:
    LogScript(CallLog& log, std::string name, ScriptPriority prio = ScriptPriority::Normal)
        : log_(&log), name_(std::move(name)), prio_(prio) {}
    void created() override { note("created"); if (onCreated) onCreated(); }
    void enabled() override { note("enabled"); if (onEnabled) onEnabled(); }
    void firstFrame() override { note("firstFrame"); }
    void everyFrame() override { if (logFrames) note("everyFrame"); if (onEveryFrame) onEveryFrame(); }
    void afterEveryFrame() override { if (logFrames) note("afterEveryFrame"); }
    void disabled() override { note("disabled"); if (onDisabled) onDisabled(); }
    void destroyed() override { note("destroyed"); if (onDestroyed) onDestroyed(); }
    void clicked() override { note("clicked"); }
    void contactBegan(SceneObject& other) override { note("contact " + other.name()); }
    ScriptPriority priority() const override { return prio_; }

    bool logFrames = false;
    std::function<void()> onCreated, onEnabled, onDisabled, onEveryFrame, onDestroyed;

private:
    void note(const std::string& step) { log_->push_back(name_ + ":" + step); }
    CallLog* log_;
    std::string name_;
    ScriptPriority prio_;
};

// Collects reports while it lives.
class LogRecorder {
public:
    LogRecorder() {
        previous_ = setLogSink([this](LogLevel level, std::string_view m) {
            entries.push_back({level, std::string(m)});
        });
    }
    ~LogRecorder() { setLogSink(std::move(previous_)); }
    bool contains(std::string_view part) const {
        for (const auto& e : entries)
            if (e.second.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<LogLevel, std::string>> entries;

private:
    LogSink previous_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(makeConfig()) {}

    static EngineConfig makeConfig() {
        EngineConfig c;
        c.seed = 7;
        c.screen = {1000, 500};
        return c;
    }

    // Registers `build` as scene "Test", loads it and runs the frame in which
    // it starts.
    Scene& start(std::function<void(Scene&)> build, const std::string& name = "Test") {
        engine.registerScene(name, [build = std::move(build)](Scene& s) {
            build(s);
            return true;
        });
        engine.loadScene(name);
        frame();
        return *engine.scene();
    }

    void frame(double dt = 1.0 / 60, InputState input = {}) { engine.step(dt, input); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // The log outlives the engine: the engine's teardown still writes to it.
    CallLog log;
    Engine engine;
};

}  // namespace vostrel::testing
