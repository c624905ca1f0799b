// The desktop backend's frame loop: each frame's input, step, drawing,
// presenting and pacing, and what a backend installs into an engine. The
// window lives in sdl_window.cpp, its events in sdl_events.cpp, captures in
// sdl_capture.cpp (sdl_backend_internal.h holds what they share).
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/sdl/sdl_backend_internal.h"
#include "platform/window_mode.h"

namespace vostrel {
namespace sdl_detail {
namespace {

constexpr double kMaxFrameTime = 0.1;  // a long stall never becomes one huge step

}  // namespace

void SdlBackendImpl::attach(Engine& engine) {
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

void SdlBackendImpl::detach(Engine& engine) {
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

bool SdlBackendImpl::runFrame(Engine& engine) {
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

void SdlBackendImpl::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    audio_->setPaused(paused || minimized_);
    // Input held when the pause began is let go, not kept for after it.
    pointerHeld_ = false;
    finger_.reset();
}

void SdlBackendImpl::stepFrame(Engine& engine, double dt, const InputState& input) {
    frame(engine, dt, input, input.pointerPosition, true, false);
}

void SdlBackendImpl::draw(Engine& engine) { drawScene(engine, mousePosition_, mouseInside_); }

bool SdlBackendImpl::frame(Engine& engine, double dt, const InputState& input, Vec2 pointer,
                           bool pointerInside, bool onlyIfChanged) {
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
    // The sounds a scene's build left unconverted are converted now, beside
    // the frames that follow.
    SdlMediaLoader::convertSoundsLeft();
    return true;
}

bool SdlBackendImpl::drawScene(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged,
                               bool withOverlay) {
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
        // The keys' highlight and the overlay are drawn over the scene whole:
        // a frame with either is drawn whole too.
        scene_->setPartialRedraw(options_.partialRedraw && highlightDrawn_ == KeyHighlightLook{} && !overlay_.shown());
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

void SdlBackendImpl::updatePointer(Engine& engine) {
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

bool SdlBackendImpl::ensureTarget(Screen s) {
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

bool SdlBackendImpl::highlightChanged(const Engine& engine, bool drawn) {
    const KeyHighlightLook look = drawn ? keyHighlightLook(engine) : KeyHighlightLook{};
    if (look == highlightDrawn_) return false;
    highlightDrawn_ = look;
    return true;
}

void SdlBackendImpl::pace(const Engine& engine, Uint64 frameStart, bool presented) {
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

}  // namespace sdl_detail

Vec2 cursorHotSpot(Vec2 wanted, int width, int height) {
    auto onto = [](float v, int size) {
        if (!(v > 0)) return 0.0f;  // also NaN
        return std::min(std::floor(v), float(std::max(size - 1, 0)));
    };
    return {onto(wanted.x, width), onto(wanted.y, height)};
}

std::unique_ptr<SdlBackend> SdlBackend::open(const BackendOptions& options, std::string& error) {
    auto backend = std::make_unique<sdl_detail::SdlBackendImpl>();
    if (!backend->init(options, error)) return nullptr;
    return backend;
}

}  // namespace vostrel
