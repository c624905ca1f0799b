#include "platform/sdl/sdl_media_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "platform/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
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

SdlPictureData::SdlPictureData(std::string svgText, std::string file, int width, int height)
    : svgText_(std::move(svgText)), file_(std::move(file)), width_(width), height_(height) {}

SdlPictureData::~SdlPictureData() {
    pictures().remove(this);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* SdlPictureData::surface() const {
    if (!surface_ && isVector() && !failed_) surface_ = rasterise(width_, height_);
    return surface_;
}

SDL_Surface* SdlPictureData::rasterise(int width, int height) const {
    if (!isVector() || failed_) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(svgText_.data(), int(svgText_.size()));
    SDL_Surface* pixels = source ? IMG_LoadSizedSVG_RW(source, std::max(1, width), std::max(1, height)) : nullptr;
    if (source) SDL_RWclose(source);
    if (!pixels || pixels->w <= 0 || pixels->h <= 0 || pixels->format->format != SDL_PIXELFORMAT_RGBA32) {
        failed_ = true;
        logError("cannot draw picture " + file_ + ": " + (pixels ? "unexpected pixels" : IMG_GetError()));
        if (pixels) SDL_FreeSurface(pixels);
        return nullptr;
    }
    return pixels;
}

namespace {

// A vector picture that states its size in pixels is checked here (read
// through, drawn at one pixel) and kept as text: its pixels are made when it
// is drawn, at the size it is drawn. Null, with `error` left empty, for one
// that does not state its size: it is decoded as any other picture.
Picture lazyVectorPicture(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double w = 0, h = 0;
    if (!in.good() && !in.eof()) return nullptr;
    if (text.size() > size_t(std::numeric_limits<int>::max()) || !svgStatedSize(text, w, h)) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), int(text.size()));
    SDL_Surface* probe = source ? IMG_LoadSizedSVG_RW(source, 1, 1) : nullptr;
    if (source) SDL_RWclose(source);
    if (!probe) {
        error = "cannot decode picture " + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_FreeSurface(probe);
    // The size the decoder itself gives such a file.
    const int width = int(std::ceil(w)), height = int(std::ceil(h));
    auto pixels = std::make_shared<SdlPictureData>(std::move(text), file.string(), width, height);
    pictures().add(pixels.get());
    auto data = std::make_shared<PictureData>();
    data->name = name;
    data->width = width;
    data->height = height;
    data->backend = std::move(pixels);
    return data;
}

bool isSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

}  // namespace

SdlSoundData::~SdlSoundData() {
    sounds().remove(this);
    if (chunk) Mix_FreeChunk(chunk);
}

Picture SdlMediaLoader::loadPicture(const std::filesystem::path& file, const std::string& name,
                                    std::string& error) {
    if (!readableFile(file, "picture", error)) return nullptr;
    if (isSvg(file)) {
        if (Picture vector = lazyVectorPicture(file, name, error)) return vector;
        if (!error.empty()) return nullptr;
    }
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
