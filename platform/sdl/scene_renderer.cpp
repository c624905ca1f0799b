#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/side_by_side.h"

namespace vostrel {
namespace {

constexpr int kGlowSize = 128;
constexpr float kGlowStrength = 0.75f;  // how much one unit of intensity adds at the centre
constexpr int kMaxGlowPasses = 4;
// How far a label's size may move from the size its text was rendered at
// before it is rendered again while its scale is still moving.
constexpr float kLabelDrift = 1.25f;

Uint8 byte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return Uint8(std::lround(v * 255.0f));
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The screen rectangle of a box centred on `centre` with half extents (hx, hy)
// in world units, through the engine's own conversion so that drawing and
// click dispatch agree. Negative extents (a mirrored object) come back as flips.
SDL_FRect screenBox(const Engine& engine, Vec3 centre, float hx, float hy, SDL_RendererFlip* flip) {
    Vec2 a = engine.worldToScreen({centre.x - hx, centre.y + hy, centre.z});
    Vec2 b = engine.worldToScreen({centre.x + hx, centre.y - hy, centre.z});
    int f = SDL_FLIP_NONE;
    if (b.x < a.x) f |= SDL_FLIP_HORIZONTAL;
    if (b.y < a.y) f |= SDL_FLIP_VERTICAL;
    if (flip) *flip = SDL_RendererFlip(f);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Appends the bytes of plain values to the record of what a frame shows.
template <typename T>
void note(std::string& record, const T& value) {
    record.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void noteText(std::string& record, const std::string& text) {
    note(record, text.size());
    record.append(text);
}

bool onScreen(const SDL_FRect& r, const Screen& screen) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0 &&
           r.h > 0 && r.x < float(screen.width) && r.y < float(screen.height) && r.x + r.w > 0 && r.y + r.h > 0;
}

// Where a sprite goes on the screen. `sizeKnown` is false for a picture whose
// size is known only once it is decoded; the box is then empty. False when
// nothing of it is drawn (clear, bad numbers, or known to lie off the screen).
bool spriteBox(Engine& engine, const SceneObject& object, SDL_FRect& box, SDL_RendererFlip& flip,
               bool& sizeKnown) {
    const Sprite& sprite = *object.sprite();
    if (sprite.color.a <= 0) return false;
    const Vec3 centre = object.position();
    const Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale)) return false;
    Vec2 size = sprite.size;
    const float ppu = engine.config().pixelsPerUnit > 0 ? engine.config().pixelsPerUnit : 1;
    if (sprite.picture && size.x == 0 && size.y == 0 && sprite.picture->width > 0 && sprite.picture->height > 0)
        size = {float(sprite.picture->width) / ppu, float(sprite.picture->height) / ppu};
    // With the size known, a picture off the screen gets no texture yet (the
    // rooms beside the one shown, say): it is made when it first shows.
    sizeKnown = !sprite.picture || size.x != 0 || size.y != 0;
    box = screenBox(engine, centre, size.x * scale.x / 2, size.y * scale.y / 2, &flip);
    return !sizeKnown || onScreen(box, engine.screen());
}

// A sprite whose picture is known to draw nothing on the screen.
bool offScreen(Engine& engine, const SceneObject& object) {
    SDL_FRect box;
    SDL_RendererFlip flip;
    bool sizeKnown = false;
    return !spriteBox(engine, object, box, flip, sizeKnown) && sizeKnown;
}

// A light whose glow lies wholly off the screen (as drawLight reckons it).
bool lightOffScreen(const Engine& engine, const SceneObject& object) {
    const Light& light = *object.light();
    const Vec3 centre = object.position();
    const Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale) || !(light.radius > 0)) return false;
    const float radius = light.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return !onScreen(screenBox(engine, centre, radius, radius, nullptr), engine.config().screen);
}

// The pixels a vector picture is rasterised at along one side of its box:
// the box's, within reason.
int drawnPixels(float extent, int screenExtent) {
    return int(std::clamp(std::ceil(extent), 1.0f, float(std::clamp(2 * screenExtent, 1, 4096))));
}

