// The game in a browser page. The page's animation frames drive the game's
// frames; the content is packed into the page's file system at /content,
// the data folder lives in IndexedDB (see WebStoreSync).
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/safe_area.h"
#include "platform/scene_object.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_locale.h"
#include "platform/services/http_client.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/sqlite/sqlite_store.h"
#include "platform/web/web_services.h"
#include "platform/web/web_store.h"
#include "presentation/game_dialogs.h"
#include "presentation/share_panel.h"
#include "rooms/camera_manager.h"

namespace vostrel {
namespace {

constexpr const char* kContentDir = "/content";

// The page's size in CSS pixels: the canvas fills it (see the page's style).
EM_JS(int, pageWidth, (), { return Math.max(1, Math.floor(window.innerWidth)); });
EM_JS(int, pageHeight, (), { return Math.max(1, Math.floor(window.innerHeight)); });
// How many pixels a frame draws at most: the page's "pixels" parameter
// (0 for no limit), else about four million, which a phone's GPU fills in
// well under a frame (a phone's screen, 1170x2532, is three). Larger pages
// are drawn at that many pixels and scaled up by the browser.
EM_JS(int, pixelBudget, (), {
    const given = new URLSearchParams(window.location.search).get("pixels");
    const n = given === null ? NaN : Number(given);
    return Number.isFinite(n) && n >= 0 ? Math.floor(n) : 4000000;
});
// The screen's pixels per CSS pixel: the canvas is backed by the device's
// pixels, so text and pictures are rasterised as sharp as the screen shows.
EM_JS(double, screenPixelRatio, (), {
    const r = window.devicePixelRatio;
    return Number.isFinite(r) && r > 0 ? r : 1;
});
// Phones and tablets: a touch screen is the main pointer.
EM_JS(int, touchDevice, (), {
    return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
});

struct WebGame {
    ScriptRegistry registry;
    std::shared_ptr<Content> content;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<AnalyticsLog> log;
    WebStoreSync sync;
    // Time spent in the game's frames (step, draw, present), for the benchmark.
    double frameMs = 0, frameMsMax = 0;
    int frames = 0;
    bool waitForDrawing = false;
    bool drawEveryFrame = false;  // idle frames are drawn too (the benchmark's drawn frames)
    std::shared_ptr<HttpRequest> probe;  // the tests' request
    // Why the game stands still: the page is hidden, or a phone is held
    // upright (the page shows its "turn your phone" screen).
    bool hidden = false, upright = false;
    bool loopPaused = false;
    int ambientFps = 8;
    double busyUntil = 0, lastPresentAt = 0;
    // How the page asks for frames: every animation frame while the player
    // plays, on a timer at the ambient rate while only ambient motion moves,
    // on a slow timer while nothing changes at all.
    enum class Pace { busy, calm, still };
    Pace pace = Pace::busy;
    std::string lastScene;
    std::shared_ptr<SafeArea> edges = std::make_shared<SafeArea>();
};

WebGame* game = nullptr;

// The page's safe-area insets (the notch, the rounded corners, the home
// bar) in CSS pixels, as the page measured them: left, top, right, bottom.
EM_JS(double, pageInset, (int side), {
    const insets = Module.vostrelInsets;
    const v = insets ? Number(insets[side]) : 0;
    return Number.isFinite(v) && v > 0 ? v : 0;
});

// The covered edges in the canvas's own pixels, for the HUD's corners.
void updateSafeArea() {
    const Screen s = game->backend->screen();
    const double k = double(s.width) / double(pageWidth());
    const SafeArea now{float(pageInset(0) * k), float(pageInset(1) * k), float(pageInset(2) * k),
                       float(pageInset(3) * k)};
    SafeArea& edges = *game->edges;
    if (now.left != edges.left || now.top != edges.top || now.right != edges.right || now.bottom != edges.bottom) {
        edges = now;
        game->backend->redraw();
    }
}

// How many frames a second ambient motion gets (the candle's flicker, the
// menu's stars) when the player does nothing: the page's "ambient"
// parameter, else 8. While the player touches the game, during a glide
// and for a moment after, every animation frame runs.
EM_JS(int, ambientRate, (), {
    const given = new URLSearchParams(window.location.search).get("ambient");
    const n = given === null ? NaN : Number(given);
    return Number.isFinite(n) && n > 0 ? Math.min(60, Math.floor(n)) : 8;
});
constexpr double kBusyMs = 2000;  // full rate this long after the last input

// The canvas keeps its picture between frames (WebGL's preserveDrawingBuffer):
// a frame where only a candle flickered is drawn again around the candle
// alone (BackendOptions::partialRedraw), the rest of the canvas as it was.
// Asked of the context that SDL's window makes through emscripten's EGL.
EM_JS(void, keepDrawingBuffer, (), {
    if (typeof EGL !== "undefined" && EGL.contextAttributes) EGL.contextAttributes.preserveDrawingBuffer = true;
});

// Whether the player (or the game itself: a glide, a new scene) is busy now,
// which asks for every animation frame for a while.
void noteBusy(double now) {
    WebGame& g = *game;
    Engine& engine = *g.engine;
    const CameraManager* camera = CameraManager::Instance(engine);
    const bool gliding = camera && !camera->IsMovementEnabled();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || gliding || g.drawEveryFrame ||
        engine.activeSceneName() != g.lastScene)
        g.busyUntil = now + kBusyMs;
    g.lastScene = engine.activeSceneName();
}

void gameFrame() {
    const double started = emscripten_get_now();
    updateSafeArea();
    if (game->drawEveryFrame) game->backend->redraw();
    game->backend->runFrame(*game->engine);
    // A page cannot end itself: a quit request leaves the game where it is.
    game->sync.afterFrame(game->engine->store());
    // The benchmark waits for the drawing too: the browser draws the frame's
    // WebGL calls later, elsewhere, and that is where most of a frame goes.
    if (game->waitForDrawing) glFinish();
    const double spent = emscripten_get_now() - started;
    game->frameMs += spent;
    game->frameMsMax = std::max(game->frameMsMax, spent);
    ++game->frames;
}

// After this long without a new picture the page stops asking for
// frames at the ambient rate: the game steps kStillStepMs apart on a timer
// (its clocks go on) and the browser composites nothing. Input wakes it at once.
constexpr double kStillAfterMs = 1000;
constexpr int kStillStepMs = 200;
constexpr double kPrepareMs = 12;  // of each idle tick, for the next rooms' pictures

void setPace(WebGame::Pace pace) {
    WebGame& g = *game;
    if (pace == g.pace) return;
    g.pace = pace;
    switch (pace) {
    case WebGame::Pace::busy: emscripten_set_main_loop_timing(EM_TIMING_RAF, 1); break;
    case WebGame::Pace::calm: emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000 / g.ambientFps); break;
    case WebGame::Pace::still: emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kStillStepMs); break;
    }
}

