#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <malloc.h>
#include <optional>
#include <utility>

#include "platform/log.h"

namespace vostrel {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // The window's pixels as a plain surface: through a texture of software
    // OpenGL, presenting costs more than drawing.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

RendererWish parseRendererWish(std::string_view word) {
    const std::string w = lower(word);
    if (w.empty() || w == "auto") return RendererWish::Auto;
    if (w == "gpu") return RendererWish::Gpu;
    if (w == "software") return RendererWish::Software;
    return RendererWish::Unknown;
}

bool isSoftwareGl(std::string_view glRenderer) {
    const std::string r = lower(glRenderer);
    // Mesa's rasterisers, Google's, and the ones Windows falls back to.
    for (const char* software : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast",
                                 "gdi generic", "microsoft basic render"})
        if (r.find(software) != std::string::npos) return true;
    return false;
}

RendererWish effectiveWish(std::string_view environment, std::string_view option, std::string* from) {
    const std::pair<std::string_view, const char*> asked[] = {{environment, "VOSTREL_RENDERER"},
                                                               {option, "the renderer option"}};
    for (const auto& [word, source] : asked) {
        if (word.empty()) continue;
        const RendererWish wish = parseRendererWish(word);
        if (wish == RendererWish::Unknown) {
            logWarning(std::string(source) + ": \"" + std::string(word) +
                       "\" is no renderer (gpu, software or auto); it is left out");
            continue;
        }
        if (from) *from = source;
        return wish;
    }
    return RendererWish::Auto;
}

RendererChoice chooseRenderer(std::string_view environment, std::string_view option, bool accelerated,
                              std::string_view name, std::string_view glRenderer) {
    std::string from;
    switch (effectiveWish(environment, option, &from)) {
    case RendererWish::Software: return {RendererKind::Software, from + " asks for software"};
    case RendererWish::Gpu:
        if (accelerated) return {RendererKind::Gpu, from + " asks for the GPU"};
        return {RendererKind::Software, from + " asks for the GPU, but no accelerated renderer could be made"};
    default: break;
    }
    if (!accelerated) return {RendererKind::Software, "no accelerated renderer"};
    if (isSoftwareGl(glRenderer))
        return {RendererKind::Software, "OpenGL runs in software (" + std::string(glRenderer) + ")"};
    return {RendererKind::Gpu, std::string(name) + (glRenderer.empty() ? "" : " on " + std::string(glRenderer))};
}

std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return "";
    return currentGlRenderer();
}

std::string currentGlRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool acceleratedRendererIsGl() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (hint && *hint) return std::string_view(hint).rfind("opengl", 0) == 0;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name || (info.flags & SDL_RENDERER_SOFTWARE)) continue;
        return std::string_view(info.name).rfind("opengl", 0) == 0;
    }
    return false;
}

std::optional<std::string> probeGlRenderer() {
    // A window of its own, never shown: the game's window never becomes an
    // OpenGL one, and when it goes, the OpenGL library and what its context
    // held go with it (a software rasteriser keeps tens of megabytes).
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return std::nullopt;
    std::optional<std::string> name;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        name = currentGlRenderer();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
#if defined(__GLIBC__)
    // The rasteriser's threads leave their heaps behind.
    malloc_trim(0);
#endif
    return name;
}

#if defined(__linux__)
GlProbe::GlProbe() {
    // Only before SDL's video starts: a child of a process with a display
    // connection must not touch it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    int ends[2];
    if (pipe(ends) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        std::string answer = "none";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (!acceleratedRendererIsGl()) answer = "not-gl";
            else if (auto name = probeGlRenderer()) answer = "gl:" + *name;
        }
        const ssize_t written = write(ends[1], answer.data(), answer.size());
        (void)written;
        // Nothing of the parent's runs here: no handlers at exit, no flushes.
        _exit(0);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    pid_ = pid;
    pipe_ = ends[0];
}

GlProbe::~GlProbe() {
    if (pipe_ >= 0) close(pipe_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<GlProbe::Answer> GlProbe::answer(int timeoutMs) {
    if (pipe_ < 0) return std::nullopt;
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{pipe_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    // A child that has not answered in time is stopped.
    if (waitpid(pid_, &status, WNOHANG) == 0) kill(pid_, SIGKILL), waitpid(pid_, &status, 0);
    pid_ = -1;
    if (text == "none") return Answer{false, false, ""};
    if (text == "not-gl") return Answer{true, false, ""};
    if (text.rfind("gl:", 0) == 0) return Answer{true, true, text.substr(3)};
    return std::nullopt;  // it died on the way (a driver that crashes, say)
}
#else
GlProbe::GlProbe() {}
GlProbe::~GlProbe() {}
std::optional<GlProbe::Answer> GlProbe::answer(int) { return std::nullopt; }
#endif

SDL_Renderer* makeWindowRenderer(SDL_Window* window, std::string_view option, RendererChoice& choice,
                                 GlProbe* probe) {
    const char* env = std::getenv("VOSTREL_RENDERER");
    const std::string_view environment = env ? env : "";
    const RendererWish wish = effectiveWish(environment, option, nullptr);
    // Asked for software outright, no OpenGL context is made at all; asked
    // for the GPU, none is made to ask the driver.
    std::string glRenderer;
    if (wish == RendererWish::Auto && acceleratedRendererIsGl()) {
        // Asked in a child process where there is one: the rasteriser it
        // loads (libLLVM and its heaps, some 60 MB) never comes into this one.
        std::optional<std::string> probed;
        if (const auto answer = probe ? probe->answer(3000) : std::nullopt)
            probed = answer->gl ? std::optional<std::string>(answer->glRenderer) : std::nullopt;
        else
            probed = probeGlRenderer();
        glRenderer = probed.value_or("");
        if (probed && isSoftwareGl(glRenderer)) {
            choice = chooseRenderer(environment, option, true, "opengl", glRenderer);
            return softwareRenderer(window);
        }
    }
    SDL_Renderer* gpu = nullptr;
    if (wish != RendererWish::Software)
        gpu = SDL_CreateRenderer(window, -1,
                                 SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    const bool accelerated = gpu && SDL_GetRendererInfo(gpu, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    if (accelerated) glRenderer = glRendererOf(gpu);
    choice = chooseRenderer(environment, option, accelerated, accelerated && info.name ? info.name : "", glRenderer);
    if (choice.kind == RendererKind::Gpu) return gpu;
    if (gpu) SDL_DestroyRenderer(gpu);
    return softwareRenderer(window);
}

}  // namespace vostrel
