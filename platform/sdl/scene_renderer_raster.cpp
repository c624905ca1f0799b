// Pictures rasterised ahead: the vector pictures a frame shows for the first
// time, or at a new size, turned into pixels side by side before drawing.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/scene_renderer_internal.h"
#include "platform/side_by_side.h"

namespace vostrel {

using namespace render_detail;

// Gets pictures' pixels ready before they are drawn, by two routes. rasteriseAhead takes a frame's
// vector sprites, draws them side by side in pieces and files the surfaces in rasterised_ under
// their pixel data. prepareNearby looks just beyond the screen's edges and, within a time budget,
// puts finished textures straight into textures_, keeping a half-drawn picture in preparing_ from
// one call to the next. Both ask needsRaster whether a texture already made still serves. pixelsOf
// finds a picture's decoded data, loading it by name when the picture carries none.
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

// A format without an alpha mask counts as opaque unread, and one with alpha that is not four
// bytes a pixel as not opaque, also unread. Otherwise the first pixel whose alpha is below full
// ends the search.
bool render_detail::allOpaque(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (!format->Amask) return true;
    if (format->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface->h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found on a byte pointer
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) return false;
    }
    return true;
}

// Only growth of more than a quarter calls for a new raster: made for 400 wide, it still serves at
// 500 (2000 against 2000) but not at 501 (2004). A smaller size never does. An expired owner does
// too, since the cache goes by the address of the pixel data and another picture may since have
// taken that address.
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
        // One char to a band, not vector<bool>: bands finish at the same time, and packed bits
        // sharing a byte could not be written without a lock.
        std::vector<char> failed, opaque;  // each band's
        Rasterised done;
    };
    std::vector<Job> jobs;
    const Screen& screen = engine.screen();
    for (SceneObject* object : sprites) {
        // The sprite is used without a check, so the list may hold only objects that have one.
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
        // The true size is needed before anything is drawn, both to split the rows and to make the
        // surface the bands share.
        pixels->rasterisedSize(w, h, job.w, job.h);
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;
    // A large picture (a room's background) is drawn in bands, one to a core:
    // alone it would take longer than all the others together.
    constexpr double kBandPixels = 64 * 1024;
    // hardware_concurrency may answer 0 when the number is unknown.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (Job& job : jobs) {
        const double area = double(job.w) * job.h;
        // At most a band to a core and a row to a band (a picture one row
        // high and very wide has nothing to split).
        const int most = std::min(cores, job.h);
        // Splitting starts at 131072 pixels. A 512 by 512 picture has 262144, so it gets 4 bands
        // on eight cores and 2 on two. The test for most > 1 also keeps the clamp's lower bound of
        // 2 from passing its upper one.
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
    // Pieces point into jobs, so from here on jobs must be neither sorted nor added to.
    std::vector<Piece> pieces;
    for (Job& job : jobs) {
        if (job.bands > 1) {
            // The bands' common surface has to exist before they run. If it cannot be made, the
            // job falls back to one piece, which brings its own surface.
            job.done.raster = SDL_CreateRGBSurfaceWithFormat(0, job.w, job.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!job.done.raster) job.bands = 1;
        }
        job.failed.assign(size_t(job.bands), 0);
        job.opaque.assign(size_t(job.bands), 0);
        // Rounded up so that the bands cover every row, which can leave the last ones short or
        // empty: 5 rows in 4 bands give a step of 2 and bands of 2, 2, 1 and 0 rows.
        const int step = (job.h + job.bands - 1) / job.bands;
        for (int b = 0; b < job.bands; ++b)
            pieces.push_back({&job, b, b * step, std::max(0, std::min(step, job.h - b * step))});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return double(a.job->w) * a.rows > double(b.job->w) * b.rows;
    });
    // No lock is needed: each piece writes only its own band's flags and its own rows, and a job's
    // raster pointer is set here only when the job is a single piece.
    sideBySide(pieces.size(), [&](size_t i) {
        const Piece& piece = pieces[i];
        Job& job = *piece.job;
        if (job.bands == 1) {
            job.done.raster = job.pixels->rasteriseQuietly(job.width, job.height);
            job.failed[0] = !job.done.raster;
            job.opaque[0] = job.done.raster && allOpaque(job.done.raster);
            return;
        }
        // An empty band must say opaque, or it would turn the whole picture's answer to not
        // opaque.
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
        // One failed band spoils the whole picture, as its rows in the shared surface were never
        // filled.
        const bool failed = std::any_of(job.failed.begin(), job.failed.end(), [](char f) { return f != 0; });
        if (failed || !job.done.raster) {
            // Drawn in place, where the failure is reported.
            if (job.done.raster) SDL_FreeSurface(job.done.raster);
            job.done.raster = nullptr;
            continue;
        }
        job.done.opaque = std::all_of(job.opaque.begin(), job.opaque.end(), [](char o) { return o != 0; });
        const Uint32 format = job.done.opaque ? opaqueFormat_ : alphaFormat_;
        // With converted left null, the raster is filed alone; the same happens when the surface
        // for the conversion cannot be made.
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
        // Works on bare rows rather than whole surfaces, so that several bands of one picture can
        // be converted at once.
        SDL_ConvertPixels(from->w, piece.rows, from->format->format,
                          static_cast<const Uint8*>(from->pixels) + piece.top * from->pitch, from->pitch,
                          to->format->format, static_cast<Uint8*>(to->pixels) + piece.top * to->pitch, to->pitch);
    });
    // The map's entry takes over both surfaces, and dropRasterisedAhead frees them. A failed job
    // has a null raster and gets no entry.
    for (Job& job : jobs)
        if (job.done.raster) rasterised_[job.pixels] = job.done;
}

