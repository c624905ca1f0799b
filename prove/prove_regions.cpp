// The visible parts of a click area. The screen is cut into cells along
// every edge of every enabled click area that meets the area; a cell shows
// the area when the engine's topmost area under its middle is the area
// itself, and cells that show and touch make one part.
#include "prove/prove_regions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/engine.h"
#include "prove/prove_world.h"

namespace vostrel {

namespace {

struct PixelBox {
    float x0, y0, x1, y1;
};

// The click area's box on the screen, in pixels (y grows downwards).
PixelBox pixelBox(Engine& engine, const SceneObject& object, const ClickArea& area) {
    const Vec3 p = object.position(), s = object.worldScale();
    const float cx = p.x + area.offset.x * s.x, cy = p.y + area.offset.y * s.y;
    const float hx = std::abs(area.size.x * s.x) / 2, hy = std::abs(area.size.y * s.y) / 2;
    const Vec2 a = engine.worldToScreen(Vec3{cx - hx, cy + hy, p.z});
    const Vec2 b = engine.worldToScreen(Vec3{cx + hx, cy - hy, p.z});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

VisibleParts visibleParts(Engine& engine, const SceneObject& object) {
    VisibleParts out;
    const ClickArea* area = object.clickArea();
    if (!area || !area->enabled || !object.activeInHierarchy() || !engine.mainCamera() || !engine.scene()) return out;
    const Screen screen = engine.screen();
    PixelBox own = pixelBox(engine, object, *area);
    const Vec3 p = object.position(), s = object.worldScale();
    const Vec2 middle = engine.worldToScreen(Vec3{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z});
    own.x0 = std::max(own.x0, 0.0f);
    own.y0 = std::max(own.y0, 0.0f);
    own.x1 = std::min(own.x1, float(screen.width));
    own.y1 = std::min(own.y1, float(screen.height));
    if (!(own.x1 - own.x0 >= 1 && own.y1 - own.y0 >= 1)) return out;
    out.onScreen = true;

    // The cuts: the area's own edges and every other area's edges inside it.
    std::vector<float> xs{own.x0, own.x1}, ys{own.y0, own.y1};
    engine.scene()->forEach([&](SceneObject& o) {
        if (&o == &object || o.isDestroyed() || !o.activeInHierarchy()) return;
        const ClickArea* other = o.clickArea();
        if (!other || !other->enabled) return;
        const PixelBox b = pixelBox(engine, o, *other);
        if (b.x1 <= own.x0 || b.x0 >= own.x1 || b.y1 <= own.y0 || b.y0 >= own.y1) return;
        for (float x : {b.x0, b.x1})
            if (x > own.x0 && x < own.x1) xs.push_back(x);
        for (float y : {b.y0, b.y1})
            if (y > own.y0 && y < own.y1) ys.push_back(y);
    });
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // Cuts closer than a pixel are one cut: a sliver is no place to tap.
    auto merge = [](std::vector<float>& v) {
        std::vector<float> kept;
        for (size_t k = 0; k < v.size(); ++k)
            if (kept.empty() || v[k] - kept.back() >= 1) kept.push_back(v[k]);
            else if (k + 1 == v.size() && kept.size() > 1) kept.back() = v[k];  // the area's own edge stays
        v = std::move(kept);
    };
    merge(xs);
    merge(ys);
    const int nx = int(xs.size()) - 1, ny = int(ys.size()) - 1;
    if (nx < 1 || ny < 1) return out;

    std::vector<char> shows(size_t(nx) * ny, 0);
    std::map<std::string, int> covering;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Vec2 at{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
            const SceneObject* top = engine.clickableAt(at);
            if (top == &object) shows[size_t(j) * nx + i] = 1;
            else if (top) covering.emplace(playPath(*top), 0);
        }
    for (const auto& [path, unused] : covering) out.coveredBy.push_back(path);

    // Cells that show and share an edge are one part.
    std::vector<int> parent(shows.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int c = j * nx + i;
            if (!shows[c]) continue;
            if (i + 1 < nx && shows[c + 1]) parent[findRoot(parent, c + 1)] = findRoot(parent, c);
            if (j + 1 < ny && shows[c + nx]) parent[findRoot(parent, c + nx)] = findRoot(parent, c);
        }
    // Each part is tapped in the middle of its largest cell, or in the
    // area's middle when that is in it; parts in the order of their first cell.
    struct Part {
        int firstCell;
        float bestArea = -1;
        Vec2 pixel{};
        bool middle = false;
    };
    std::map<int, Part> parts;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int c = j * nx + i;
            if (!shows[c]) continue;
            auto [it, fresh] = parts.try_emplace(findRoot(parent, c), Part{c, -1, Vec2{}, false});
            Part& part = it->second;
            const float size = (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
            const bool hasMiddle = middle.x >= xs[i] && middle.x <= xs[i + 1] && middle.y >= ys[j] &&
                                   middle.y <= ys[j + 1] && engine.clickableAt(middle) == &object;
            if (hasMiddle) {
                part.middle = true;
                part.pixel = middle;
            } else if (!part.middle && size > part.bestArea) {
                part.bestArea = size;
                part.pixel = Vec2{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
            }
        }
    std::vector<Part> ordered;
    for (auto& [root, part] : parts) ordered.push_back(part);
    std::sort(ordered.begin(), ordered.end(), [](const Part& a, const Part& b) {
        if (a.middle != b.middle) return a.middle;
        return a.firstCell < b.firstCell;
    });
    for (const Part& part : ordered) {
        const Vec3 w = engine.screenToWorld(part.pixel);
        out.regions.push_back(TapRegion{part.pixel, Vec2{w.x, w.y}, part.middle});
    }
    return out;
}

}  // namespace vostrel
