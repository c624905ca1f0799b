#include "platform/sdl/sdl_media_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <mutex>
#include <system_error>
#include <unordered_set>

namespace vostrel {
namespace {

// PictureData::backend and SoundData::backend are untyped: other loaders may
// put something else there. The live objects this loader made are listed, so
// a backend pointer is only ever read as ours when it is.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const void*> live;
    void add(const void* p) {
        std::lock_guard lock(mutex);
        live.insert(p);
    }
    void remove(const void* p) {
        std::lock_guard lock(mutex);
        live.erase(p);
    }
    bool has(const void* p) {
        std::lock_guard lock(mutex);
        return p && live.count(p) > 0;
    }
};
Registry& pictures() {
    static Registry r;
    return r;
}
Registry& sounds() {
    static Registry r;
    return r;
}

bool readableFile(const std::filesystem::path& file, const char* what, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = std::string(what) + " file not found: " + file.string();
        return false;
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = std::string(what) + " is not a file: " + file.string();
        return false;
    }
    return true;
}

}  // namespace

SdlPictureData::~SdlPictureData() {
    pictures().remove(this);
    if (surface) SDL_FreeSurface(surface);
}

SdlSoundData::~SdlSoundData() {
    sounds().remove(this);
    if (chunk) Mix_FreeChunk(chunk);
}

Picture SdlMediaLoader::loadPicture(const std::filesystem::path& file, const std::string& name,
                                    std::string& error) {
    if (!readableFile(file, "picture", error)) return nullptr;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = "cannot decode picture " + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    // Decoders that give RGBA already (the vector pictures) keep their surface.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        error = "cannot convert picture " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        error = "picture " + file.string() + " has no pixels";
        return nullptr;
    }
    auto pixels = std::make_shared<SdlPictureData>(rgba);
    pictures().add(pixels.get());
    auto data = std::make_shared<PictureData>();
    data->name = name;
    data->width = rgba->w;
    data->height = rgba->h;
    data->backend = std::move(pixels);
    return data;
}

SoundClip SdlMediaLoader::loadSound(const std::filesystem::path& file, const std::string& name,
                                    std::string& error) {
    if (!readableFile(file, "sound", error)) return nullptr;
    auto data = std::make_shared<SoundData>();
    data->name = name;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Chunks are converted to the open device's format; with no device the
    // clip stays silent rather than failing the scene.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return data;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        error = "cannot decode sound " + file.string() + ": " + Mix_GetError();
        return nullptr;
    }
    auto samples = std::make_shared<SdlSoundData>(chunk);
    sounds().add(samples.get());
    data->backend = std::move(samples);
    return data;
}

const SdlPictureData* SdlMediaLoader::pixelsOf(const PictureData& picture) {
    if (!pictures().has(picture.backend.get())) return nullptr;
    return static_cast<const SdlPictureData*>(picture.backend.get());
}

Mix_Chunk* SdlMediaLoader::chunkOf(const SoundData& sound) {
    if (!sounds().has(sound.backend.get())) return nullptr;
    return static_cast<const SdlSoundData*>(sound.backend.get())->chunk;
}

}  // namespace vostrel
