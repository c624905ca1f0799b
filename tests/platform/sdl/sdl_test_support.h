#pragma once
// Helpers for the backend's tests: one off-screen backend for the whole test
// program, a scratch content folder, and pixels read back from captures.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace vostrel::testing_sdl {

// A fresh folder of this process's own: test programs may run side by side.
inline std::filesystem::path scratchDir(const std::string& name) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("vostrel-sdl-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A solid w x h PNG.
inline void writePng(const std::filesystem::path& file, int w, int h, SDL_Color c) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// A captured frame, read back for its pixels.
class Frame {
public:
    explicit Frame(const std::filesystem::path& png) {
        if (SDL_Surface* loaded = IMG_Load(png.string().c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Frame() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    SDL_Color at(float fx, float fy) const {
        int x = int(fx), y = int(fy);
        if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

inline bool near(SDL_Color a, SDL_Color b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline SDL_Color toSdl(Color c) {
    auto b = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255 + 0.5f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace vostrel::testing_sdl

namespace vostrel::testing_sdl {

// The content folder of the shared backend: pictures/white.png (20 x 20
// white), pictures/red.svg (20 x 20 red), sounds/beep.wav (0.05 s).
inline const std::filesystem::path& sharedContent() {
    static const std::filesystem::path dir = [] {
        auto d = scratchDir("content");
        writePng(d / "pictures/white.png", 20, 20, {255, 255, 255, 255});
        writeFile(d / "pictures/red.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                  "<rect width=\"20\" height=\"20\" fill=\"#ff0000\"/></svg>");
        return d;
    }();
    return dir;
}

// A mono 16-bit WAV of `seconds` of a quiet tone.
inline std::string wavBytes(double seconds) {
    const int rate = 22050;
    const int samples = int(seconds * rate);
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (int i = 0; i < samples; ++i) data += u16(uint16_t(int16_t((i % 50 < 25) ? 1000 : -1000)));
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// One off-screen backend for the whole test program, 640 x 360.
inline SdlBackend& sharedBackend() {
    static std::unique_ptr<SdlBackend> backend = [] {
        BackendOptions options;
        options.offscreen = true;
        options.width = 640;
        options.height = 360;
        options.contentDir = sharedContent();
        std::string error;
        auto b = SdlBackend::open(options, error);
        if (!b) {
            fprintf(stderr, "cannot open the off-screen backend: %s\n", error.c_str());
            std::abort();
        }
        return b;
    }();
    return *backend;
}

// A backend of the test's own, off screen and silent; null (and `error` says
// why) when it cannot open.
inline std::unique_ptr<SdlBackend> openBackend(int width, int height, std::string& error,
                                               const std::string& title = "Vostrel") {
    BackendOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    options.audio = false;
    options.title = title;
    return SdlBackend::open(options, error);
}

// An engine attached to `backend` with one scene, built by `build`, about to
// start; detached and shut down when it goes.
struct SceneOnBackend {
    SceneOnBackend(SdlBackend& on, std::function<void(Scene&)> build, EngineConfig config = {})
        : backend(on), engine(std::move(config)) {
        backend.attach(engine);
        engine.registerScene("Test", [build = std::move(build)](Scene& scene) {
            build(scene);
            return true;
        });
        engine.loadScene("Test");
    }
    ~SceneOnBackend() {
        backend.detach(engine);
        engine.shutdown();
    }
    SceneOnBackend(const SceneOnBackend&) = delete;
    SceneOnBackend& operator=(const SceneOnBackend&) = delete;

    SdlBackend& backend;
    Engine engine;
};

}  // namespace vostrel::testing_sdl
