#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/sdl/heap_policy.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/game_pads.h"
#include "platform/sdl/key_highlight.h"
#include "platform/sdl/phone_window.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_media_loader.h"
#include "platform/sdl/sdl_picture_writer.h"
#include "platform/window_mode.h"

namespace vostrel {
namespace {

constexpr double kMaxFrameTime = 0.1;  // a long stall never becomes one huge step
// The frame's format where the window's own cannot be drawn into.
constexpr Uint32 kFallbackFrameFormat = SDL_PIXELFORMAT_RGBA8888;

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

struct FrameFormats {
    Uint32 frame = kFallbackFrameFormat;     // the frame texture, and opaque pictures
    Uint32 pictures = kFallbackFrameFormat;  // pictures that let something show through
};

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

// Captures the engine asks for during a step are written once that frame is
// drawn. Shared with the handler so a handler left behind does no harm.
struct CaptureQueue {
    std::vector<std::filesystem::path> pending;
};

std::string keyName(SDL_Keycode key) {
    if (key == SDLK_AC_BACK) return "Escape";  // the phone's back button
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

}  // namespace

std::string windowKeyName(const std::string& name) {
    if (name == "Escape") return name;  // also the phone's back button
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key == SDLK_UNKNOWN ? "" : keyName(key);
}

namespace {

class SdlBackendImpl final : public SdlBackend {
public:
    ~SdlBackendImpl() override {
        if (cursor_) SDL_FreeCursor(cursor_);
        scene_.reset();
        if (target_) SDL_DestroyTexture(target_);
        audio_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (ttf_) TTF_Quit();
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool init(const BackendOptions& options, std::string& error) {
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
        if (!options.offscreen) pads_.start();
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

    MediaLoader& media() override { return *media_; }

    void attach(Engine& engine) override {
        engine.services().set<AudioOutput>(output_);
        engine.services().set<MediaLoader>(media_);
        engine.services().set<PictureWriter>(pictureWriter_);
        engine.services().set<Clipboard>(clipboard_);
#ifndef __EMSCRIPTEN__
        // The page's canvas has no full screen of its own to switch.
        if (!fullScreen_) {
            fullScreen_ = std::make_shared<FullScreenSwitch>();
            fullScreen_->set = [this](bool on) {
                if (window_ && isFullscreen() != on) toggleFullscreen();
            };
            fullScreen_->isOn = [this] { return window_ && isFullscreen(); };
        }
        engine.services().set<FullScreenSwitch>(fullScreen_);
#endif
        std::weak_ptr<CaptureQueue> queue = captures_;
        engine.setCaptureHandler([queue](const std::filesystem::path& file) {
            auto q = queue.lock();
            if (!q || file.empty()) return false;
            q->pending.push_back(file);
            return true;
        });
        engine.screen() = screen();
    }

    void detach(Engine& engine) override {
        audio_->stopAll();
        if (engine.services().get<AudioOutput>() == output_.get()) engine.services().erase<AudioOutput>();
        if (engine.services().get<MediaLoader>() == media_.get()) engine.services().erase<MediaLoader>();
        if (engine.services().get<PictureWriter>() == pictureWriter_.get()) engine.services().erase<PictureWriter>();
        if (engine.services().get<Clipboard>() == clipboard_.get()) engine.services().erase<Clipboard>();
        if (fullScreen_ && engine.services().get<FullScreenSwitch>() == fullScreen_.get())
            engine.services().erase<FullScreenSwitch>();
        engine.setCaptureHandler(nullptr);
        captures_->pending.clear();
    }

    bool runFrame(Engine& engine) override {
        if (closed_ || engine.quitRequested()) return false;
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - lastTick_) / double(SDL_GetPerformanceFrequency());
        lastTick_ = now;
        dt = std::clamp(dt, 0.0, kMaxFrameTime);

        InputState input = pollEvents();
        if (closed_) return false;
        if (paused_) {
            dt = 0;
            input = InputState{};
        }
        if (engine.keepScreenAwake() != screenAwake_) {
            screenAwake_ = engine.keepScreenAwake();
            if (*screenAwake_)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        }
        // A frame that would look as the last one is neither drawn nor
        // presented; the logic above still ran, and the loop sleeps instead.
        const bool presented = frame(engine, dt, input, mousePosition_, mouseInside_, !redraw_);
        presented_ = presented;
        redraw_ = false;
        pace(engine, now, presented);
        return !closed_ && !engine.quitRequested();
    }

    void redraw() override { redraw_ = true; }
    bool presented() const override { return presented_; }

    void setPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        audio_->setPaused(paused || minimized_);
        // Input held when the pause began is let go, not kept for after it.
        pointerHeld_ = false;
        finger_.reset();
    }

