#pragma once
// Makes and runs the game's engines for `play` and `replay`: each engine gets
// the content's scenes and templates, the store in the data folder, the
// desktop services and, when there is one, the window backend.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/media.h"
#include "playtest/playtest.h"

namespace vostrel {

class AnalyticsLog;
class Content;
class Engine;
class ScriptRegistry;
class SdlBackend;

struct RunOptions {
    std::filesystem::path dataDir;
    std::optional<uint64_t> seed;
    Screen screen;
    bool mobile = false;
    std::optional<std::filesystem::path> eventsFile;
    // Headless runs never hand an address to the system's browser (the
    // addresses asked for are kept by a recorder instead), show no share
    // panel (shares are written to shares.jsonl and the events) and make no
    // web requests.
    bool openBrowser = true;
    // The system's preferred locales, best first: the game starts in the
    // first whose language it has. Empty (a playtest): English, whatever
    // the system says, so a run is the same everywhere.
    std::vector<std::string> preferredLocales;
};

class GameDriver : public PlaytestDriver {
public:
    // `backend` may be null: then frames are plain engine steps and pictures
    // and sounds are only checked for existence.
    GameDriver(std::shared_ptr<const Content> content, const ScriptRegistry& registry, RunOptions options,
               SdlBackend* backend);
    ~GameDriver() override;

    std::unique_ptr<Engine> startEngine() override;
    void frame(Engine& engine, double dt, const InputState& input) override;
    void stopEngine(Engine& engine) override;
    AnalyticsLog* analytics() override { return log_.get(); }
    std::string screenshot(Engine& engine, const std::filesystem::path& file) override;

    // Reads the content folder again and, when it has no faults, makes the
    // running engine build its scenes and templates from the new data: the
    // active scene is saved (as leaving it saves) and loaded again, so the
    // game goes on in the same room from the same store. With faults nothing
    // changes; they come back (with line and column) and it returns false.
    bool reloadContent(Engine& engine, std::vector<std::string>& faults);

private:
    std::shared_ptr<const Content> content_;
    const ScriptRegistry& registry_;
    RunOptions options_;
    SdlBackend* backend_;
    PlainMediaLoader plainMedia_;
    std::shared_ptr<AnalyticsLog> log_;
};

}  // namespace vostrel
