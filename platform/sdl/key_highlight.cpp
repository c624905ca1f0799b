// The highlight's ring: a rounded box round the target, bright in the
// middle of its line and fading to nothing on both sides.
#include "platform/sdl/key_highlight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/soft_ring.h"

namespace vostrel {

namespace {

const SDL_Color kRing{255, 236, 170, 235};

}  // namespace

KeyHighlightLook keyHighlightLook(const Engine& engine) {
    const KeyNavigation& keys = engine.keys();
    const auto& target = keys.highlighted();
    KeyHighlightLook look;
    look.marks = hotspotMarksLook(engine);
    if (!keys.shown() || !target) return look;
    look.shown = true;
    look.topLeft = target->topLeft;
    look.bottomRight = target->bottomRight;
    look.pressing = keys.pressing();
    if (keys.pressing()) look.pointer = keys.pointer();
    return look;
}

void drawKeyHighlight(SDL_Renderer* renderer, const Engine& engine) {
    drawHotspotMarks(renderer, hotspotMarksLook(engine), engine);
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
    std::vector<SDL_Vertex> vertices;
    addSoftRing(vertices, box, radius, line, kRing);
    if (keys.pressing()) {
        // The pressed pointer: a small round spot.
        const SDL_FRect spot{keys.pointer().x - line * 2, keys.pointer().y - line * 2, line * 4, line * 4};
        const auto rim = roundedOutline(spot, line * 2, 0), core = roundedOutline(spot, line * 2, -line * 1.9f);
        addBand(vertices, core, kRing, rim, kRing);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
}

}  // namespace vostrel