// One frame of the page: an animation frame while busy, else a timer's tick.
// A timer, not animation frames skipped: a page that asks for animation
// frames has the browser produce (and composite) one at every refresh.
void frame() {
    const double now = emscripten_get_now();
    noteBusy(now);
    gameFrame();
    WebGame& g = *game;
    if (g.backend->presented() || now < g.busyUntil) g.lastPresentAt = now;
    // While the player does nothing, the rooms beside this one get their
    // pictures, a slice at a time, so a glide there finds them made; while
    // busy they are only kept.
    g.backend->prepareAhead(*g.engine, now < g.busyUntil ? 0 : kPrepareMs);
    if (now < g.busyUntil) setPace(WebGame::Pace::busy);
    else setPace(now - g.lastPresentAt > kStillAfterMs ? WebGame::Pace::still : WebGame::Pace::calm);
}

void start() {
    std::vector<std::string> faults;
    game->content = Content::read(kContentDir, faults);
    for (const auto& f : faults) std::cerr << f << "\n";
    if (game->content->game().firstScene.empty()) {
        std::cerr << kContentDir << ": no game to run (game.json names no first scene)\n";
        return;
    }
    BackendOptions options;
    options.contentDir = kContentDir;
    options.width = pageWidth();
    options.height = pageHeight();
    options.paced = false;
    options.keepFrame = false;
    options.partialRedraw = true;
    // A phone or tablet has no game pads to speak of, and listening for them
    // has the browser poll for pads at every refresh, playing or not.
    options.gamePads = touchDevice() == 0;
    keepDrawingBuffer();
    options.maxDrawPixels = pixelBudget();
    options.pixelRatio = [] { return screenPixelRatio(); };
    game->ambientFps = ambientRate();
    std::string error;
    game->backend = SdlBackend::open(options, error);
    if (!game->backend) {
        std::cerr << "cannot open the canvas: " << error << "\n";
        return;
    }

    EngineConfig config;
    game->content->configure(config);
    config.screen = game->backend->screen();
    config.dataDir = WebStoreSync::kDataDir;
    config.mobile = touchDevice() != 0;
    config.canQuit = false;
    std::string report;
    auto store = SqlitePreferenceStore::openInDataDir(config.dataDir, report);
    game->engine = std::make_unique<Engine>(config, std::move(store));
    Engine& engine = *game->engine;
    game->content->registerWith(engine, game->registry, game->backend->media());
    // The browser's languages (navigator.languages), best first.
    engine.texts().set(pickLanguage(engine.texts(), preferredLocales()));
    game->log = std::make_shared<AnalyticsLog>();
    forwardAnalyticsToPage(*game->log);
    installWebAnalytics(engine, game->log);
    installGameDialogs(engine);
    installWebServices(engine, std::make_shared<GameSharePanel>(engine, namedDialogLook()));
    engine.services().set<SafeArea>(game->edges);
    game->backend->attach(engine);
    const std::string& first = game->content->game().firstScene;
    if (engine.hasScene(first)) engine.loadScene(first);
    else logError("game.json: the first scene \"" + first + "\" is not in the content");
    // 0: the browser's own frame rate (requestAnimationFrame).
    emscripten_set_main_loop(frame, 0, 0);
    // The page may already be hidden or upright; it says so again on every change.
    EM_ASM({ if (Module.vostrelPageState) Module.vostrelPageState(); });
}

}  // namespace
}  // namespace vostrel

