// The desktop backend's window: SDL's video, fonts and pictures started, the
// window opened (a phone's shape where asked) and its renderer chosen, the
// frame's pixel format, full screen and the pixel budget of a scaled page.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/log.h"
#include "platform/sdl/heap_policy.h"
#include "platform/sdl/phone_window.h"
#include "platform/sdl/sdl_backend_internal.h"

namespace vostrel {
namespace sdl_detail {
namespace {

// The same layout of colours with an alpha channel; unknown when there is none.
Uint32 withAlpha(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_RGB888: return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888: return SDL_PIXELFORMAT_ABGR8888;
    case SDL_PIXELFORMAT_RGBX8888: return SDL_PIXELFORMAT_RGBA8888;
    case SDL_PIXELFORMAT_BGRX8888: return SDL_PIXELFORMAT_BGRA8888;
    default: break;
    }
    return SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4 ? format : Uint32(SDL_PIXELFORMAT_UNKNOWN);
}

// The frame is drawn in the window's own pixel format when the renderer can
// make textures of it and of the same layout with alpha: the frame then goes
// onto the window row by row as it is, and the software renderer finds its
// fast blends for every picture (for a frame of another layout it falls back
// to converting pixel by pixel). Otherwise RGBA8888 throughout.
FrameFormats frameFormats(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return {};
    auto offered = [&](Uint32 format) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == format) return true;
        return false;
    };
    const Uint32 own = SDL_GetWindowPixelFormat(window);
    const Uint32 alpha = withAlpha(own);
    if (SDL_BYTESPERPIXEL(own) != 4 || alpha == SDL_PIXELFORMAT_UNKNOWN || !offered(own) || !offered(alpha)) return {};
    return {own, alpha};
}

}  // namespace

SdlBackendImpl::~SdlBackendImpl() {
    if (cursor_) SDL_FreeCursor(cursor_);
    scene_.reset();
    if (target_) SDL_DestroyTexture(target_);
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ttf_) TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackendImpl::init(const BackendOptions& options, std::string& error) {
    options_ = options;
    returnLargeBlocksToTheSystem();
    if (options.offscreen) {
        // Over whatever the environment says: a headless run must not
        // try to reach a display or a sound card.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The off-screen window's pixels stay a plain surface: presenting
        // through a software GL context costs far more than the drawing.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    // Touches arrive as finger events; their mouse copies are ignored, and
    // the mouse makes no touches of its own.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // What the window's OpenGL would be is asked in a child while this
    // process starts its video, fonts and window.
    std::optional<GlProbe> probe;
    if (!options.offscreen) probe.emplace();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    video_ = true;
    // A window takes pads; a headless run is driven by its script alone.
    if (!options.offscreen && options.gamePads) pads_.start();
    if (TTF_Init() != 0) {
        error = std::string("cannot start the text renderer: ") + TTF_GetError();
        return false;
    }
    ttf_ = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    int width = std::max(1, options.width), height = std::max(1, options.height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.phoneWindow && !options.offscreen) {
        SDL_Rect area{};
        if (SDL_GetDisplayUsableBounds(0, &area) != 0) area = {};
        const WindowBox box = phoneWindow({area.x, area.y, area.w, area.h});
        if (area.w > 0) x = box.x, y = box.y;
        width = box.width;
        height = box.height;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    keepWithinPixelBudget(width, height);
    if (!options.offscreen) {
        renderer_ = makeWindowRenderer(window_, options.renderer, rendererChoice_, probe ? &*probe : nullptr);
        logInfo("window: drawing with the " + rendererName() + " renderer: " + rendererChoice_.why);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    audio_ = std::make_shared<SdlAudio>(options.audio);
    scene_ = std::make_unique<SceneRenderer>(renderer_, options.contentDir);
    scene_->setVectorOversize(vectorOversize_);
    formats_ = frameFormats(window_, renderer_);
    scene_->setTextureFormats(formats_.frame, formats_.pictures);
    media_ = std::make_shared<SdlMediaLoader>();
    captures_ = std::make_shared<CaptureQueue>();
    pictureWriter_ = std::make_shared<SdlPictureWriter>(options.contentDir);
    clipboard_ = std::make_shared<SdlClipboard>();
    output_ = std::make_shared<SdlAudioOutput>(audio_);
    lastTick_ = SDL_GetPerformanceCounter();
    return true;
}

Screen SdlBackendImpl::screen() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

std::string SdlBackendImpl::rendererName() const {
    SDL_RendererInfo info{};
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

// Where the host scales the drawing to the window's size on screen (a
// browser page's canvas), the window is drawn at the host's pixels per
// window pixel, and one larger than the budget draws fewer pixels at the
// same shape. Every pixel of a frame costs the same here, so this bounds
// the frame's time on large screens. `width` x `height` is the window's
// size as the host lays it out.
void SdlBackendImpl::keepWithinPixelBudget(int width, int height) {
    if (width <= 0 || height <= 0) return;
    double k = options_.pixelRatio ? options_.pixelRatio() : 1.0;
    if (!(k > 0) || !std::isfinite(k)) k = 1;
    const double budget = double(options_.maxDrawPixels);
    const double area = double(width) * height * k * k;
    if (budget > 0 && area > budget) k *= std::sqrt(budget / area);
    vectorOversize_ = float(std::max(1.0, k));
    if (scene_) scene_->setVectorOversize(vectorOversize_);
    if (k == 1) return;
    SDL_SetWindowSize(window_, std::max(1, int(width * k)), std::max(1, int(height * k)));
}

bool SdlBackendImpl::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlBackendImpl::toggleFullscreen() {
    bool full = isFullscreen();
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logWarning(std::string("window: cannot switch full screen: ") + SDL_GetError());
        return;
    }
    // Not every video driver gives the window its size back.
    if (full && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

}  // namespace sdl_detail
}  // namespace vostrel
