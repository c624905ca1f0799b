// Lights: one soft glow texture, added over the world once per light.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sdl/scene_renderer_internal.h"

namespace vostrel {

using namespace render_detail;

namespace {

// Even, so the glow's middle falls between texels and both halves come out alike.
constexpr int kGlowSize = 128;
constexpr float kGlowStrength = 0.75f;  // how much one unit of intensity adds at the centre
// Strength beyond 4 adds nothing more. bakedGlow packs one alpha byte per pass into 32 bits, so a
// higher cap needs a wider key there too.
constexpr int kMaxGlowPasses = 4;

}  // namespace

// Built at the first call and kept; it is plain white, so that each light can tint it through the
// colour modulation.
SDL_Texture* SceneRenderer::glow() {
    if (glow_) return glow_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kGlowSize, kGlowSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    const float half = kGlowSize / 2.0f;
    for (int y = 0; y < kGlowSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kGlowSize; ++x) {
            // Measured from texel middles: x = 0 gives -63.5 / 64 and x = 127 gives +63.5 / 64.
            float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            // Squared falloff: a quarter is left halfway out, and the corners beyond the circle
            // stay clear, so the square never shows.
            float a = d < 1 ? (1 - d) * (1 - d) : 0;
            row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, byte(a));
        }
    }
    SDL_UnlockSurface(surface);
    glow_ = makeTexture(surface, false);
    glowPixels_ = surface;  // kept for lights so large that each texel is filled on its own
    // Must follow makeTexture, which sets ordinary blending.
    if (glow_) SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_ADD);
    return glow_;
}

// False also for bad numbers or an empty radius: true means only that the glow is known to miss
// the screen.
bool render_detail::lightOffScreen(const Engine& engine, const SceneObject& object) {
    const Light& light = *object.light();
    const Vec3 centre = object.position();
    const Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale) || !(light.radius > 0)) return false;
    // The larger scale serves both axes, so a glow stays round on an unevenly scaled object; a
    // mirrored one counts by its size.
    const float radius = light.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return !onScreen(screenBox(engine, centre, radius, radius, nullptr), engine.config().screen);
}

void SceneRenderer::drawLight(Engine& engine, SceneObject& object) {
    const Light& light = *object.light();
    // The test is written as "not above 0" so that NaN is turned away too.
    float strength = light.intensity * light.color.a;
    if (!(strength > 0) || !(light.radius > 0)) return;
    Vec3 centre = object.position();
    Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale)) return;
    float radius = light.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    SDL_FRect box = screenBox(engine, centre, radius, radius, nullptr);
    SDL_Texture* texture = glow();
    if (!texture || !onScreen(box, engine.screen())) return;
    const Uint8 tint[3] = {byte(light.color.r), byte(light.color.g), byte(light.color.b)};
    // Additive blending cannot go past full alpha in one pass: an intensity
    // above 1 adds further passes.
    Uint8 alphas[kMaxGlowPasses];
    int passes = 0;
    // Strength 2.5 gives three passes with alphas 191, 191 and 96.
    for (; passes < kMaxGlowPasses && strength > 0; ++passes, strength -= 1)
        alphas[passes] = byte(std::min(strength, 1.0f) * kGlowStrength);
    ++stats_.lights;
    const Screen& screen = engine.screen();
    // Up to this size copyTexture would copy the whole box; larger ones need its cutting to the
    // visible texels.
    if (software_ && box.w <= 2 * float(screen.width) && box.h <= 2 * float(screen.height)) {
        if (SDL_Texture* baked = bakedGlow(&object, texture, box, tint, alphas, passes, screen)) {
            int w = 0, h = 0;
            SDL_QueryTexture(baked, nullptr, nullptr, &w, &h);
            const SDL_FRect at{std::round(box.x), std::round(box.y), float(w), float(h)};
            SDL_RenderCopyF(renderer_, baked, nullptr, &at);
            ++stats_.bakedLights;
            return;
        }
    }
    // The one texture serves every light, so tint and alpha are set afresh for each.
    SDL_SetTextureColorMod(texture, tint[0], tint[1], tint[2]);
    for (int pass = 0; pass < passes; ++pass) {
        SDL_SetTextureAlphaMod(texture, alphas[pass]);
        copyTexture(texture, glowPixels_, box, SDL_FLIP_NONE, screen);
    }
}