// A whole vector picture of `ownW` x `ownH` pixels is rasterised at this size
// for a box of `drawnW` x `drawnH` (0: its own size): in its own shape (the
// rasteriser keeps it), at the scale that leaves neither side short of its
// box, and never above `oversize` times its own size: a picture drawn larger
// is stretched, as any other picture (a shade of a few pixels across the screen).
void rasterSize(int ownW, int ownH, int drawnW, int drawnH, float oversize, int& w, int& h) {
    float scale = 1;
    if (drawnW > 0 && drawnH > 0 && ownW > 0 && ownH > 0)
        scale = std::min(std::max(1.0f, oversize), std::max(float(drawnW) / float(ownW), float(drawnH) / float(ownH)));
    w = std::max(1, int(std::ceil(float(ownW) * scale)));
    h = std::max(1, int(std::ceil(float(ownH) * scale)));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)), text_(renderer, findFont(contentDir_)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SceneRenderer::release(CachedTexture& cached) {
    if (cached.texture) {
        forgetStretched(cached.texture);
        SDL_DestroyTexture(cached.texture);
    }
    if (cached.raster) SDL_FreeSurface(cached.raster);
    cached.texture = nullptr;
    cached.raster = nullptr;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, cached] : textures_) release(cached);
    for (auto& [key, kept] : stretched_)
        if (kept.copy) SDL_DestroyTexture(kept.copy);
    if (glow_) SDL_DestroyTexture(glow_);
    if (glowPixels_) SDL_FreeSurface(glowPixels_);
}

const SdlPictureData* SceneRenderer::pixelsOf(const Picture& picture, std::shared_ptr<void>* owner) {
    if (!picture) return nullptr;
    if (const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*picture)) {
        if (owner) *owner = picture->backend;
        return pixels;
    }
    if (picture->name.empty() || contentDir_.empty()) return nullptr;
    auto [it, inserted] = byName_.try_emplace(picture->name);
    if (inserted) {
        std::string error;
        it->second = loader_.loadPicture(contentDir_ / picture->name, picture->name, error);
        if (!it->second) logError("picture \"" + picture->name + "\": " + error);
    }
    if (!it->second) return nullptr;
    if (owner) *owner = it->second->backend;
    return SdlMediaLoader::pixelsOf(*it->second);
}

SDL_Texture* SceneRenderer::textureOf(const Picture& picture) { return textureOf(picture, nullptr); }

// True when no pixel of the surface lets anything behind it show.
static bool allOpaque(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (!format->Amask) return true;
    if (format->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) return false;
    }
    return true;
}

bool SceneRenderer::needsRaster(const CachedTexture& cached, int w, int h) {
    // Against the size asked for, which is what comes back give or take the
    // rounding.
    const bool muchLarger = cached.raster && (w * 4 > cached.rasterWidth * 5 || h * 4 > cached.rasterHeight * 5);
    return !cached.texture || cached.owner.expired() || muchLarger;
}

