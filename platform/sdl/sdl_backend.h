#pragma once
// The desktop backend: an SDL2 window (or SDL's off-screen driver for
// headless runs), the renderer, text, sound, input and screen capture.
//
// The app owns one backend for the whole process and one Engine per run:
//
//   std::string error;
//   auto backend = SdlBackend::open(options, error);   // null + error on failure
//   Engine engine(config, store);
//   backend->attach(engine);          // media loader, audio output, capture
//   while (backend->runFrame(engine)) {}   // interactive: events, step, draw, pace
//   // or, headless, driven by a playtest:
//   backend->stepFrame(engine, 1.0 / 60, input);
//   backend->detach(engine);
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/media.h"
#include "platform/sdl/author_overlay.h"

namespace vostrel {

struct BackendOptions {
    bool offscreen = false;          // SDL's off-screen video driver, dummy audio
    int width = 1280;                // the window's size at start (pixels)
    int height = 720;
    bool phoneWindow = false;        // a window: a phone's shape fitted to the display (phone_window.h),
                                     // in place of width and height
    std::string title = "Vostrel";
    std::filesystem::path contentDir;  // pictures/, sounds/, fonts/ live here
    bool audio = true;               // no device found means silence, never a failure
    bool gamePads = true;            // game pads are listened for (a browser then polls for them at
                                     // every refresh, even with none plugged in)
    bool paced = true;               // runFrame waits for the target rate; false where the host's
                                     // own frame callback paces (a browser page)
    bool keepFrame = true;           // each frame is drawn into a texture kept for capture; false
                                     // draws straight to the screen (no capture)
    bool partialRedraw = false;      // with keepFrame off, where the screen keeps its picture between
                                     // frames (a page's canvas that preserves its drawing buffer): a
                                     // frame where a few things changed is drawn again only around them
    std::string renderer;            // "gpu", "software" or "auto"/"" (chosen from the driver; see
                                     // renderer_choice.h); VOSTREL_RENDERER wins over it
    int maxDrawPixels = 0;           // 0: the window's own size; else, where the host scales the
                                     // drawing up (a browser page), at most this many pixels drawn
    // Where the host shows a window pixel with more pixels of its screen (a
    // browser page: the device's pixel ratio), how many along each side; the
    // window is then drawn at that many pixels (within maxDrawPixels) and its
    // vector pictures rasterised for them. Empty: one, as a desktop window.
    std::function<double()> pixelRatio;
};

// The spot of a w x h pointer picture that a colour cursor can take as its
// hot spot: the wanted one, moved onto the picture's last pixel where it lies
// past an edge (SDL refuses hot spots off the picture).
Vec2 cursorHotSpot(Vec2 wanted, int width, int height);

// How the window spells the key that `name` names, which is how the game
// sees it in InputState::keysDown ("escape" -> "Escape", "q" -> "Q"); "" when
// no key has that name.
std::string windowKeyName(const std::string& name);

class SdlBackend {
public:
    static std::unique_ptr<SdlBackend> open(const BackendOptions& options, std::string& error);
    virtual ~SdlBackend() = default;

    // Loads pictures into textures and sounds into mixer chunks.
    virtual MediaLoader& media() = 0;
    // Installs the audio output, media loader, picture writer and clipboard
    // services and the capture handler into `engine` and sets its screen
    // size from the window. A
    // capture the engine asks for is written once that frame has been drawn.
    virtual void attach(Engine& engine) = 0;
    // Stops the engine's sounds and removes what attach installed.
    virtual void detach(Engine& engine) = 0;

    // One interactive frame: window events become the engine's input, the
    // engine steps by the real time since the last frame (capped), the scene
    // is drawn and presented, audio sources are brought up to date, and the
    // loop waits for the engine's target frame rate. False once the player
    // closed the window or the engine asked to quit.
    virtual bool runFrame(Engine& engine) = 0;
    // While paused (a page hidden, a phone held the wrong way), runFrame still
    // follows the window (its size, its visibility) and draws what changed,
    // but the engine steps by no time and gets no input, and sound is held.
    virtual void setPaused(bool paused) = 0;
    // Whether the last runFrame drew and presented a frame (it does not when
    // the picture would be the same as the last one).
    virtual bool presented() const = 0;
    // The next runFrame draws and presents whatever the scene shows (for
    // benchmarks of drawn frames; a changed window asks for it itself).
    virtual void redraw() = 0;
    // Makes the textures of the pictures just off the screen (the rooms a
    // glide goes to next) within about `budgetMs`, and keeps those made
    // (SceneRenderer::prepareNearby); for idle moments. Whether some are left.
    virtual bool prepareAhead(Engine& engine, double budgetMs) = 0;
    // One headless frame with the given input: step, draw, sound.
    virtual void stepFrame(Engine& engine, double dt, const InputState& input) = 0;
    // Draws the engine's active scene into the back buffer (and keeps it for capture).
    virtual void draw(Engine& engine) = 0;
    // Writes the last drawn frame to a PNG file.
    virtual bool capture(const std::filesystem::path& pngFile) = 0;
    // The window's size in pixels.
    virtual Screen screen() const = 0;
    // The authors' overlay, drawn over the scene (and into captures) when
    // shown or when it holds notes; F3 toggles it in a window.
    virtual AuthorOverlay& overlay() = 0;
    // How many texts have been rendered into textures so far (a label drawn
    // again from the cache does not count); for tests and benchmarks.
    virtual uint64_t textsRendered() const = 0;
    // How many pictures have a texture now (see SceneRenderer::texturesKept).
    virtual size_t texturesKept() const = 0;
    // How many frames have been drawn and presented so far; for benchmarks.
    virtual uint64_t framesDrawn() const = 0;
    // The SDL renderer the window draws with ("software", "opengl", ...).
    virtual std::string rendererName() const = 0;
};

}  // namespace vostrel
