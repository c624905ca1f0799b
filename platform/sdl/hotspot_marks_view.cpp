// The marks' rings and arrows.
#include "platform/sdl/hotspot_marks_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sdl/soft_ring.h"

namespace vostrel {

namespace {

const SDL_Color kMark{255, 246, 222, 215};
const SDL_Color kArrowShadow{40, 28, 20, 120};

// The way an arrow points: from the middle of the screen towards the mark,
// along the nearer axis (a mark in the middle points up).
Vec2 arrowWay(Vec2 point, float w, float h) {
    const float dx = (point.x - w / 2) / w, dy = (point.y - h / 2) / h;
    if (std::abs(dx) < 0.05f && std::abs(dy) < 0.05f) return {0, -1};
    if (std::abs(dx) >= std::abs(dy)) return {dx < 0 ? -1.0f : 1.0f, 0};
    return {0, dy < 0 ? -1.0f : 1.0f};
}

void addArrow(std::vector<SDL_Vertex>& vertices, Vec2 centre, Vec2 way, float size, float width, SDL_Color colour) {
    const Vec2 across{-way.y, way.x};
    const Vec2 tip = centre + way * (size * 0.45f);
    const Vec2 back = centre - way * (size * 0.35f);
    const Vec2 left = back + across * (size * 0.6f), right = back - across * (size * 0.6f);
    addStroke(vertices, {left.x, left.y}, {tip.x, tip.y}, width, colour);
    addStroke(vertices, {right.x, right.y}, {tip.x, tip.y}, width, colour);
}

}  // namespace

std::vector<HotspotMarkLook> hotspotMarksLook(const Engine& engine) {
    std::vector<HotspotMarkLook> out;
    const HotspotMarks& hotspots = engine.hotspots();
    if (!hotspots.shown()) return out;
    const float h = float(engine.config().screen.height);
    for (const HotspotMark& m : hotspots.marks()) {
        const float areaW = std::abs(m.target.bottomRight.x - m.target.topLeft.x);
        const float areaH = std::abs(m.target.bottomRight.y - m.target.topLeft.y);
        // Round the tap point, as large as the area allows within bounds that
        // keep a small thing seen and a large one from hiding the room.
        const float radius = std::clamp(std::min(areaW, areaH) / 2, h / 30, h / 16);
        out.push_back({m.target.point, radius, m.wayOut});
    }
    return out;
}

void drawHotspotMarks(SDL_Renderer* renderer, const std::vector<HotspotMarkLook>& marks, const Engine& engine) {
    if (marks.empty()) return;
    const Screen& s = engine.config().screen;
    const float w = float(s.width), h = float(s.height);
    const float line = std::max(1.5f, h / 220);
    std::vector<SDL_Vertex> vertices;
    for (const HotspotMarkLook& m : marks) {
        const SDL_FRect box{m.point.x - m.radius, m.point.y - m.radius, m.radius * 2, m.radius * 2};
        addSoftRing(vertices, box, m.radius, line, kMark, 90);
        if (!m.wayOut) continue;
        const Vec2 way = arrowWay(m.point, w, h);
        addArrow(vertices, m.point, way, m.radius, line * 4.5f, kArrowShadow);
        addArrow(vertices, m.point, way, m.radius, line * 2.5f, kMark);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
}

}  // namespace vostrel
