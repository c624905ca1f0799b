/*
 * Builds an engine from the loaded content, the run options and the preference store, steps it
 * with or without a window, and shuts it down again. The content and the event log are held here
 * rather than by one engine, so starting another picks up the same log and whatever content was
 * read last. A reload swaps the content under an engine that is still running. The expected order
 * is start, then frames, pictures and reloads on the returned engine, then stop.
 */
#include "playtest/game_driver.h"

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/texts.h"
#include "platform/log.h"
#include "platform/scene_data/content.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/desktop_services.h"
#include "platform/services/desktop_viewer.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/recorders.h"
#include "platform/services/share_log.h"
#include "platform/sqlite/sqlite_store.h"
#include "presentation/game_dialogs.h"
#include "presentation/share_panel.h"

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
    content_->configure(config);
    // These come after configure so that the run options win over anything the content put into
    // the same fields.
    config.seed = options_.seed;
    config.screen = options_.screen;
    config.dataDir = options_.dataDir;
    config.mobile = options_.mobile;
    std::string report;
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::openInDataDir(options_.dataDir, report);
    auto engine = std::make_unique<Engine>(config, std::move(store));
    content_->registerWith(*engine, registry_, backend_ ? backend_->media() : plainMedia_);
    if (!options_.preferredLocales.empty())
        engine->texts().set(pickLanguage(engine->texts(), options_.preferredLocales));
    installDesktopAnalytics(*engine, options_.dataDir, log_);
    installDesktopServices(*engine);
    // The consent dialog and the push prompt are drawn by the game itself.
    installGameDialogs(*engine);
    if (!options_.openBrowser) {
        // One recorder is set under two types: the game opens addresses through BrowserOpener, and
        // the same object can be reached as BrowserRecorder to see what it was given.
        auto browser = std::make_shared<BrowserRecorder>();
        engine->services().set<BrowserOpener>(browser);
        engine->services().set<BrowserRecorder>(browser);
        // Headless runs show no share panel and ask no outside service:
        // shares are written down, the share count is never answered.
        engine->services().set<ShareSheet>(std::make_shared<ShareLog>(options_.dataDir, log_));
        engine->services().set<HttpClient>(std::make_shared<OfflineHttpClient>());
    } else {
        engine->services().set<ShareSheet>(std::make_shared<GameSharePanel>(*engine, namedDialogLook()));
        engine->services().set<FileViewer>(std::make_shared<DesktopFileViewer>());
    }
    // Attached before the first scene loads, so the window backend is already in place while the
    // scene is built.
    if (backend_) backend_->attach(*engine);
    const std::string& first = content_->game().firstScene;
    // An unknown first scene is only logged; the engine still comes back, with no scene loaded
    // here.
    if (engine->hasScene(first)) engine->loadScene(first);
    else logError("game.json: the first scene \"" + first + "\" is not in the content");
    return engine;
}

bool GameDriver::reloadContent(Engine& engine, std::vector<std::string>& faults) {
    const std::filesystem::path dir = content_->dir();
    faults = placeFaults(check(dir, registry_), dir, fromWorkingFolder(dir));
    if (!faults.empty()) return false;
    std::vector<std::string> readFaults;
    auto fresh = Content::read(dir, readFaults);
    if (!readFaults.empty()) {
        // Changed again between the check and the read.
        faults = placeFaults(readFaults, dir, fromWorkingFolder(dir));
        return false;
    }
    // Swapped only after both the check and the read found nothing, so a return of false above
    // leaves the old content in place.
    content_ = std::move(fresh);
    content_->registerWith(engine, registry_, backend_ ? backend_->media() : plainMedia_);
    // Saved before the load: the rebuilt scene starts from the store, and progress not yet written
    // there would be lost.
    StateSaver::ForceSave(engine);
    const std::string scene = engine.activeSceneName();
    if (!scene.empty()) engine.loadScene(scene);
    return true;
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
    // Shut down first, while the backend is still attached; detaching comes last.
    engine.shutdown();
    if (backend_) backend_->detach(engine);
}

}  // namespace vostrel
