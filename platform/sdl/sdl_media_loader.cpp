#include "platform/sdl/sdl_media_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "platform/log.h"
#include "platform/media.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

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

namespace {

// The attributes of an SVG's root tag, in order; false when the tag is not
// plain name="value" pairs.
bool rootAttributes(std::string_view tag, std::vector<std::pair<std::string, std::string>>& out) {
    size_t p = 0;
    auto space = [&] {
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    };
    for (;;) {
        space();
        if (p >= tag.size()) return true;
        const size_t name = p;
        while (p < tag.size() && tag[p] != '=' && !std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        std::string key(tag.substr(name, p - name));
        space();
        if (key.empty() || p >= tag.size() || tag[p] != '=') return false;
        ++p;
        space();
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return false;
        const char quote = tag[p++];
        const size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return false;
        out.emplace_back(std::move(key), std::string(tag.substr(p, end - p)));
        p = end + 1;
    }
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

SdlPictureData::SdlPictureData(std::string svgText, std::string file, int width, int height)
    : svgText_(std::move(svgText)), file_(std::move(file)), width_(width), height_(height) {
    // Whether it can be drawn in bands of rows, each through a root of its
    // own that shows only that band of the view.
    const std::string& text = svgText_;
    if (text.find('%') != std::string::npos || text.find("userSpaceOnUse") != std::string::npos) return;
    const size_t open = text.find("<svg");
    const size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return;
    size_t tagEnd = close;
    if (tagEnd > open && text[tagEnd - 1] == '/') --tagEnd;  // an empty picture: nothing to gain
    std::vector<std::pair<std::string, std::string>> attributes;
    if (!rootAttributes(std::string_view(text).substr(open + 4, tagEnd - open - 4), attributes)) return;
    double w = 0, h = 0;
    if (!svgStatedSize(text, w, h) || w != double(width_) || h != double(height_)) return;
    double view[4] = {0, 0, w, h};
    std::string others;
    for (const auto& [key, value] : attributes) {
        if (key == "width" || key == "height") continue;
        if (key == "viewBox") {
            std::string list = value;
            for (char& c : list)
                if (c == ',') c = ' ';
            if (std::sscanf(list.c_str(), "%lf %lf %lf %lf", &view[0], &view[1], &view[2], &view[3]) != 4) return;
            continue;
        }
        if (key == "preserveAspectRatio" || key == "transform") return;
        others += " " + key + "=\"" + value + "\"";
    }
    // The view must be numbers a band's view can be worked out from ("inf"
    // and "nan" read as numbers too), of the picture's own shape: no margins
    // to align.
    if (!std::all_of(std::begin(view), std::end(view), [](double v) { return std::isfinite(v); })) return;
    if (!(view[2] > 0) || !(view[3] > 0) || std::fabs(view[2] / view[3] - w / h) > 1e-9 * (w / h)) return;
    rowsBefore_ = text.substr(0, open);
    rowsAfter_ = text.substr(close);
    rowsRoot_ = others.empty() ? " " : others;
    viewX_ = view[0];
    viewY_ = view[1];
    viewW_ = view[2];
    viewH_ = view[3];
}

SdlPictureData::~SdlPictureData() {
    pictures().remove(this);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* SdlPictureData::surface() const {
    if (!surface_ && isVector() && !failed_) surface_ = rasterise(width_, height_);
    return surface_;
}

namespace {
// The text drawn at about `width` x `height`; null (with `why`) on failure.
SDL_Surface* drawSvg(const std::string& text, int width, int height, std::string& why) {
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), int(text.size()));
    SDL_Surface* pixels = source ? IMG_LoadSizedSVG_RW(source, std::max(1, width), std::max(1, height)) : nullptr;
    if (source) SDL_RWclose(source);
    if (!pixels || pixels->w <= 0 || pixels->h <= 0 || pixels->format->format != SDL_PIXELFORMAT_RGBA32) {
        why = pixels ? "unexpected pixels" : IMG_GetError();
        if (pixels) SDL_FreeSurface(pixels);
        return nullptr;
    }
    return pixels;
}
}  // namespace

SDL_Surface* SdlPictureData::rasterise(int width, int height) const {
    if (!isVector() || failed_) return nullptr;
    std::string why;
    SDL_Surface* pixels = drawSvg(svgText_, width, height, why);
    if (!pixels) {
        failed_ = true;
        logError("cannot draw picture " + file_ + ": " + why);
    }
    return pixels;
}

void SdlPictureData::rasterisedSize(int width, int height, int& w, int& h) const {
    // As the rasteriser reckons it, in single floats.
    const float scale = std::min(float(std::max(1, width)) / float(width_), float(std::max(1, height)) / float(height_));
    w = int(std::ceil(float(width_) * scale));
    h = int(std::ceil(float(height_) * scale));
}

SDL_Surface* SdlPictureData::rasteriseRows(int width, int height, int top, int rows) const {
    if (!drawsInRows() || failed_ || rows <= 0 || top < 0) return nullptr;
    int fullW = 0, fullH = 0;
    rasterisedSize(width, height, fullW, fullH);
    if (top + rows > fullH) return nullptr;
    const double scale = std::min(double(std::max(1, width)) / width_, double(std::max(1, height)) / height_);
    // The band, in the picture's own pixels and in the view's units.
    const double ownTop = top / scale, ownRows = rows / scale;
    const double unit = viewH_ / height_;
    const std::string text = rowsBefore_ + "<svg" + rowsRoot_ + " width=\"" + number(width_) + "\" height=\"" +
                             number(ownRows) + "\" viewBox=\"" + number(viewX_) + " " + number(viewY_ + ownTop * unit) +
                             " " + number(viewW_) + " " + number(ownRows * unit) + "\"" + rowsAfter_;
    std::string why;
    SDL_Surface* band = drawSvg(text, fullW, rows, why);
    if (!band) return nullptr;
    if (band->w < fullW || band->h < rows) {
        SDL_FreeSurface(band);
        return nullptr;
    }
    if (band->w == fullW && band->h == rows) return band;
    // A rounding's extra row or column.
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, fullW, rows, 32, SDL_PIXELFORMAT_RGBA32);
    if (cut) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(cut->pixels) + y * cut->pitch,
                        static_cast<const Uint8*>(band->pixels) + y * band->pitch, size_t(fullW) * 4);
    }
    SDL_FreeSurface(band);
    return cut;
}