// Returns one texture holding the sum of all passes, or null when the caller must draw them
// itself. The copy stays owned by bakedGlows_; sweepStretched destroys it once its light goes
// undrawn for a frame. The light's address serves only as a key.
SDL_Texture* SceneRenderer::bakedGlow(const void* light, SDL_Texture* glow, const SDL_FRect& box,
                                      const Uint8 tint[3], const Uint8* alphas, int passes, const Screen& screen) {
    // The glow's box in whole pixels, as copy() gives it to the renderer.
    const float left = std::round(box.x), top = std::round(box.y);
    // Taken between rounded edges: x 10.4 and width 20.3 give 10 to 31, so 21 pixels, not 20.
    const int w = int(std::round(box.x + box.w) - left), h = int(std::round(box.y + box.h) - top);
    if (w <= 0 || h <= 0 || double(w) * h > 2.0 * screen.width * screen.height || passes <= 0 ||
        passes > 4)
        return nullptr;
    Uint32 packed = 0;
    // Alphas 191, 191, 96 pack to 0x60BFBF.
    for (int i = 0; i < passes; ++i) packed |= Uint32(alphas[i]) << (8 * i);
    const GlowKey key{w, h, Uint32(tint[0]) << 16 | Uint32(tint[1]) << 8 | tint[2], packed, passes};
    auto [it, inserted] = bakedGlows_.try_emplace(light);
    BakedGlow& kept = it->second;
    int tw = 0, th = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_QueryTexture(glow, &format, nullptr, &tw, &th) != 0) return nullptr;
    const SDL_Rect whole{0, 0, tw, th};
    // Returns before the history below is touched, so that "changed" compares frames, not draws
    // within one.
    if (!inserted && kept.frame == frame_)  // another pass of this frame
        return kept.copy && kept.baked == key ? kept.copy : nullptr;
    const bool lastFrameToo = !inserted && kept.frame + 1 == frame_;
    const bool changed = !(kept.drawn == key);
    // Made again where the light stood still in the last frame, or changed
    // after standing still.
    const bool bake = lastFrameToo && (!changed || !kept.changed);
    // Written only after bake has read the previous value.
    kept.changed = changed;
    kept.drawn = key;
    kept.frame = frame_;
    if (kept.copy && kept.baked == key) {
        // Its stretch stays kept while the glow is added from its passes.
        if (auto stretch = stretched_.find(StretchKey{glow, 0, 0, tw, th, w, h}); stretch != stretched_.end())
            stretch->second.frame = frame_;
        return kept.copy;
    }
    if (!bake) return nullptr;
    // The texels each pass copies as they are: the glow, or its kept stretch.
    SDL_Texture* source = glow;
    // Asked for at once, since the passes below need it in this frame.
    if (w != tw || h != th) source = stretched(glow, whole, w, h, true);
    if (!source) return nullptr;
    if (kept.copy && (kept.baked.width != w || kept.baked.height != h)) {
        SDL_DestroyTexture(kept.copy);
        kept.copy = nullptr;
    }
    if (!kept.copy) kept.copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!kept.copy) return nullptr;
    // Until every pass is in, the copy must match no key.
    kept.baked = GlowKey{};
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    // Black adds nothing to the frame, and full alpha lets the summed colours through undimmed
    // later.
    bool drawn = SDL_SetRenderTarget(renderer_, kept.copy) == 0 && SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) == 0 &&
                 SDL_RenderClear(renderer_) == 0;
    SDL_SetTextureColorMod(source, tint[0], tint[1], tint[2]);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_ADD);
    for (int pass = 0; drawn && pass < passes; ++pass)
        drawn = SDL_SetTextureAlphaMod(source, alphas[pass]) == 0 && SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
    // Target and draw colour go back even after a failure, or the rest of the frame would land in
    // the copy.
    SDL_SetRenderTarget(renderer_, frame);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    if (!drawn) {
        SDL_DestroyTexture(kept.copy);
        kept.copy = nullptr;
        return nullptr;
    }
    // Added in one go, the copy brightens the world as its separate passes would.
    SDL_SetTextureBlendMode(kept.copy, SDL_BLENDMODE_ADD);
    kept.baked = key;
    return kept.copy;
}

}  // namespace vostrel