    void stepFrame(Engine& engine, double dt, const InputState& input) override {
        frame(engine, dt, input, input.pointerPosition, true, false);
    }

    void draw(Engine& engine) override { drawScene(engine, mousePosition_, mouseInside_); }

    bool capture(const std::filesystem::path& pngFile) override {
        if (!options_.keepFrame) {
            logError("capture " + pngFile.string() + ": this backend keeps no frame to capture");
            return false;
        }
        if (!drawn_ || !target_) {
            logError("capture " + pngFile.string() + ": nothing has been drawn yet");
            return false;
        }
        int w = 0, h = 0;
        SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            logError("capture " + pngFile.string() + ": " + SDL_GetError());
            return false;
        }
        SDL_SetRenderTarget(renderer_, target_);
        int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (read != 0) {
            logError("capture " + pngFile.string() + ": cannot read the frame: " + SDL_GetError());
            SDL_FreeSurface(surface);
            return false;
        }
        // The picture is opaque whatever the scene's alpha left in the frame.
        SDL_LockSurface(surface);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        SDL_UnlockSurface(surface);
        // Written aside and renamed, so whoever waits for the file never sees
        // half of it.
        std::filesystem::path partial = pngFile;
        partial += ".partial";
        bool saved = IMG_SavePNG(surface, partial.string().c_str()) == 0;
        std::string why = saved ? "" : IMG_GetError();
        SDL_FreeSurface(surface);
        std::error_code ec;
        if (saved) std::filesystem::rename(partial, pngFile, ec);
        if (!saved || ec) {
            std::filesystem::remove(partial, ec);
            logError("capture " + pngFile.string() + ": cannot write the file: " + (saved ? ec.message() : why));
            return false;
        }
        return true;
    }

    Screen screen() const override {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
            SDL_GetWindowSize(window_, &w, &h);
        return {std::max(1, w), std::max(1, h)};
    }

    AuthorOverlay& overlay() override { return overlay_; }
    uint64_t textsRendered() const override { return scene_ ? scene_->text().renderedCount() : 0; }
    uint64_t framesDrawn() const override { return framesDrawn_; }
    size_t texturesKept() const override { return scene_ ? scene_->texturesKept() : 0; }
    std::string rendererName() const override {
        SDL_RendererInfo info{};
        return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
    }

    SceneRenderer& sceneRenderer() { return *scene_; }
    SdlAudio& audio() { return *audio_; }

private:
    // Returns whether the frame was drawn and presented.
    bool frame(Engine& engine, double dt, const InputState& input, Vec2 pointer, bool pointerInside,
               bool onlyIfChanged) {
        const Uint64 started = SDL_GetPerformanceCounter();
        engine.screen() = screen();
        engine.step(dt, input);
        lastStepSeconds_ = double(SDL_GetPerformanceCounter() - started) / double(SDL_GetPerformanceFrequency());
        audio_->update(engine);
        // A capture asked for wants this frame's pixels whatever they show,
        // and the game alone in them: not the pointer, nor what a tap left
        // (its wave), nor the keys' highlight, nor the authors' overlay. The
        // frame shown is that one.
        const bool capturing = !captures_->pending.empty();
        if (capturing) onlyIfChanged = false;
        scene_->setLeavingOutPointerFeedback(capturing);
        const bool drawn = drawScene(engine, pointer, pointerInside && !capturing, onlyIfChanged, !capturing);
        scene_->setLeavingOutPointerFeedback(false);
        if (!drawn) return false;
        writeCaptures();
        SDL_RenderPresent(renderer_);
        ++framesDrawn_;
        return true;
    }

