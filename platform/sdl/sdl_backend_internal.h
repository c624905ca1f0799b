#pragma once
// What the desktop backend's files share: the backend itself, whose parts
// live by concern in sdl_backend.cpp (the frame loop and its drawing),
// sdl_window.cpp (the window, the renderer and what starts and ends them),
// sdl_events.cpp (the window's events into the engine's input) and
// sdl_capture.cpp (frames written to PNG files). Only those files include it;
// everyone else opens a backend through sdl_backend.h.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/game_pads.h"
#include "platform/sdl/key_highlight.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_media_loader.h"
#include "platform/sdl/sdl_picture_writer.h"
#include "platform/window_mode.h"

namespace vostrel {
namespace sdl_detail {

// The frame's format where the window's own cannot be drawn into.
constexpr Uint32 kFallbackFrameFormat = SDL_PIXELFORMAT_RGBA8888;

struct FrameFormats {
    Uint32 frame = kFallbackFrameFormat;     // the frame texture, and opaque pictures
    Uint32 pictures = kFallbackFrameFormat;  // pictures that let something show through
};

// Captures the engine asks for during a step are written once that frame is
// drawn. Shared with the handler so a handler left behind does no harm.
struct CaptureQueue {
    std::vector<std::filesystem::path> pending;
};

class SdlBackendImpl final : public SdlBackend {
public:
    ~SdlBackendImpl() override;

    bool init(const BackendOptions& options, std::string& error);

    MediaLoader& media() override { return *media_; }

    void attach(Engine& engine) override;
    void detach(Engine& engine) override;
    bool runFrame(Engine& engine) override;
    void redraw() override { redraw_ = true; }
    bool presented() const override { return presented_; }
    void setPaused(bool paused) override;
    bool prepareAhead(Engine& engine, double budgetMs) override {
        return scene_ && scene_->prepareNearby(engine, budgetMs);
    }
    void stepFrame(Engine& engine, double dt, const InputState& input) override;
    void draw(Engine& engine) override;
    bool capture(const std::filesystem::path& pngFile) override;
    Screen screen() const override;

    AuthorOverlay& overlay() override { return overlay_; }
    uint64_t textsRendered() const override { return scene_ ? scene_->text().renderedCount() : 0; }
    uint64_t framesDrawn() const override { return framesDrawn_; }
    size_t texturesKept() const override { return scene_ ? scene_->texturesKept() : 0; }
    std::string rendererName() const override;

    SceneRenderer& sceneRenderer() { return *scene_; }
    SdlAudio& audio() { return *audio_; }

private:
    // The frame and its drawing (sdl_backend.cpp).

    // Returns whether the frame was drawn and presented.
    bool frame(Engine& engine, double dt, const InputState& input, Vec2 pointer, bool pointerInside,
               bool onlyIfChanged);
    bool drawScene(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged = false, bool withOverlay = true);
    // The game's pointer picture becomes a colour cursor with its hot spot.
    // Where the video driver has none to offer (off screen, say) the system
    // pointer is hidden and the picture is drawn into the frame instead.
    void updatePointer(Engine& engine);
    bool ensureTarget(Screen s);
    // Whether the highlight (drawn or, in a capture, left out) looks
    // otherwise than in the frame drawn last.
    bool highlightChanged(const Engine& engine, bool drawn);
    // Waits out the rest of the frame for the engine's target rate. With vsync
    // at about that rate the present already waited; pacing on top of it would
    // only risk missing the next refresh. A frame that was not presented did
    // not wait, so it is paced; without a target rate it waits for 60 a second.
    void pace(const Engine& engine, Uint64 frameStart, bool presented);

    // Captures (sdl_capture.cpp).
    void writeCaptures();

    // Events into input (sdl_events.cpp).
    Vec2 toPixels(float windowX, float windowY) const;
    InputState pollEvents();
    Vec2 fingerPixels(float x, float y) const;

    // The window (sdl_window.cpp).

    // Where the host scales the drawing up to the window's size on screen (a
    // browser page's canvas), a window larger than the budget draws fewer
    // pixels at the same shape. Every pixel of a frame costs the same here,
    // so this bounds the frame's time on large screens.
    void keepWithinPixelBudget(int width, int height);
    bool isFullscreen() const;
    void toggleFullscreen();

    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    AuthorOverlay overlay_;
    double lastStepSeconds_ = 0;  // the engine's step of the last frame
    SDL_Texture* target_ = nullptr;
    Screen targetSize_{0, 0};
    FrameFormats formats_;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to go back to after full screen
    std::shared_ptr<FullScreenSwitch> fullScreen_;  // the engine's switch while attached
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

}  // namespace sdl_detail
}  // namespace vostrel
