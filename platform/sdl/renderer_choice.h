#pragma once
// Which renderer the window draws with. A graphics card draws through SDL's
// accelerated renderer; where OpenGL itself runs on the processor (llvmpipe,
// softpipe, SwiftShader, or no OpenGL at all) SDL's own software renderer
// draws the same picture for a fraction of the processor's time, so it is
// taken instead. The choice is made once, at start, from what the driver
// says of itself, and the player can override it:
//
//   VOSTREL_RENDERER=gpu        the accelerated renderer whatever the driver is
//   VOSTREL_RENDERER=software   SDL's software renderer
//   VOSTREL_RENDERER=auto       (or unset) chosen from the driver
//
// BackendOptions::renderer says the same for a program that opens the window;
// the environment wins over it.
#include <optional>
#include <string>
#include <string_view>

#include <SDL.h>

namespace vostrel {

enum class RendererKind { Gpu, Software };

// What asked for a renderer: "gpu", "software", "auto" or "" (auto).
enum class RendererWish { Auto, Gpu, Software, Unknown };
RendererWish parseRendererWish(std::string_view word);

// What the environment and the option ask for together: the environment
// wins; a word that is no wish is reported and left out. `from` (if given)
// is set to which of the two decided.
RendererWish effectiveWish(std::string_view environment, std::string_view option, std::string* from);

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that
// runs on the processor.
bool isSoftwareGl(std::string_view glRenderer);

struct RendererChoice {
    RendererKind kind = RendererKind::Software;
    std::string why;  // for the log: what decided it
};

// The choice from what was asked (environment first, then the program's
// option) and what the driver reports: `accelerated` whether an accelerated
// renderer could be made at all, `name` its SDL name ("opengl", "direct3d11",
// ...) and `glRenderer` its GL_RENDERER string ("" where it is not OpenGL).
RendererChoice chooseRenderer(std::string_view environment, std::string_view option, bool accelerated,
                              std::string_view name, std::string_view glRenderer);

// The GL_RENDERER string of an OpenGL renderer just made on a window (its
// context is current); "" for any other renderer or when it cannot be read.
std::string glRendererOf(SDL_Renderer* renderer);

// The GL_RENDERER string of the current OpenGL context.
std::string currentGlRenderer();

// Whether the accelerated renderer SDL would make first is an OpenGL one.
bool acceleratedRendererIsGl();

// What OpenGL reports of itself, asked through a context of a hidden window
// of its own, which is gone again on return; none when no context can be
// made.
std::optional<std::string> probeGlRenderer();

// The driver asked in a child process, started before SDL's video is (on
// Linux; elsewhere it never answers). The game goes on starting while the
// child makes its OpenGL context; `answer` waits for it.
class GlProbe {
public:
    GlProbe();
    ~GlProbe();
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    struct Answer {
        bool video = false;      // SDL's video started in the child
        bool gl = false;         // the accelerated renderer would be OpenGL and a context was made
        std::string glRenderer;  // its GL_RENDERER
    };
    // None when there is no child, or it did not answer within the time.
    std::optional<Answer> answer(int timeoutMs);

private:
    int pid_ = -1;
    int pipe_ = -1;
};

// Makes the window's renderer as chosen: where the accelerated renderer
// would be OpenGL, the driver is asked first what it is (probeGlRenderer),
// so a software rasteriser is never started for the window; otherwise the
// accelerated renderer is made and asked. The software renderer's window
// pixels are a plain surface, never a texture through software OpenGL. `option` is BackendOptions::renderer. Null (SDL's error set)
// when not even the software renderer can be made. `choice` tells what was
// decided and why.
// `probe` (may be null) is asked before the driver is asked in this process.
SDL_Renderer* makeWindowRenderer(SDL_Window* window, std::string_view option, RendererChoice& choice,
                                 GlProbe* probe = nullptr);

}  // namespace vostrel