SDL_Surface* SdlPictureData::rasteriseQuietly(int width, int height) const {
    if (!isVector() || failed_) return nullptr;
    std::string why;
    return drawSvg(svgText_, width, height, why);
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

namespace {

// The sounds loaded ahead and not converted yet, the largest first, and the
// thread that converts them once a frame is presented.
struct SoundsLeft {
    std::mutex mutex;
    std::vector<std::pair<size_t, std::weak_ptr<SdlSoundData>>> waiting;  // with the file's size
    std::thread worker;
    std::atomic<bool> running{false}, stop{false};
    ~SoundsLeft() { SdlMediaLoader::stopConvertingSounds(); }
};
SoundsLeft& soundsLeft() {
    static SoundsLeft left;
    return left;
}

// Converts a sound loaded ahead, once, on whichever thread asks first.
void convert(SdlSoundData& sound) {
    if (!sound.pending.load()) return;
    std::lock_guard lock(sound.converting);
    if (!sound.pending.load()) return;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // With the audio closed meanwhile the clip stays silent, as without a device.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        SDL_RWops* source = SDL_RWFromConstMem(sound.wav.data(), int(sound.wav.size()));
        sound.chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        if (!sound.chunk) logError("cannot decode sound " + sound.file + ": " + Mix_GetError());
    }
    std::vector<unsigned char>().swap(sound.wav);
    sound.pending.store(false);
}

}  // namespace

void SdlMediaLoader::convertSoundsLeft() {
    SoundsLeft& left = soundsLeft();
    std::lock_guard lock(left.mutex);
    if (left.waiting.empty() || left.running.load()) return;
    if (left.worker.joinable()) left.worker.join();
    left.running.store(true);
    left.stop.store(false);
    left.worker = std::thread([&left] {
        for (;;) {
            std::shared_ptr<SdlSoundData> next;
            {
                std::lock_guard lock(left.mutex);
                if (left.stop.load() || left.waiting.empty()) break;
                next = left.waiting.front().second.lock();
                left.waiting.erase(left.waiting.begin());
            }
            if (next) convert(*next);
        }
        left.running.store(false);
    });
}

