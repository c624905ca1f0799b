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

constexpr int kGlowSize = 128;
constexpr float kGlowStrength = 0.75f;  // how much one unit of intensity adds at the centre
constexpr int kMaxGlowPasses = 4;

}  // namespace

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

bool render_detail::lightOffScreen(const Engine& engine, const SceneObject& object) {
    const Light& light = *object.light();
    const Vec3 centre = object.position();
    const Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale) || !(light.radius > 0)) return false;
    const float radius = light.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return !onScreen(screenBox(engine, centre, radius, radius, nullptr), engine.config().screen);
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

}  // namespace vostrel