    bool drawScene(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged = false, bool withOverlay = true) {
        Screen s = screen();
        engine.screen() = s;
        if (!options_.keepFrame) {
            // Straight into the back buffer, one full-screen fill fewer. Where
            // nothing is drawn the screen keeps the last frame (a page's canvas
            // does; the window's own redraws come with redraw_).
            if (s.width != targetSize_.width || s.height != targetSize_.height || overlay_.shown() || overlayDrawn_)
                onlyIfChanged = false;
            updatePointer(engine);
            if (highlightChanged(engine, withOverlay)) onlyIfChanged = false;
            const bool drawn = scene_->draw(engine, pointer, pointerInside && !cursor_, onlyIfChanged);
            if (!drawn) return false;
            if (withOverlay) drawKeyHighlight(renderer_, engine);
            if (withOverlay) overlay_.draw(renderer_, scene_->text(), engine, pointer, pointerInside, lastStepSeconds_);
            overlayDrawn_ = overlay_.shown();
            targetSize_ = s;
            return true;
        }
        // A new frame texture holds nothing yet; the author's overlay shows
        // figures of every frame, and the frame after it is hidden must lose it.
        if (!target_ || targetSize_.width != s.width || targetSize_.height != s.height || overlay_.shown() ||
            overlayDrawn_)
            onlyIfChanged = false;
        if (!ensureTarget(s)) return false;
        updatePointer(engine);
        if (highlightChanged(engine, withOverlay)) onlyIfChanged = false;
        SDL_SetRenderTarget(renderer_, target_);
        // A colour cursor is the system's to draw; without one the frame carries the picture.
        const bool drawn = scene_->draw(engine, pointer, pointerInside && !cursor_, onlyIfChanged);
        if (drawn && withOverlay) drawKeyHighlight(renderer_, engine);
        if (drawn && withOverlay) overlay_.draw(renderer_, scene_->text(), engine, pointer, pointerInside, lastStepSeconds_);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (!drawn) return false;
        overlayDrawn_ = overlay_.shown();
        // The frame texture starts black and opaque and every draw keeps it
        // opaque, so it is copied over the whole window as it is: no clear
        // beneath it and no blending of every pixel.
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        drawn_ = true;
        return true;
    }

    // The game's pointer picture becomes a colour cursor with its hot spot.
    // Where the video driver has none to offer (off screen, say) the system
    // pointer is hidden and the picture is drawn into the frame instead.
    void updatePointer(Engine& engine) {
        const PointerPicture* wanted = engine.services().get<PointerPicture>();
        const void* picture = wanted ? wanted->picture.get() : nullptr;
        const Vec2 hotspot = wanted ? wanted->hotspot : Vec2{};
        if (picture == cursorPicture_ && hotspot == cursorHotspot_) return;
        cursorPicture_ = picture;
        cursorHotspot_ = hotspot;
        SDL_Cursor* made = nullptr;
        if (wanted && wanted->picture) {
            if (const SDL_Surface* pixels = scene_->surfaceOf(wanted->picture)) {
                const Vec2 spot = cursorHotSpot(hotspot, pixels->w, pixels->h);
                made = SDL_CreateColorCursor(const_cast<SDL_Surface*>(pixels), int(spot.x), int(spot.y));
            }
        }
        if (made) SDL_SetCursor(made);
        else if (cursor_) SDL_SetCursor(SDL_GetDefaultCursor());
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = made;
        SDL_ShowCursor(wanted && !made ? SDL_DISABLE : SDL_ENABLE);
    }

    bool ensureTarget(Screen s) {
        if (target_ && targetSize_.width == s.width && targetSize_.height == s.height) return true;
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, formats_.frame, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
        targetSize_ = s;
        drawn_ = false;
        if (!target_) {
            if (!reportedTarget_) logError(std::string("draw: cannot make the frame texture: ") + SDL_GetError());
            reportedTarget_ = true;
            return false;
        }
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        return true;
    }

    // Whether the highlight (drawn or, in a capture, left out) looks
    // otherwise than in the frame drawn last.
    bool highlightChanged(const Engine& engine, bool drawn) {
        const KeyHighlightLook look = drawn ? keyHighlightLook(engine) : KeyHighlightLook{};
        if (look == highlightDrawn_) return false;
        highlightDrawn_ = look;
        return true;
    }

    void writeCaptures() {
        auto pending = std::move(captures_->pending);
        captures_->pending.clear();
        for (const auto& file : pending) capture(file);
    }

    Vec2 toPixels(float windowX, float windowY) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Screen s = screen();
        float sx = ww > 0 ? float(s.width) / float(ww) : 1, sy = wh > 0 ? float(s.height) / float(wh) : 1;
        return {windowX * sx, windowY * sy};
    }