// The page says how it stands: hidden (another tab, the phone locked) and
// whether a phone is held upright. Either pauses the game (no time, no
// taps, no sound); hidden, the game is saved and written to IndexedDB, and
// no frames run at all until the page shows again, where it goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_page_state(int hidden, int upright) {
    auto* g = vostrel::game;
    if (!g || !g->engine) return;
    const bool wasHidden = g->hidden;
    g->hidden = hidden != 0;
    g->upright = upright != 0;
    g->backend->setPaused(g->hidden || g->upright);
    if (g->hidden && !wasHidden) {
        vostrel::StateSaver::ForceSave(*g->engine);
        // Two still frames carry the save out and write the store back.
        vostrel::gameFrame();
        vostrel::gameFrame();
        if (!g->loopPaused) emscripten_pause_main_loop();
        g->loopPaused = true;
    } else if (!g->hidden && g->loopPaused) {
        g->loopPaused = false;
        g->backend->redraw();
        emscripten_resume_main_loop();
    }
}

// The page's input (a touch, a click, a key) and its resizes: a game on its
// timer goes back to animation frames and handles it now rather than at its
// next tick.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_wake() {
    auto* g = vostrel::game;
    if (!g || !g->engine || g->pace == vostrel::WebGame::Pace::busy || g->loopPaused) return;
    g->busyUntil = emscripten_get_now() + vostrel::kBusyMs;
    // The loop's next tick is a timer's, up to a tick away: the loop starts
    // again on animation frames at once (the pause leaves that tick void).
    emscripten_pause_main_loop();
    vostrel::setPace(vostrel::WebGame::Pace::busy);
    emscripten_resume_main_loop();
    vostrel::gameFrame();
}

// For the tests: the game's clock in seconds.
extern "C" EMSCRIPTEN_KEEPALIVE double vostrel_time() {
    return vostrel::game && vostrel::game->engine ? vostrel::game->engine->time() : -1;
}

// For the tests: the canvas box ("x,y,w,h" in its pixels) of the object at
// `path`: its click area, else its sprite; "" when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vostrel_box_of(const char* path) {
    static std::string answer;
    answer.clear();
    auto* g = vostrel::game;
    if (!g || !g->engine || !g->engine->scene() || !g->engine->mainCamera()) return answer.c_str();
    vostrel::SceneObject* object = g->engine->scene()->findByPath(path);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    vostrel::Vec3 centre = object->position();
    vostrel::Vec2 size;
    const vostrel::Vec3 scale = object->worldScale();
    if (const vostrel::ClickArea* area = object->clickArea()) {
        centre.x += area->offset.x * scale.x;
        centre.y += area->offset.y * scale.y;
        size = area->size;
    } else if (const vostrel::Sprite* sprite = object->sprite()) {
        size = sprite->size;
    }
    const vostrel::Vec2 a = g->engine->worldToScreen({centre.x - size.x * scale.x / 2, centre.y + size.y * scale.y / 2, 0});
    const vostrel::Vec2 b = g->engine->worldToScreen({centre.x + size.x * scale.x / 2, centre.y - size.y * scale.y / 2, 0});
    answer = std::to_string(std::min(a.x, b.x)) + "," + std::to_string(std::min(a.y, b.y)) + "," +
             std::to_string(std::abs(b.x - a.x)) + "," + std::to_string(std::abs(b.y - a.y));
    return answer.c_str();
}

