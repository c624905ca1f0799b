// The highlight's ring: a rounded box round the target, bright in the
// middle of its line and fading to nothing on both sides.
#include "platform/sdl/key_highlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine.h"

namespace vostrel {

namespace {

constexpr int kArcSteps = 8;  // segments of each rounded corner
const SDL_Color kRing{255, 236, 170, 235};

// The outline of a box with rounded corners, grown by `grow` (corners keep
// their centres, so outlines of several `grow` run side by side), clockwise
// from the top left corner's arc.
std::vector<SDL_FPoint> outline(SDL_FRect box, float radius, float grow) {
    std::vector<SDL_FPoint> out;
    const SDL_FPoint centres[4] = {{box.x + radius, box.y + radius},
                                   {box.x + box.w - radius, box.y + radius},
                                   {box.x + box.w - radius, box.y + box.h - radius},
                                   {box.x + radius, box.y + box.h - radius}};
    const float r = radius + grow;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = std::numbers::pi_v<float> * (1.0f + 0.5f * float(corner));
        for (int i = 0; i <= kArcSteps; ++i) {
            const float a = start + std::numbers::pi_v<float> * 0.5f * float(i) / kArcSteps;
            out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
    return out;
}

// A band between two outlines of the same box, each with its own colour.
void band(std::vector<SDL_Vertex>& vertices, const std::vector<SDL_FPoint>& a, SDL_Color ca,
          const std::vector<SDL_FPoint>& b, SDL_Color cb) {
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const SDL_Vertex quad[4] = {{a[i], ca, {}}, {b[i], cb, {}}, {a[j], ca, {}}, {b[j], cb, {}}};
        for (int k : {0, 1, 2, 2, 1, 3}) vertices.push_back(quad[k]);
    }
}

}  // namespace

KeyHighlightLook keyHighlightLook(const Engine& engine) {
    const KeyNavigation& keys = engine.keys();
    const auto& target = keys.highlighted();
    if (!keys.shown() || !target) return {};
    KeyHighlightLook look{true, target->topLeft, target->bottomRight, keys.pressing(), {}};
    if (keys.pressing()) look.pointer = keys.pointer();
    return look;
}

void drawKeyHighlight(SDL_Renderer* renderer, const Engine& engine) {
    const KeyNavigation& keys = engine.keys();
    const auto& target = keys.highlighted();
    if (!keys.shown() || !target) return;
    const Screen& s = engine.config().screen;
    const float w = float(s.width), h = float(s.height);
    const float line = std::max(2.0f, h / 160);  // half the ring's width
    const float pad = line * 2;
    // Grown round the area, and kept within the screen so that a target as
    // large as the screen still shows its ring.
    const float inset = line * 2;
    const float x0 = std::max(std::min(target->topLeft.x, target->bottomRight.x) - pad, inset);
    const float x1 = std::min(std::max(target->topLeft.x, target->bottomRight.x) + pad, w - inset);
    const float y0 = std::max(std::min(target->topLeft.y, target->bottomRight.y) - pad, inset);
    const float y1 = std::min(std::max(target->topLeft.y, target->bottomRight.y) + pad, h - inset);
    if (!(x0 < x1 && y0 < y1)) return;
    const SDL_FRect box{x0, y0, x1 - x0, y1 - y0};
    const float radius = std::clamp(std::min(box.w, box.h) / 2, line, h / 24);
    const SDL_Color clear{kRing.r, kRing.g, kRing.b, 0};
    // A dark soft edge outside the bright line keeps it seen on light pictures.
    const SDL_Color shadow{40, 28, 20, 110}, noShadow{40, 28, 20, 0};
    const auto inner = outline(box, radius, -line), middle = outline(box, radius, 0),
               edge = outline(box, radius, line), outer = outline(box, radius, line * 2.5f);
    std::vector<SDL_Vertex> vertices;
    band(vertices, inner, clear, middle, kRing);
    band(vertices, middle, kRing, edge, shadow);
    band(vertices, edge, shadow, outer, noShadow);
    if (keys.pressing()) {
        // The pressed pointer: a small round spot.
        const SDL_FRect spot{keys.pointer().x - line * 2, keys.pointer().y - line * 2, line * 4, line * 4};
        const auto rim = outline(spot, line * 2, 0), core = outline(spot, line * 2, -line * 1.9f);
        band(vertices, core, kRing, rim, kRing);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
}

}  // namespace vostrel