    InputState pollEvents() {
        InputState input;
        bool pressedThisFrame = false;
        // A press keeps its own spot for the frame, so the click goes where
        // the player pressed, not where the pointer went afterwards; later
        // moves show from the next frame on.
        Vec2 pressedAt;
        auto press = [&](Vec2 at) {
            input.pointerPressed = true;
            pointerHeld_ = true;
            if (!pressedThisFrame) pressedAt = at;
            pressedThisFrame = true;
            latestPosition_ = at;
        };
        auto move = [&](Vec2 at) { latestPosition_ = at; };
        auto release = [&] {
            input.pointerReleased = true;
            pointerHeld_ = false;
        };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    audio_->setPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    redraw_ = true;
                    minimized_ = false;
                    audio_->setPaused(paused_);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
                case SDL_WINDOWEVENT_RESIZED:
                    redraw_ = true;
                    keepWithinPixelBudget(e.window.data1, e.window.data2);
                    break;
                case SDL_WINDOWEVENT_ENTER: mouseInside_ = true; break;
                case SDL_WINDOWEVENT_LEAVE: mouseInside_ = false; break;
                default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                minimized_ = true;
                audio_->setPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                redraw_ = true;
                minimized_ = false;
                audio_->setPaused(paused_);
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat) break;
                SDL_Keycode key = e.key.keysym.sym;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F3) {
                    overlay_.setShown(!overlay_.shown());
                    break;  // the authors' key, not the game's
                }
                if (key == SDLK_TAB && overlay_.shown()) {
                    overlay_.inspectNext();
                    break;  // the inspector's, while the overlay is shown
                }
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    toggleFullscreen();
                    if (key != SDLK_F11) break;  // Alt+Enter is the window's, not the game's
                }
                std::string name = keyName(key);
                if (name.empty()) break;
                if (std::find(keysHeld_.begin(), keysHeld_.end(), name) == keysHeld_.end()) keysHeld_.push_back(name);
                if (!input.keyDown(name)) input.keysDown.push_back(std::move(name));
                break;
            }
            case SDL_KEYUP: std::erase(keysHeld_, keyName(e.key.keysym.sym)); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // With the overlay shown, a right click or Ctrl and a click
                // inspects; the game sees neither the press nor its release.
                if (overlay_.shown() && (e.button.button == SDL_BUTTON_RIGHT ||
                                         (e.button.button == SDL_BUTTON_LEFT && (SDL_GetModState() & KMOD_CTRL)))) {
                    overlay_.inspectAt(toPixels(float(e.button.x), float(e.button.y)));
                    if (e.button.button == SDL_BUTTON_LEFT) inspectingClick_ = true;
                    break;
                }
                if (e.button.button != SDL_BUTTON_LEFT) break;
                mouseInside_ = true;
                press(toPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (inspectingClick_) {
                    inspectingClick_ = false;
                    break;
                }
                move(toPixels(float(e.button.x), float(e.button.y)));
                release();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseInside_ = true;
                move(toPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                fingers_.insert(e.tfinger.fingerId);
                if (finger_) break;  // one pointer: further fingers are ignored
                finger_ = e.tfinger.fingerId;
                press(fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == e.tfinger.fingerId) move(fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                fingers_.erase(e.tfinger.fingerId);
                if (!finger_ || *finger_ != e.tfinger.fingerId) break;
                finger_.reset();
                move(fingerPixels(e.tfinger.x, e.tfinger.y));
                release();
                break;
            default: pads_.handle(e, input.keysDown); break;
            }
        }
        input.keysHeld = keysHeld_;
        pads_.addHeld(input.keysHeld);
        input.pointerHeld = pointerHeld_;
        input.touches = int(fingers_.size());
        mousePosition_ = pressedThisFrame ? pressedAt : latestPosition_;
        input.pointerPosition = mousePosition_;
        return input;
    }

    Vec2 fingerPixels(float x, float y) const {
        Screen s = screen();
        return {std::clamp(x, 0.0f, 1.0f) * float(s.width), std::clamp(y, 0.0f, 1.0f) * float(s.height)};
    }

    // Where the host scales the drawing to the window's size on screen (a
    // browser page's canvas), the window is drawn at the host's pixels per
    // window pixel, and one larger than the budget draws fewer pixels at the
    // same shape. Every pixel of a frame costs the same here, so this bounds
    // the frame's time on large screens. `width` x `height` is the window's
    // size as the host lays it out.
    void keepWithinPixelBudget(int width, int height) {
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

    bool isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void toggleFullscreen() {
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

    // Waits out the rest of the frame for the engine's target rate. With vsync
    // at about that rate the present already waited; pacing on top of it would
    // only risk missing the next refresh. A frame that was not presented did
    // not wait, so it is paced; without a target rate it waits for 60 a second.
    void pace(const Engine& engine, Uint64 frameStart, bool presented) {
        int fps = engine.targetFrameRate();
        if (fps <= 0 && presented) return;
        if (!options_.paced) return;
        if (fps <= 0) fps = 60;
        if (vsync_ && !minimized_ && presented) {
            SDL_DisplayMode mode{};
            int display = SDL_GetWindowDisplayIndex(window_);
            if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 &&
                std::abs(mode.refresh_rate - fps) <= std::max(2, fps / 20))
                return;
        }
        double period = 1.0 / fps;
        double elapsed = double(SDL_GetPerformanceCounter() - frameStart) / double(SDL_GetPerformanceFrequency());
        if (elapsed < period) SDL_Delay(Uint32((period - elapsed) * 1000.0));
    }

    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    AuthorOverlay overlay_;
    double lastStepSeconds_ = 0;  // the engine's step of the last frame
    SDL_Texture* target_ = nullptr;
    Screen targetSize_{0, 0};
    FrameFormats formats_;
    int windowedWidth_ = 0, windowedHeight_ = 0;
    std::shared_ptr<FullScreenSwitch> fullScreen_;  // the engine's switch while attached  // the size to go back to after full screen
    bool video_ = false, ttf_ = false, vsync_ = false;
    bool drawn_ = false, reportedTarget_ = false;
    bool closed_ = false, minimized_ = false, paused_ = false;
    bool presented_ = false;  // the last runFrame drew and presented a frame
    bool redraw_ = true;  // the window needs its picture again whatever the scene shows
    bool overlayDrawn_ = false;
    float vectorOversize_ = 1;  // the pixel ratio the window is drawn at, where over one
    uint64_t framesDrawn_ = 0;
    RendererChoice rendererChoice_;
    bool inspectingClick_ = false;  // the left button is down for the inspector, not the game
    SDL_Cursor* cursor_ = nullptr;          // the colour cursor made from the pointer picture
    const void* cursorPicture_ = nullptr;   // the picture and hot spot it was made from
    Vec2 cursorHotspot_;
    std::optional<bool> screenAwake_;  // unknown until the first frame: SDL starts with the saver off
    bool mouseInside_ = false, pointerHeld_ = false;
    std::optional<SDL_FingerID> finger_;
    std::set<SDL_FingerID> fingers_;  // every finger on the screen now
    Vec2 mousePosition_;   // this frame's pointer position
    Vec2 latestPosition_;  // where the pointer is now
    Uint64 lastTick_ = 0;
    std::shared_ptr<SdlAudio> audio_;
    std::shared_ptr<SdlAudioOutput> output_;
    std::shared_ptr<SdlMediaLoader> media_;
    std::shared_ptr<CaptureQueue> captures_;
    std::shared_ptr<SdlPictureWriter> pictureWriter_;
    std::shared_ptr<SdlClipboard> clipboard_;
    std::unique_ptr<SceneRenderer> scene_;
    GamePads pads_;
    std::vector<std::string> keysHeld_;  // keyboard keys down now
    KeyHighlightLook highlightDrawn_;
};

}  // namespace

Vec2 cursorHotSpot(Vec2 wanted, int width, int height) {
    auto onto = [](float v, int size) {
        if (!(v > 0)) return 0.0f;  // also NaN
        return std::min(std::floor(v), float(std::max(size - 1, 0)));
    };
    return {onto(wanted.x, width), onto(wanted.y, height)};
}

std::unique_ptr<SdlBackend> SdlBackend::open(const BackendOptions& options, std::string& error) {
    auto backend = std::make_unique<SdlBackendImpl>();
    if (!backend->init(options, error)) return nullptr;
    return backend;
}

}  // namespace vostrel
