/*
 * Builds and runs engines for the loaded content, with a window backend or without one.
 * startEngine() assembles an engine from the content's configuration and the run options; the
 * other methods then step, picture and stop it, through the backend when there is one. The driver
 * keeps the content, options and analytics log across engines, so a game can be stopped and
 * started again.
 */
#include "app/game_driver.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_data/content.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services/desktop_services.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/recorders.h"
#include "platform/sqlite/sqlite_store.h"
#include "presentation/game_dialogs.h"

namespace vostrel {

GameDriver::GameDriver(std::shared_ptr<const Content> content, const ScriptRegistry& registry,
                       RunOptions options, SdlBackend* backend)
    : content_(std::move(content)), registry_(registry), options_(std::move(options)), backend_(backend) {
    // One log for the whole process: a restart's new engine carries on with
    // the same events file and listeners.
    log_ = std::make_shared<AnalyticsLog>(options_.eventsFile);
}

GameDriver::~GameDriver() = default;

std::unique_ptr<Engine> GameDriver::startEngine() {
    EngineConfig config;
    // The content fills the config first, so the options below overwrite whatever it put in the
    // same fields.
    content_->configure(config);
    config.seed = options_.seed;
    config.screen = options_.screen;
    config.dataDir = options_.dataDir;
    config.mobile = options_.mobile;
    std::string report;
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::openInDataDir(options_.dataDir, report);
    auto engine = std::make_unique<Engine>(config, std::move(store));
    content_->registerWith(*engine, registry_, backend_ ? backend_->media() : plainMedia_);
    installDesktopAnalytics(*engine, options_.dataDir, log_);
    installDesktopServices(*engine);
    // The consent dialog and the push prompt are drawn by the game itself.
    installGameDialogs(*engine);
    // This has to follow installDesktopServices(), so that the recorder is the BrowserOpener set
    // last. The same object is also set under its own type, for callers that want the recording.
    if (!options_.openBrowser) {
        auto browser = std::make_shared<BrowserRecorder>();
        engine->services().set<BrowserOpener>(browser);
        engine->services().set<BrowserRecorder>(browser);
    }
    if (backend_) backend_->attach(*engine);
    const std::string& first = content_->game().firstScene;
    // An unknown first scene is only logged; the engine is still returned.
    if (engine->hasScene(first)) engine->loadScene(first);
    else logError("game.json: the first scene \"" + first + "\" is not in the content");
    return engine;
}

void GameDriver::frame(Engine& engine, double dt, const InputState& input) {
    if (backend_) backend_->stepFrame(engine, dt, input);
    else engine.step(dt, input);
}

std::string GameDriver::screenshot(Engine& engine, const std::filesystem::path& file) {
    if (!backend_) return PlaytestDriver::screenshot(engine, file);
    if (!backend_->capture(file)) return "cannot write the picture";
    return "";
}

void GameDriver::stopEngine(Engine& engine) {
    // The engine shuts down while the backend is still attached to it.
    engine.shutdown();
    if (backend_) backend_->detach(engine);
}

}  // namespace vostrel