void SceneRenderer::dropPreparing() {
    if (preparing_.raster) SDL_FreeSurface(preparing_.raster);
    preparing_ = {};
}

// Returns true when the budget ran out with pictures still to make, so another call is worthwhile.
// The clock is read between steps, not during them, so a call can overrun by one band or one whole
// picture. With a budget of 0 nothing is made, but textures already there are still marked as in
// use.
bool SceneRenderer::prepareNearby(Engine& engine, double budgetMs) {
    Scene* scene = engine.scene();
    if (!scene || !engine.mainCamera()) {
        dropPreparing();
        return false;
    }
    const Uint64 started = SDL_GetPerformanceCounter();
    auto spentMs = [&] {
        return double(SDL_GetPerformanceCounter() - started) * 1000.0 / double(SDL_GetPerformanceFrequency());
    };
    const Screen& screen = engine.screen();
    // The screen widened by its own size on every side: at 1920 by 1080, from -1920 to 3840 across
    // and from -1080 to 2160 down.
    const SDL_FRect near{-float(screen.width), -float(screen.height), 3.0f * float(screen.width),
                         3.0f * float(screen.height)};
    struct Wanted {
        Picture picture;
        const SdlPictureData* pixels;
        int width, height;  // a vector picture's raster size
        float distance;     // of its box from the screen's middle
    };
    std::vector<Wanted> wanted;
    const float ppu = engine.config().pixelsPerUnit > 0 ? engine.config().pixelsPerUnit : 1;
    std::function<void(const std::vector<std::shared_ptr<SceneObject>>&)> visit =
        [&](const std::vector<std::shared_ptr<SceneObject>>& list) {
            for (const auto& child : list) {
                SceneObject& object = *child;
                // An inactive or destroyed object hides its children as well. The children of any
                // other are visited before its own sprite is checked, so a parent with nothing to
                // draw does not cut them off.
                if (!object.activeSelf() || object.isDestroyed()) continue;
                visit(object.children());
                const Sprite* sprite = object.sprite();
                if (!sprite || !sprite->visible || !sprite->picture || !sprite->picture->region.empty() ||
                    sprite->color.a <= 0)
                    continue;
                const Vec3 centre = object.position(), scale = object.worldScale();
                if (!finite(centre) || !finite(scale)) continue;
                Vec2 size = sprite->size;
                // A sprite without a size takes its picture's: 200 pixels at 100 to the unit make
                // 2 units.
                if (size.x == 0 && size.y == 0 && sprite->picture->width > 0 && sprite->picture->height > 0)
                    size = {float(sprite->picture->width) / ppu, float(sprite->picture->height) / ppu};
                if (size.x == 0 && size.y == 0) continue;
                const SDL_FRect box = screenBox(engine, centre, size.x * scale.x / 2, size.y * scale.y / 2, nullptr);
                // What shows is the drawing's; what lies far off waits.
                if (onScreen(box, screen) || !SDL_HasIntersectionF(&box, &near)) continue;
                const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*sprite->picture);
                if (!pixels) continue;
                Wanted w{sprite->picture, pixels, 0, 0, 0};
                if (pixels->isVector())
                    rasterSize(pixels->vectorWidth(), pixels->vectorHeight(), drawnPixels(box.w, screen.width),
                               drawnPixels(box.h, screen.height), vectorOversize_, w.width, w.height);
                // The gap between box and screen, 0 where they overlap on that axis. On a screen
                // 1920 wide, a box starting at 2000 is 80 away, and one at -300 that is 100 wide
                // is 200 away.
                const float dx = std::max({0.0f, -(box.x + box.w), box.x - float(screen.width)});
                const float dy = std::max({0.0f, -(box.y + box.h), box.y - float(screen.height)});
                w.distance = dx + dy;
                wanted.push_back(w);
            }
        };
    visit(scene->roots());
    // Nearest first, so the budget goes to what is likeliest to show next.
    std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.distance < b.distance; });
    bool left = false;
    for (const Wanted& w : wanted) {
        auto cached = textures_.find(w.pixels);
        const bool made = cached != textures_.end() && cached->second.texture && !cached->second.owner.expired() &&
                          (!w.pixels->isVector() || !needsRaster(cached->second, w.width, w.height));
        if (made) {
            cached->second.lastDrawn = frame_;  // kept while it lies near
            continue;
        }
        if (budgetMs <= 0 || spentMs() >= budgetMs) {
            left = true;
            // Goes on rather than stopping, so that farther pictures already made still have
            // lastDrawn renewed above.
            continue;
        }
        if (!w.pixels->isVector()) {
            textureOf(w.picture);  // decoded already: only its texture to make
            continue;
        }
        // A vector picture: rasterised a band of rows at a time, within the
        // budget, and carried on at the next call; at once where it cannot be
        // drawn in rows.
        if (preparing_.pixels != w.pixels || preparing_.width != w.width || preparing_.height != w.height ||
            preparing_.owner.lock() != w.picture->backend) {
            dropPreparing();
            preparing_.pixels = w.pixels;
            preparing_.owner = w.picture->backend;
            preparing_.width = w.width;
            preparing_.height = w.height;
        }
        int rw = 0, rh = 0;
        w.pixels->rasterisedSize(w.width, w.height, rw, rh);
        // On a later call the surface is already there, and done keeps its count of finished rows.
        // If it cannot be made, the picture is drawn whole below.
        if (w.pixels->drawsInRows() && !preparing_.raster) {
            preparing_.raster = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, SDL_PIXELFORMAT_RGBA32);
            preparing_.done = 0;
        }
        SDL_Surface* raster = nullptr;
        // On a 1920 by 1080 screen, a raster 1600 wide is drawn 129600 / 1600 = 81 rows at a time.
        if (preparing_.raster) {
            // Bands of about a sixteenth of a full screen each.
            const int step = std::max(1, int(double(screen.width) * screen.height / 16 / std::max(1, rw)));
            while (preparing_.done < rh && spentMs() < budgetMs) {
                const int rows = std::min(step, rh - preparing_.done);
                SDL_Surface* band = w.pixels->rasteriseRows(w.width, w.height, preparing_.done, rows);
                if (!band) break;
                SDL_Surface* into = preparing_.raster;
                for (int y = 0; y < rows; ++y)
                    std::memcpy(static_cast<Uint8*>(into->pixels) + (preparing_.done + y) * into->pitch,
                                static_cast<const Uint8*>(band->pixels) + y * band->pitch, size_t(rw) * 4);
                SDL_FreeSurface(band);
                preparing_.done += rows;
            }
            // Rows missing with the time used up mean a pause: preparing_ keeps its surface for
            // the next call. Rows missing with time to spare mean that a band failed.
            if (preparing_.done < rh && spentMs() >= budgetMs) {
                left = true;
                break;
            }
            if (preparing_.done < rh) {
                // A band failed: the whole picture at once, as the drawing would.
                dropPreparing();
                raster = w.pixels->rasteriseQuietly(w.width, w.height);
            } else {
                raster = preparing_.raster;
                preparing_.raster = nullptr;
            }
        } else {
            raster = w.pixels->rasteriseQuietly(w.width, w.height);
        }
        // The finished surface has already been moved out, so this clears only the record and
        // frees nothing.
        preparing_ = {};
        if (!raster) continue;  // the drawing makes it, and reports what failed
        const bool opaque = allOpaque(raster);
        SDL_Texture* texture = makeTexture(raster, opaque);
        if (!texture) {
            SDL_FreeSurface(raster);
            continue;
        }
        CachedTexture& entry = textures_[w.pixels];
        // Lets go of what the entry held before, which has to come before its fields are
        // overwritten.
        release(entry);
        entry.texture = texture;
        entry.raster = raster;
        // The size asked for, not the surface's own, since needsRaster compares it with the next
        // size asked for.
        entry.rasterWidth = w.width;
        entry.rasterHeight = w.height;
        entry.owner = w.picture->backend;
        entry.opaque = opaque;
        entry.lastDrawn = frame_;
    }
    return left;
}

void SceneRenderer::dropRasterisedAhead() {
    for (auto& [pixels, done] : rasterised_) {
        SDL_FreeSurface(done.raster);
        if (done.converted) SDL_FreeSurface(done.converted);
    }
    rasterised_.clear();
}

}  // namespace vostrel
