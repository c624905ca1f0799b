// The desktop backend's captures: the last drawn frame written to a PNG file,
// and the captures the engine asked for during a step written once that
// frame is drawn.
#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "platform/log.h"
#include "platform/sdl/sdl_backend_internal.h"

namespace vostrel {
namespace sdl_detail {

bool SdlBackendImpl::capture(const std::filesystem::path& pngFile) {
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

void SdlBackendImpl::writeCaptures() {
    auto pending = std::move(captures_->pending);
    captures_->pending.clear();
    for (const auto& file : pending) capture(file);
}

}  // namespace sdl_detail
}  // namespace vostrel