void SceneRenderer::rasteriseAhead(Engine& engine, const std::vector<SceneObject*>& sprites) {
    struct Job {
        const SdlPictureData* pixels = nullptr;
        int width = 0, height = 0;  // asked for
        int w = 0, h = 0;   // what comes back
        int bands = 1;      // drawn in this many bands of rows, at the same time
        std::vector<char> failed, opaque;  // each band's
        Rasterised done;
    };
    std::vector<Job> jobs;
    const Screen& screen = engine.screen();
    for (SceneObject* object : sprites) {
        const Sprite& sprite = *object->sprite();
        SDL_FRect box;
        SDL_RendererFlip flip;
        bool sizeKnown = false;
        if (!sprite.picture || !sprite.picture->region.empty() || !spriteBox(engine, *object, box, flip, sizeKnown) ||
            !sizeKnown)
            continue;
        const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*sprite.picture);
        if (!pixels || !pixels->isVector()) continue;
        // The first sprite to draw a picture decides its size, as in the drawing.
        if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.pixels == pixels; })) continue;
        int w = 0, h = 0;
        rasterSize(pixels->vectorWidth(), pixels->vectorHeight(), drawnPixels(box.w, screen.width),
                   drawnPixels(box.h, screen.height), vectorOversize_, w, h);
        auto cached = textures_.find(pixels);
        if (cached != textures_.end() && !needsRaster(cached->second, w, h)) continue;
        Job job;
        job.pixels = pixels;
        job.width = w;
        job.height = h;
        job.done.width = w;
        job.done.height = h;
        pixels->rasterisedSize(w, h, job.w, job.h);
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;
    // A large picture (a room's background) is drawn in bands, one to a core:
    // alone it would take longer than all the others together.
    constexpr double kBandPixels = 64 * 1024;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (Job& job : jobs) {
        const double area = double(job.w) * job.h;
        // At most a band to a core and a row to a band (a picture one row
        // high and very wide has nothing to split).
        const int most = std::min(cores, job.h);
        if (most > 1 && job.pixels->drawsInRows() && area >= 2 * kBandPixels)
            job.bands = int(std::clamp(area / kBandPixels, 2.0, double(most)));
    }
    if (jobs.size() < 2 && jobs.front().bands < 2) return;  // as quick drawn in place
    // The largest pieces first.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return double(a.w) * a.h / a.bands > double(b.w) * b.h / b.bands;
    });
    struct Piece {
        Job* job;
        int band, top, rows;
    };
    std::vector<Piece> pieces;
    for (Job& job : jobs) {
        if (job.bands > 1) {
            job.done.raster = SDL_CreateRGBSurfaceWithFormat(0, job.w, job.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!job.done.raster) job.bands = 1;
        }
        job.failed.assign(size_t(job.bands), 0);
        job.opaque.assign(size_t(job.bands), 0);
        const int step = (job.h + job.bands - 1) / job.bands;
        for (int b = 0; b < job.bands; ++b)
            pieces.push_back({&job, b, b * step, std::max(0, std::min(step, job.h - b * step))});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return double(a.job->w) * a.rows > double(b.job->w) * b.rows;
    });
    sideBySide(pieces.size(), [&](size_t i) {
        const Piece& piece = pieces[i];
        Job& job = *piece.job;
        if (job.bands == 1) {
            job.done.raster = job.pixels->rasteriseQuietly(job.width, job.height);
            job.failed[0] = !job.done.raster;
            job.opaque[0] = job.done.raster && allOpaque(job.done.raster);
            return;
        }
        if (piece.rows == 0) {
            job.opaque[size_t(piece.band)] = 1;
            return;
        }
        SDL_Surface* band = job.pixels->rasteriseRows(job.width, job.height, piece.top, piece.rows);
        if (!band) {
            job.failed[size_t(piece.band)] = 1;
            return;
        }
        job.opaque[size_t(piece.band)] = allOpaque(band);
        SDL_Surface* into = job.done.raster;
        for (int y = 0; y < piece.rows; ++y)
            std::memcpy(static_cast<Uint8*>(into->pixels) + (piece.top + y) * into->pitch,
                        static_cast<const Uint8*>(band->pixels) + y * band->pitch, size_t(job.w) * 4);
        SDL_FreeSurface(band);
    });
    // Then each into its texture's format, band by band too.
    std::vector<Piece> conversions;
    for (Job& job : jobs) {
        const bool failed = std::any_of(job.failed.begin(), job.failed.end(), [](char f) { return f != 0; });
        if (failed || !job.done.raster) {
            // Drawn in place, where the failure is reported.
            if (job.done.raster) SDL_FreeSurface(job.done.raster);
            job.done.raster = nullptr;
            continue;
        }
        job.done.opaque = std::all_of(job.opaque.begin(), job.opaque.end(), [](char o) { return o != 0; });
        const Uint32 format = job.done.opaque ? opaqueFormat_ : alphaFormat_;
        if (format == SDL_PIXELFORMAT_UNKNOWN || format == job.done.raster->format->format) continue;
        job.done.converted = SDL_CreateRGBSurfaceWithFormat(0, job.done.raster->w, job.done.raster->h, 32, format);
        if (!job.done.converted) continue;
        const int step = (job.done.raster->h + job.bands - 1) / job.bands;
        for (int b = 0; b < job.bands; ++b)
            conversions.push_back({&job, b, b * step, std::max(0, std::min(step, job.done.raster->h - b * step))});
    }
    sideBySide(conversions.size(), [&](size_t i) {
        const Piece& piece = conversions[i];
        if (piece.rows == 0) return;
        const SDL_Surface* from = piece.job->done.raster;
        SDL_Surface* to = piece.job->done.converted;
        SDL_ConvertPixels(from->w, piece.rows, from->format->format,
                          static_cast<const Uint8*>(from->pixels) + piece.top * from->pitch, from->pitch,
                          to->format->format, static_cast<Uint8*>(to->pixels) + piece.top * to->pitch, to->pitch);
    });
    for (Job& job : jobs)
        if (job.done.raster) rasterised_[job.pixels] = job.done;
}

void SceneRenderer::dropRasterisedAhead() {
    for (auto& [pixels, done] : rasterised_) {
        SDL_FreeSurface(done.raster);
        if (done.converted) SDL_FreeSurface(done.converted);
    }
    rasterised_.clear();
}

