// Pictures: where a sprite lands on the screen, its texture (made, kept and
// stretched), and the sprite drawn.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/scene_renderer_internal.h"

namespace vostrel {

using namespace render_detail;

Uint8 render_detail::byte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return Uint8(std::lround(v * 255.0f));
}

bool render_detail::finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

SDL_FRect render_detail::screenBox(const Engine& engine, Vec3 centre, float hx, float hy,
                                   SDL_RendererFlip* flip) {
    Vec2 a = engine.worldToScreen({centre.x - hx, centre.y + hy, centre.z});
    Vec2 b = engine.worldToScreen({centre.x + hx, centre.y - hy, centre.z});
    int f = SDL_FLIP_NONE;
    if (b.x < a.x) f |= SDL_FLIP_HORIZONTAL;
    if (b.y < a.y) f |= SDL_FLIP_VERTICAL;
    if (flip) *flip = SDL_RendererFlip(f);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool render_detail::onScreen(const SDL_FRect& r, const Screen& screen) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0 &&
           r.h > 0 && r.x < float(screen.width) && r.y < float(screen.height) && r.x + r.w > 0 && r.y + r.h > 0;
}

bool render_detail::spriteBox(Engine& engine, const SceneObject& object, SDL_FRect& box,
                              SDL_RendererFlip& flip, bool& sizeKnown) {
    if (object.sprite()->color.a <= 0) return false;
    return spriteBoxAt(engine, object, object.position(), object.worldScale(), box, flip, sizeKnown);
}

bool render_detail::spriteBoxAt(Engine& engine, const SceneObject& object, Vec3 centre, Vec3 scale, SDL_FRect& box,
                                SDL_RendererFlip& flip, bool& sizeKnown) {
    const Sprite& sprite = *object.sprite();
    if (sprite.color.a <= 0) return false;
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

bool render_detail::offScreen(Engine& engine, const SceneObject& object) {
    SDL_FRect box;
    SDL_RendererFlip flip;
    bool sizeKnown = false;
    return !spriteBox(engine, object, box, flip, sizeKnown) && sizeKnown;
}

int render_detail::drawnPixels(float extent, int screenExtent) {
    return int(std::clamp(std::ceil(extent), 1.0f, float(std::clamp(2 * screenExtent, 1, 4096))));
}

void render_detail::rasterSize(int ownW, int ownH, int drawnW, int drawnH, float oversize, int& w, int& h) {
    float scale = 1;
    if (drawnW > 0 && drawnH > 0 && ownW > 0 && ownH > 0)
        scale = std::min(std::max(1.0f, oversize), std::max(float(drawnW) / float(ownW), float(drawnH) / float(ownH)));
    w = std::max(1, int(std::ceil(float(ownW) * scale)));
    h = std::max(1, int(std::ceil(float(ownH) * scale)));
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
                                      int drawnWidth, int drawnHeight, const SDL_Color** uniform) {
    if (uniform) *uniform = nullptr;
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
            noteUniform(cached, raster);
        }
        if (surface) *surface = cached.raster;
        if (opaque) *opaque = cached.opaque;
        if (uniform && cached.uniform) *uniform = &cached.colour;
        cached.lastDrawn = frame_;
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
        noteUniform(cached, full);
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
    if (uniform && cached.uniform) *uniform = &cached.colour;
    cached.lastDrawn = frame_;
    return cached.texture;
}