void SdlMediaLoader::stopConvertingSounds() {
    SoundsLeft& left = soundsLeft();
    std::thread worker;
    {
        std::lock_guard lock(left.mutex);
        left.stop.store(true);
        worker = std::move(left.worker);
    }
    if (worker.joinable()) worker.join();
}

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
    // SDL picks its audio converters the first time it builds one, without a
    // lock: that happens once, before any two sounds convert side by side.
    static std::once_flag converters;
    std::call_once(converters, [&] {
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, format, Uint8(channels), frequency);
    });
    SDL_RWops* source = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!source) {
        error = "cannot read sound " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    // A WAV file is read and converted by plain functions; the mixer's other
    // decoders load and keep shared state, so they take turns.
    char magic[4] = {};
    const bool wav = SDL_RWread(source, magic, 1, 4) == 4 && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "WAVE", 4) == 0);
    SDL_RWseek(source, 0, RW_SEEK_SET);
    Mix_Chunk* chunk = nullptr;
    if (wav) {
        chunk = Mix_LoadWAV_RW(source, 1);
    } else {
        static std::mutex decoders;
        std::lock_guard lock(decoders);
        chunk = Mix_LoadWAV_RW(source, 1);
    }
    if (!chunk) {
        error = "cannot decode sound " + file.string() + ": " + Mix_GetError();
        return nullptr;
    }
    auto samples = std::make_shared<SdlSoundData>(chunk);
    sounds().add(samples.get());
    data->backend = std::move(samples);
    return data;
}

SoundClip SdlMediaLoader::loadSoundAhead(const std::filesystem::path& file, const std::string& name,
                                         std::string& error) {
#ifdef __EMSCRIPTEN__
    return loadSound(file, name, error);
#else
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return loadSound(file, name, error);
    if (!readableFile(file, "sound", error)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool wav = bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 ||
                                           std::memcmp(bytes.data(), "WAVE", 4) == 0);
    if (!in.good() && !in.eof()) return loadSound(file, name, error);
    if (!wav || bytes.size() > size_t(std::numeric_limits<int>::max())) return loadSound(file, name, error);
    // Read as the mixer reads it, so a file it cannot take fails here,
    // naming the file, as loadSound fails.
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &samples, &length)) {
        error = "cannot decode sound " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(samples);
    auto data = std::make_shared<SoundData>();
    data->name = name;
    auto later = std::make_shared<SdlSoundData>();
    later->wav = std::move(bytes);
    later->file = file.string();
    later->pending.store(true);
    {
        SoundsLeft& left = soundsLeft();
        std::lock_guard lock(left.mutex);
        // The largest first: the music, which a scene plays from its start.
        const size_t size = later->wav.size();
        auto at = std::find_if(left.waiting.begin(), left.waiting.end(),
                               [&](const auto& other) { return other.first < size; });
        left.waiting.insert(at, {size, later});
    }
    sounds().add(later.get());
    data->backend = std::move(later);
    return data;
#endif
}

const SdlPictureData* SdlMediaLoader::pixelsOf(const PictureData& picture) {
    if (!pictures().has(picture.backend.get())) return nullptr;
    return static_cast<const SdlPictureData*>(picture.backend.get());
}

Mix_Chunk* SdlMediaLoader::chunkOf(const SoundData& sound) {
    if (!sounds().has(sound.backend.get())) return nullptr;
    auto* samples = static_cast<SdlSoundData*>(sound.backend.get());
    convert(*samples);
    return samples->chunk;
}

Mix_Chunk* SdlMediaLoader::readyChunkOf(const SoundData& sound, bool& waiting) {
    waiting = false;
    if (!sounds().has(sound.backend.get())) return nullptr;
    auto* samples = static_cast<SdlSoundData*>(sound.backend.get());
    if (samples->pending.load()) {
        waiting = true;
        return nullptr;
    }
    return samples->chunk;
}

}  // namespace vostrel