// For the tests: the room the camera is in, and the bar's items in order
// ("Start;KeyItem,MirrorItem").
extern "C" EMSCRIPTEN_KEEPALIVE const char* vostrel_place() {
    static std::string answer;
    answer.clear();
    auto* g = vostrel::game;
    if (!g || !g->engine || !g->engine->scene()) return answer.c_str();
    if (const vostrel::CameraManager* camera = vostrel::CameraManager::Instance(*g->engine))
        answer = camera->CurrentRoomName();
    answer += ";";
    if (vostrel::SceneObject* bar = g->engine->scene()->findByPath("HUD/InventoryBar")) {
        bool first = true;
        for (const auto& child : bar->children()) {
            if (!child->activeSelf() || child->name() == "Back") continue;
            answer += (first ? "" : ",") + child->name();
            first = false;
        }
    }
    return answer.c_str();
}

// For the tests: 1 while the game stands still on its timer.
extern "C" EMSCRIPTEN_KEEPALIVE int vostrel_still() {
    return vostrel::game && vostrel::game->pace == vostrel::WebGame::Pace::still ? 1 : 0;
}

// For the page and its tests: the active scene's name ("" before the first).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vostrel_scene() {
    static std::string name;
    name = vostrel::game && vostrel::game->engine ? vostrel::game->engine->activeSceneName() : "";
    return name.c_str();
}

// Where a tap on the object at `path` (as playtests name objects) lands on
// the canvas, as "x,y" in pixels; "" when there is no such object on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vostrel_point_of(const char* path) {
    static std::string answer;
    answer.clear();
    auto* g = vostrel::game;
    if (!g || !g->engine || !g->engine->scene() || !g->engine->mainCamera()) return answer.c_str();
    vostrel::SceneObject* object = g->engine->scene()->findByPath(path);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    vostrel::Vec3 p = object->position();
    if (const vostrel::ClickArea* area = object->clickArea()) {
        const vostrel::Vec3 s = object->worldScale();
        p.x += area->offset.x * s.x;
        p.y += area->offset.y * s.y;
    }
    const vostrel::Vec2 pixel = g->engine->worldToScreen(p);
    answer = std::to_string(pixel.x) + "," + std::to_string(pixel.y);
    return answer.c_str();
}

// For the tests and the benchmark: a glide of the camera to the room at
// `path` (as playtests name objects), as a tap on a way there starts one;
// 1 when it started.
extern "C" EMSCRIPTEN_KEEPALIVE int vostrel_glide_to(const char* path) {
    auto* g = vostrel::game;
    if (!g || !g->engine || !g->engine->scene()) return 0;
    vostrel::CameraManager* camera = vostrel::CameraManager::Instance(*g->engine);
    vostrel::SceneObject* room = g->engine->scene()->findByPath(path);
    if (!camera || !room || !camera->IsMovementEnabled()) return 0;
    camera->MoveToRoom(room);
    return 1;
}

// Whether each frame's time includes its drawing (see frame()).
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_time_drawing(int on) {
    if (vostrel::game) vostrel::game->waitForDrawing = on != 0;
}

// Whether frames that would look as the last one are drawn all the same.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_draw_every_frame(int on) {
    if (vostrel::game) vostrel::game->drawEveryFrame = on != 0;
}

// For the page's tests: a GET through the game's HTTP client, and how it
// ended ("" while it runs, "ok STATUS BODY", "http STATUS" or "failed WHY").
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_http_probe(const char* address) {
    auto* g = vostrel::game;
    vostrel::HttpClient* http = g && g->engine ? g->engine->services().get<vostrel::HttpClient>() : nullptr;
    if (http) g->probe = http->get(address);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* vostrel_http_probe_result() {
    static std::string answer;
    auto* g = vostrel::game;
    const auto& request = g ? g->probe : nullptr;
    if (!request || !request->isDone()) answer.clear();
    else if (request->succeeded()) answer = "ok " + std::to_string(request->status) + " " + request->body();
    else if (request->httpError()) answer = "http " + std::to_string(request->status);
    else answer = "failed " + request->errorMessage;
    return answer.c_str();
}

// The mean time of the frames since the last call, in milliseconds (the
// longest one when `longest` is set); the count starts again.
extern "C" EMSCRIPTEN_KEEPALIVE double vostrel_frame_ms(int longest) {
    auto* g = vostrel::game;
    if (!g || g->frames == 0) return 0;
    const double result = longest ? g->frameMsMax : g->frameMs / g->frames;
    g->frameMs = g->frameMsMax = 0;
    g->frames = 0;
    return result;
}

int main() {
    vostrel::game = new vostrel::WebGame();
    vostrel::registerGameScripts(vostrel::game->registry);
    // The saved game is read from IndexedDB before anything reads the store.
    vostrel::WebStoreSync::mount(vostrel::start);
    return 0;
}