void SceneRenderer::noteUniform(CachedTexture& cached, const SDL_Surface* pixels) {
    cached.uniform = false;
    if (!cached.opaque || !pixels || pixels->w <= 0 || pixels->h <= 0 || pixels->format->BytesPerPixel != 4) return;
    const auto* base = static_cast<const Uint8*>(pixels->pixels);
    const Uint32 first = *reinterpret_cast<const Uint32*>(base);
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(base + size_t(y) * size_t(pixels->pitch));
        for (int x = 0; x < pixels->w; ++x)
            if (row[x] != first) return;
    }
    SDL_GetRGBA(first, pixels->format, &cached.colour.r, &cached.colour.g, &cached.colour.b, &cached.colour.a);
    cached.uniform = cached.colour.a == 255;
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
    // Whole pixels, each edge at the pixel whose middle it passes, so that
    // both renderers draw the same pixels (the software one takes its box
    // in whole numbers) and two boxes that meet leave no column between
    // them. Cutting the corner and the size apart would lose the last
    // column of a box that starts a fraction into a pixel: a black line at
    // the screen's edge while the view glides.
    const float left = std::round(box.x), top = std::round(box.y);
    const SDL_FRect whole{left, top, std::round(box.x + box.w) - left, std::round(box.y + box.h) - top};
    if (whole.w <= 0 || whole.h <= 0) return;
    if (software_ && keepStretched && flip == SDL_FLIP_NONE) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        SDL_Rect from{0, 0, tw, th};
        if (region && !SDL_IntersectRect(region, &from, &from)) return;
        const int w = int(whole.w), h = int(whole.h);
        const bool scaled = w != from.w || h != from.h;
        // Nothing larger than a few screens' worth is kept.
        const bool small = w > 0 && h > 0 && double(w) * h <= 2.0 * screen.width * screen.height;
        if (scaled && small) {
            // An opaque picture drawn opaque (a room's background) is kept
            // stretched from its first frame: its kept copy is then copied as
            // plain rows, far quicker than the stretch it spares the next frame.
            SDL_BlendMode drawn = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(texture, &drawn);
            if (SDL_Texture* kept = stretched(texture, from, w, h, drawn == SDL_BLENDMODE_NONE)) {
                Uint8 r = 255, g = 255, b = 255, a = 255;
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetTextureColorMod(texture, &r, &g, &b);
                SDL_GetTextureAlphaMod(texture, &a);
                SDL_GetTextureBlendMode(texture, &blend);
                SDL_SetTextureColorMod(kept, r, g, b);
                SDL_SetTextureAlphaMod(kept, a);
                SDL_SetTextureBlendMode(kept, blend);
                const SDL_FRect at{whole.x, whole.y, float(w), float(h)};
                SDL_RenderCopyF(renderer_, kept, nullptr, &at);
                return;
            }
        }
    }
    SDL_RenderCopyExF(renderer_, texture, region, &whole, 0, nullptr, flip);
}

SDL_Texture* SceneRenderer::stretched(SDL_Texture* texture, const SDL_Rect& from, int width, int height,
                                      bool atOnce) {
    auto [it, inserted] = stretched_.try_emplace(StretchKey{texture, from.x, from.y, from.w, from.h, width, height});
    Stretched& kept = it->second;
    const bool lastFrameToo = !inserted && kept.frame + 1 == frame_;
    kept.frame = frame_;
    if (kept.copy || !(lastFrameToo || atOnce)) return kept.copy;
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
    for (auto it = bakedGlows_.begin(); it != bakedGlows_.end();) {
        if (it->second.frame != frame_) {
            if (it->second.copy) SDL_DestroyTexture(it->second.copy);
            it = bakedGlows_.erase(it);
        } else {
            ++it;
        }
    }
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
    const SDL_Color* uniform = nullptr;
    if (sprite.picture) {
        const Screen& screen = engine.screen();
        texture = sizeKnown ? textureOf(sprite.picture, &pixels, &opaque, drawnPixels(box.w, screen.width),
                                        drawnPixels(box.h, screen.height), &uniform)
                            : textureOf(sprite.picture, &pixels, &opaque, 0, 0, &uniform);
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
    const Uint8 r = byte(c.r), g = byte(c.g), b = byte(c.b), a = byte(c.a);
    if (texture && uniform && software_ && (a == 255 || r != 255 || g != 255 || b != 255)) {
        // A picture of one opaque colour (a fade's black): its box filled
        // with the colour the copy would give every pixel, tinted and faded
        // as the software renderer tints and blends a copy, to the same
        // level. A tinted, faded copy takes the renderer's slowest path, a
        // fill one of its fastest. (An untinted faded copy takes a quick
        // path of its own, which rounds its blend otherwise: it stays a copy.)
        SDL_SetRenderDrawColor(renderer_, Uint8(uniform->r * r / 255), Uint8(uniform->g * g / 255),
                               Uint8(uniform->b * b / 255), a);
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The copy's whole pixels (see copy), cut to the screen.
        const float sw = float(engine.screen().width), sh = float(engine.screen().height);
        const float left = std::max(std::round(box.x), -1.0f), top = std::max(std::round(box.y), -1.0f);
        const float right = std::min(std::round(box.x + box.w), sw + 1),
                    bottom = std::min(std::round(box.y + box.h), sh + 1);
        if (right > left && bottom > top) {
            const SDL_Rect fill{int(left), int(top), int(right - left), int(bottom - top)};
            SDL_RenderFillRect(renderer_, &fill);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++stats_.sprites;
        return;
    }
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

}  // namespace vostrel