SDL_Texture* SceneRenderer::makeTexture(SDL_Surface* surface, bool opaque) {
    // In the frame's own layout the renderer copies rows as they are instead
    // of converting every pixel of every copy. An opaque picture drops its
    // alpha channel: without one, a copy that does not blend is a plain copy.
    const Uint32 format = opaque ? opaqueFormat_ : alphaFormat_;
    SDL_Texture* texture = nullptr;
    if (format == SDL_PIXELFORMAT_UNKNOWN || surface->format->format == format) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
    } else if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
        texture = SDL_CreateTextureFromSurface(renderer_, converted);
        SDL_FreeSurface(converted);
    } else {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    // An opaque picture drawn whole (the pointer, say) is copied as it is.
    if (texture) SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* SceneRenderer::textureOf(const Picture& picture, const SDL_Surface** surface, bool* opaque,
                                      int drawnWidth, int drawnHeight) {
    std::shared_ptr<void> owner;
    const SdlPictureData* pixels = pixelsOf(picture, &owner);
    if (!pixels) return nullptr;
    CachedTexture& cached = textures_[pixels];
    if (cached.texture && cached.owner.expired()) {
        // Another picture's texture, left at an address that was reused.
        release(cached);
    }
    // A whole vector picture is rasterised at the size it is first drawn; a
    // cell of one is cut from the picture at its own size.
    if (pixels->isVector() && picture->region.empty()) {
        int w = 0, h = 0;
        rasterSize(pixels->vectorWidth(), pixels->vectorHeight(), drawnWidth, drawnHeight, vectorOversize_, w, h);
        if (needsRaster(cached, w, h)) {
            SDL_Surface* raster = nullptr;
            SDL_Surface* converted = nullptr;  // the raster in its texture's format, when made ahead
            bool rasterOpaque = false;
            auto ahead = rasterised_.find(pixels);
            if (ahead != rasterised_.end() && ahead->second.width == w && ahead->second.height == h) {
                raster = ahead->second.raster;
                converted = ahead->second.converted;
                rasterOpaque = ahead->second.opaque;
                rasterised_.erase(ahead);
            } else {
                raster = pixels->rasterise(w, h);  // a failure is logged by the picture
                rasterOpaque = raster && allOpaque(raster);
            }
            SDL_Texture* texture = raster ? makeTexture(converted ? converted : raster, rasterOpaque) : nullptr;
            if (converted) SDL_FreeSurface(converted);
            if (!texture) {
                if (raster) SDL_FreeSurface(raster);
                if (cached.texture) {
                    if (surface) *surface = cached.raster;
                    if (opaque) *opaque = cached.opaque;
                    return cached.texture;  // the smaller one still shows
                }
                if (raster && reported_.insert(picture->name).second)
                    logError("picture \"" + picture->name + "\": cannot make a texture: " + SDL_GetError());
                textures_.erase(pixels);
                return nullptr;
            }
            release(cached);
            cached.texture = texture;
            cached.raster = raster;
            cached.rasterWidth = w;
            cached.rasterHeight = h;
            cached.owner = owner;
            cached.opaque = rasterOpaque;
        }
        if (surface) *surface = cached.raster;
        if (opaque) *opaque = cached.opaque;
        return cached.texture;
    }
    SDL_Surface* full = pixels->surface();
    if (!full) {
        textures_.erase(pixels);
        return nullptr;  // a vector picture that could not be drawn, logged
    }
    if (surface) *surface = full;
    if (!cached.texture) {
        cached.opaque = allOpaque(full);
        cached.texture = makeTexture(full, cached.opaque);
        cached.owner = owner;
        if (!cached.texture) {
            if (reported_.insert(picture->name).second)
                logError("picture \"" + picture->name + "\": cannot make a texture: " + SDL_GetError());
            textures_.erase(pixels);
            return nullptr;
        }
    }
    if (opaque) *opaque = cached.opaque;
    return cached.texture;
}

// A texture is copied as it is unless its box is far larger than the screen
// (a picture scaled up enormously by bad data or a runaway tween): renderers,
// the software one above all, cope badly with boxes of hundreds of thousands
// of pixels. Such a box is cut to the texels that show, along texel edges so
// nothing shifts; when single texels are that large they are filled one by one.
void SceneRenderer::copyTexture(SDL_Texture* texture, const SDL_Surface* surface, SDL_FRect box,
                                SDL_RendererFlip flip, const Screen& screen, const SDL_Rect* region,
                                bool keepStretched) {
    const float sw = float(screen.width), sh = float(screen.height);
    if (box.w <= 2 * sw && box.h <= 2 * sh) {
        copy(texture, region, box, flip, screen, keepStretched);
        return;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    // Below, texels are counted inside the region; (ox, oy) is its corner.
    int ox = 0, oy = 0;
    if (region) {
        if (region->x < 0 || region->y < 0 || region->w <= 0 || region->h <= 0 || region->x + region->w > tw ||
            region->y + region->h > th)
            return;
        if (surface && (surface->w != tw || surface->h != th)) surface = nullptr;
        ox = region->x;
        oy = region->y;
        tw = region->w;
        th = region->h;
    }
    const bool mirrorX = flip & SDL_FLIP_HORIZONTAL, mirrorY = flip & SDL_FLIP_VERTICAL;
    const float texelW = box.w / float(tw), texelH = box.h / float(th);
    // The texels (counted in the box, left to right and top to bottom) that show.
    const int i0 = std::clamp(int(std::floor(-box.x / texelW)), 0, tw), i1 = std::clamp(int(std::ceil((sw - box.x) / texelW)), 0, tw);
    const int j0 = std::clamp(int(std::floor(-box.y / texelH)), 0, th), j1 = std::clamp(int(std::ceil((sh - box.y) / texelH)), 0, th);
    if (i0 >= i1 || j0 >= j1) return;

    if (texelW <= sw / 2 && texelH <= sh / 2) {
        // The cut box is at most the screen plus two texels each way.
        SDL_Rect src{ox + (mirrorX ? tw - i1 : i0), oy + (mirrorY ? th - j1 : j0), i1 - i0, j1 - j0};
        SDL_FRect dst{box.x + float(i0) * texelW, box.y + float(j0) * texelH, float(i1 - i0) * texelW,
                      float(j1 - j0) * texelH};
        copy(texture, &src, dst, flip, screen, keepStretched);
        return;
    }
    // Texels both huge and countless, or no pixels to read them from: nothing sensible to show.
    if (!surface || (!region && (surface->w != tw || surface->h != th)) || (i1 - i0) * (j1 - j0) > 4096) return;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    const Color tint{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    auto edge = [](float at, float limit) { return int(std::lround(std::clamp(at, -1.0f, limit + 1))); };
    for (int j = j0; j < j1; ++j) {
        const int y0 = edge(box.y + float(j) * texelH, sh), y1 = edge(box.y + float(j + 1) * texelH, sh);
        const int ty = oy + (mirrorY ? th - 1 - j : j);
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + ty * surface->pitch;
        for (int i = i0; i < i1; ++i) {
            const int x0 = edge(box.x + float(i) * texelW, sw), x1 = edge(box.x + float(i + 1) * texelW, sw);
            const Uint8* p = row + 4 * (ox + (mirrorX ? tw - 1 - i : i));  // RGBA bytes
            SDL_SetRenderDrawColor(renderer_, byte(p[0] / 255.0f * tint.r), byte(p[1] / 255.0f * tint.g),
                                   byte(p[2] / 255.0f * tint.b), byte(p[3] / 255.0f * tint.a));
            SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
            if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::copy(SDL_Texture* texture, const SDL_Rect* region, const SDL_FRect& box, SDL_RendererFlip flip,
                         const Screen& screen, bool keepStretched) {
    if (software_ && keepStretched && flip == SDL_FLIP_NONE) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        SDL_Rect from{0, 0, tw, th};
        if (region && !SDL_IntersectRect(region, &from, &from)) return;
        // The renderer takes the box in whole pixels, each number cut towards zero.
        const int w = int(box.w), h = int(box.h);
        const bool scaled = w != from.w || h != from.h;
        // Nothing larger than a few screens' worth is kept.
        const bool small = w > 0 && h > 0 && double(w) * h <= 2.0 * screen.width * screen.height;
        if (scaled && small) {
            if (SDL_Texture* kept = stretched(texture, from, w, h)) {
                Uint8 r = 255, g = 255, b = 255, a = 255;
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetTextureColorMod(texture, &r, &g, &b);
                SDL_GetTextureAlphaMod(texture, &a);
                SDL_GetTextureBlendMode(texture, &blend);
                SDL_SetTextureColorMod(kept, r, g, b);
                SDL_SetTextureAlphaMod(kept, a);
                SDL_SetTextureBlendMode(kept, blend);
                const SDL_FRect at{box.x, box.y, float(w), float(h)};
                SDL_RenderCopyF(renderer_, kept, nullptr, &at);
                return;
            }
        }
    }
    SDL_RenderCopyExF(renderer_, texture, region, &box, 0, nullptr, flip);
}

SDL_Texture* SceneRenderer::stretched(SDL_Texture* texture, const SDL_Rect& from, int width, int height) {
    auto [it, inserted] = stretched_.try_emplace(StretchKey{texture, from.x, from.y, from.w, from.h, width, height});
    Stretched& kept = it->second;
    const bool lastFrameToo = !inserted && kept.frame + 1 == frame_;
    kept.frame = frame_;
    if (kept.copy || !lastFrameToo) return kept.copy;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!made) return nullptr;  // drawn stretched as before
    // Stretched by the renderer as it would stretch the texture into the
    // frame: every texel as it is, neither tinted nor blended.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    const bool drawn = SDL_SetRenderTarget(renderer_, made) == 0 && SDL_RenderCopy(renderer_, texture, &from, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, frame);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureBlendMode(texture, blend);
    if (!drawn) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    kept.copy = made;
    return made;
}

void SceneRenderer::forgetStretched(SDL_Texture* texture) {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (it->first.texture == texture) {
            if (it->second.copy) SDL_DestroyTexture(it->second.copy);
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::sweepStretched() {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (it->second.frame != frame_) {
            if (it->second.copy) SDL_DestroyTexture(it->second.copy);
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SceneRenderer::glow() {
    if (glow_) return glow_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kGlowSize, kGlowSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    const float half = kGlowSize / 2.0f;
    for (int y = 0; y < kGlowSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kGlowSize; ++x) {
            float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d < 1 ? (1 - d) * (1 - d) : 0;
            row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, byte(a));
        }
    }
    SDL_UnlockSurface(surface);
    glow_ = makeTexture(surface, false);
    glowPixels_ = surface;  // kept for lights so large that each texel is filled on its own
    if (glow_) SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_ADD);
    return glow_;
}

bool SceneRenderer::draw(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged) {
    struct Item {
        int ui, uiSort, layer, order;
        SceneObject* object;
        bool label;
    };
    std::vector<Item> items;
    std::vector<SceneObject*> lights;
    Scene* scene = engine.scene();
    const bool withScene = scene && engine.mainCamera();
    if (withScene) {
        // Tree order, top-down. Nothing below an inactive object is drawn, so
        // its subtree is skipped whole; the UI layer an object sits in is
        // handed down rather than looked up from each object.
        std::function<void(const std::vector<std::shared_ptr<SceneObject>>&, SceneObject*)> collect =
            [&](const std::vector<std::shared_ptr<SceneObject>>& list, SceneObject* inheritedUi) {
                for (const auto& child : list) {
                    SceneObject& object = *child;
                    if (!object.activeSelf() || object.isDestroyed()) continue;
                    SceneObject* ui = object.uiLayer() ? &object : inheritedUi;
                    int isUi = ui ? 1 : 0;
                    int uiSort = ui ? ui->uiLayer()->sortOrder : 0;
                    if (Sprite* s = object.sprite(); s && s->visible)
                        items.push_back({isUi, uiSort, s->draw.layer, s->draw.order, &object, false});
                    if (TextLabel* t = object.textLabel(); t && t->visible && !t->text.empty())
                        items.push_back({isUi, uiSort, t->draw.layer, t->draw.order, &object, true});
                    if (object.light() && !ui) lights.push_back(&object);
                    collect(object.children(), ui);
                }
            };
        collect(scene->roots(), nullptr);
        // Stable: equal keys keep tree order, and an object's label stays over its sprite.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.ui != b.ui) return a.ui < b.ui;
            if (a.uiSort != b.uiSort) return a.uiSort < b.uiSort;
            if (a.layer != b.layer) return a.layer < b.layer;
            return a.order < b.order;
        });
    }

    // Everything the drawing below reads, in the order it is drawn.
    showing_.clear();
    note(showing_, engine.screen().width);
    note(showing_, engine.screen().height);
    note(showing_, withScene);
    if (withScene) {
        // The camera, through the conversion the drawing uses.
        note(showing_, engine.worldToScreen({0, 0, 0}));
        note(showing_, engine.worldToScreen({1, 1, 0}));
    }
    // What lies wholly off the screen (the rooms beside the one shown, with
    // their flickering fires) changes nothing that is seen.
    for (const Item& item : items) {
        SceneObject& object = *item.object;
        if (!item.label && offScreen(engine, object)) continue;
        note(showing_, item.object);
        note(showing_, item.label);
        note(showing_, object.position());
        note(showing_, object.worldScale());
        if (item.label) {
            const TextLabel& t = *object.textLabel();
            noteText(showing_, t.text);
            note(showing_, t.color);
            note(showing_, t.fontSize);
            note(showing_, t.wrapWidth);
            note(showing_, t.align);
        } else {
            const Sprite& s = *object.sprite();
            note(showing_, s.picture.get());
            note(showing_, s.color);
            note(showing_, s.size);
        }
    }
    for (SceneObject* object : lights) {
        const Light& l = *object->light();
        if (lightOffScreen(engine, *object)) continue;
        note(showing_, object);
        note(showing_, object->position());
        note(showing_, object->worldScale());
        note(showing_, l.intensity);
        note(showing_, l.color);
        note(showing_, l.radius);
    }
    note(showing_, pointerInside);
    if (pointerInside) {
        const PointerPicture* p = engine.services().get<PointerPicture>();
        note(showing_, p ? p->picture.get() : nullptr);
        if (p && p->picture) {
            note(showing_, pointer);
            note(showing_, p->hotspot);
        }
    }
    if (onlyIfChanged && showing_ == shown_) return false;
    shown_.swap(showing_);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    stats_ = {};
    if (withScene) {
        // The pictures this frame shows for the first time are rasterised
        // side by side before anything is drawn.
        std::vector<SceneObject*> sprites;
        for (const Item& item : items)
            if (!item.label) sprites.push_back(item.object);
        rasteriseAhead(engine, sprites);
        bool lightsDrawn = false;
        auto drawLights = [&] {
            if (lightsDrawn) return;
            lightsDrawn = true;
            for (SceneObject* object : lights) drawLight(engine, *object);
        };
        for (const Item& item : items) {
            if (item.ui) drawLights();
            if (item.label)
                drawLabel(engine, *item.object);
            else
                drawSprite(engine, *item.object);
        }
        drawLights();
    }
    if (pointerInside) drawPointer(engine, pointer);
    dropRasterisedAhead();
    sweepStretched();
    text_.endFrame();
    if (++frame_ % 120 == 0) sweep();
    return true;
}

void SceneRenderer::drawSprite(Engine& engine, SceneObject& object) {
    const Sprite& sprite = *object.sprite();
    SDL_FRect box;
    SDL_RendererFlip flip;
    bool sizeKnown = false;
    if (!spriteBox(engine, object, box, flip, sizeKnown)) return;
    SDL_Texture* texture = nullptr;
    const SDL_Surface* pixels = nullptr;
    bool opaque = false;
    if (sprite.picture) {
        const Screen& screen = engine.screen();
        texture = sizeKnown ? textureOf(sprite.picture, &pixels, &opaque, drawnPixels(box.w, screen.width),
                                        drawnPixels(box.h, screen.height))
                            : textureOf(sprite.picture, &pixels, &opaque);
        if (!texture) return;  // reported when it failed to load
        if (!sizeKnown) {
            int w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            const float ppu = engine.config().pixelsPerUnit > 0 ? engine.config().pixelsPerUnit : 1;
            const Vec3 scale = object.worldScale();
            box = screenBox(engine, object.position(), float(w) / ppu * scale.x / 2, float(h) / ppu * scale.y / 2, &flip);
            if (!onScreen(box, engine.screen())) return;
        }
    }
    const Color& c = sprite.color;
    if (texture) {
        SDL_SetTextureColorMod(texture, byte(c.r), byte(c.g), byte(c.b));
        SDL_SetTextureAlphaMod(texture, byte(c.a));
        // An opaque picture drawn opaque needs no blending: a room's
        // background is then one plain fill of the screen.
        SDL_SetTextureBlendMode(texture, opaque && byte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // A frame cut from a strip or grid shows only its cell of the picture.
        const PixelRect& cell = sprite.picture->region;
        const SDL_Rect region{cell.x, cell.y, cell.width, cell.height};
        copyTexture(texture, pixels, box, flip, engine.screen(), cell.empty() ? nullptr : &region);
    } else {
        SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        // Cut to the screen: a huge box must not reach the renderer as such.
        const float sw = float(engine.screen().width), sh = float(engine.screen().height);
        SDL_FRect cut{std::max(box.x, -1.0f), std::max(box.y, -1.0f), 0, 0};
        cut.w = std::min(box.x + box.w, sw + 1) - cut.x;
        cut.h = std::min(box.y + box.h, sh + 1) - cut.y;
        SDL_RenderFillRectF(renderer_, &cut);
    }
    ++stats_.sprites;
}

void SceneRenderer::drawLabel(Engine& engine, SceneObject& object) {
    const TextLabel& label = *object.textLabel();
    if (label.color.a <= 0) return;
    Vec3 centre = object.position();
    Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale)) return;
    Vec2 at = engine.worldToScreen(centre);
    Vec2 right = engine.worldToScreen({centre.x + 1, centre.y, centre.z});
    Vec2 up = engine.worldToScreen({centre.x, centre.y + 1, centre.z});
    float pixelsPerUnitX = std::fabs(right.x - at.x), pixelsPerUnitY = std::fabs(up.y - at.y);
    float linePixels = label.fontSize * std::fabs(scale.y) * pixelsPerUnitY;
    if (!(linePixels >= 1) || !std::isfinite(linePixels)) return;
    float wrapPixels = label.wrapWidth > 0 ? label.wrapWidth * std::fabs(scale.x) * pixelsPerUnitX : 0;
    if (!std::isfinite(wrapPixels)) wrapPixels = 0;
    // Very large text is rendered at the renderer's largest size and stretched.
    int line = int(std::lround(std::min(linePixels, 1024.0f)));
    float stretch = linePixels / float(line);
    int wrap = int(std::lround(wrapPixels / stretch));
    // While only the label's scale moves (a pulse, a pop-in), the text drawn
    // in the last frame is stretched to the new size rather than rendered at
    // every step; once the scale rests, or it has drifted far, the text is
    // rendered at its own size again.
    LabelShown& shown = labelsShown_[&label];
    const bool sameLabel = shown.frame == frame_ && shown.text == label.text &&
                           shown.fontSize == label.fontSize && shown.wrapWidth == label.wrapWidth &&
                           shown.align == label.align && shown.color.r == label.color.r &&
                           shown.color.g == label.color.g && shown.color.b == label.color.b;
    const float drift = shown.line > 0 ? linePixels / float(shown.line) : 0;
    if (sameLabel && linePixels != shown.linePixels && drift > 1 / kLabelDrift && drift < kLabelDrift) {
        line = shown.line;
        wrap = shown.wrap;
        stretch = drift;
    } else {
        shown.line = line;
        shown.wrap = wrap;
        if (!sameLabel) {
            shown.text = label.text;
            shown.fontSize = label.fontSize;
            shown.wrapWidth = label.wrapWidth;
            shown.align = label.align;
            shown.color = label.color;
        }
    }
    shown.linePixels = linePixels;
    shown.frame = frame_ + 1;
    auto rendered = text_.render(label.text, line, label.color, wrap, label.align);
    if (!rendered.texture) return;
    // The label's box is centred on the object and wrapWidth wide (or as wide
    // as the text); the lines are aligned inside it.
    float w = float(rendered.width) * stretch, h = float(rendered.height) * stretch;
    float boxWidth = std::max(w, wrapPixels);
    float left = at.x - boxWidth / 2;
    if (label.align == TextLabel::Align::Center) left = at.x - w / 2;
    if (label.align == TextLabel::Align::Right) left = at.x + boxWidth / 2 - w;
    SDL_FRect box{left, at.y - h / 2, w, h};
    if (!onScreen(box, engine.screen())) return;
    SDL_SetTextureColorMod(rendered.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(rendered.texture, byte(label.color.a));
    // Text textures come and go with the text cache: none of them is kept stretched.
    copyTexture(rendered.texture, nullptr, box, SDL_FLIP_NONE, engine.screen(), nullptr, false);
    ++stats_.labels;
}

void SceneRenderer::drawLight(Engine& engine, SceneObject& object) {
    const Light& light = *object.light();
    float strength = light.intensity * light.color.a;
    if (!(strength > 0) || !(light.radius > 0)) return;
    Vec3 centre = object.position();
    Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale)) return;
    float radius = light.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    SDL_FRect box = screenBox(engine, centre, radius, radius, nullptr);
    SDL_Texture* texture = glow();
    if (!texture || !onScreen(box, engine.screen())) return;
    SDL_SetTextureColorMod(texture, byte(light.color.r), byte(light.color.g), byte(light.color.b));
    // Additive blending cannot go past full alpha in one pass: an intensity
    // above 1 adds further passes.
    for (int pass = 0; pass < kMaxGlowPasses && strength > 0; ++pass, strength -= 1) {
        SDL_SetTextureAlphaMod(texture, byte(std::min(strength, 1.0f) * kGlowStrength));
        copyTexture(texture, glowPixels_, box, SDL_FLIP_NONE, engine.screen());
    }
    ++stats_.lights;
}

void SceneRenderer::drawPointer(Engine& engine, Vec2 pointer) {
    const PointerPicture* pointerPicture = engine.services().get<PointerPicture>();
    if (!pointerPicture || !pointerPicture->picture) return;
    SDL_Texture* texture = textureOf(pointerPicture->picture);
    if (!texture) return;
    // A vector picture's texture may have been rasterised larger for a sprite.
    const PictureData& picture = *pointerPicture->picture;
    int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || !picture.region.empty()) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_FRect box{pointer.x - pointerPicture->hotspot.x, pointer.y - pointerPicture->hotspot.y, float(w), float(h)};
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopyF(renderer_, texture, nullptr, &box);
}

void SceneRenderer::sweep() {
    for (auto it = labelsShown_.begin(); it != labelsShown_.end();)
        it = it->second.frame < frame_ ? labelsShown_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vostrel
