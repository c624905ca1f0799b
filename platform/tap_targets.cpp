// Tap targets: each click area that a press on the screen can reach now,
// with a point where it does, and the choice of the next target in a
// direction.
#include "platform/tap_targets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine_internal.h"

namespace vostrel {

namespace {

// Spots tried across a covered click area, per side.
constexpr int kSpotsPerSide = 7;

}  // namespace

std::optional<TapTarget> Engine::tapTargetOf(const SceneObject& object) const {
    if (!impl_->scene || object.isDestroyed() || !object.activeInHierarchy()) return std::nullopt;
    const ClickArea* area = object.clickArea();
    if (!area || !area->enabled || !mainCamera()) return std::nullopt;
    const Vec3 p = object.position(), s = object.worldScale();
    const Vec3 centre{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, 0};
    const Vec3 half{std::abs(area->size.x * s.x) / 2, std::abs(area->size.y * s.y) / 2, 0};
    TapTarget t;
    t.object = const_cast<SceneObject*>(&object);
    t.topLeft = worldToScreen({centre.x - half.x, centre.y + half.y, 0});
    t.bottomRight = worldToScreen({centre.x + half.x, centre.y - half.y, 0});
    const float w = float(config_.screen.width), h = float(config_.screen.height);
    auto onScreen = [&](Vec2 q) { return q.x >= 0 && q.y >= 0 && q.x < w && q.y < h; };
    auto reaches = [&](Vec2 q) { return onScreen(q) && clickableAt(q) == &object; };
    const Vec2 middle = worldToScreen(centre);
    if (reaches(middle)) {
        t.point = middle;
        return t;
    }
    // The part of the area on the screen, tried on an even grid; the spot
    // nearest to the centre that a press reaches wins.
    const float x0 = std::max(t.topLeft.x, 0.0f), x1 = std::min(t.bottomRight.x, w);
    const float y0 = std::max(t.topLeft.y, 0.0f), y1 = std::min(t.bottomRight.y, h);
    if (!(x0 < x1 && y0 < y1)) return std::nullopt;
    std::optional<Vec2> best;
    float bestDistance = 0;
    for (int j = 0; j < kSpotsPerSide; ++j) {
        for (int i = 0; i < kSpotsPerSide; ++i) {
            const Vec2 q{x0 + (x1 - x0) * (float(i) + 0.5f) / kSpotsPerSide,
                         y0 + (y1 - y0) * (float(j) + 0.5f) / kSpotsPerSide};
            const float d = std::hypot(q.x - middle.x, q.y - middle.y);
            if (best && d >= bestDistance) continue;
            if (!reaches(q)) continue;
            best = q;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    t.point = *best;
    return t;
}

std::vector<TapTarget> Engine::tapTargets() const {
    std::vector<TapTarget> out;
    if (!impl_->scene) return out;
    impl_->refreshCache();
    // A copy: asking where a press lands rebuilds no list, but stays safe if it did.
    const auto clickables = impl_->clickables;
    for (const Impl::Placed& p : clickables)
        if (auto t = tapTargetOf(*p.object)) out.push_back(*t);
    return out;
}

int nearestInDirection(Vec2 from, TapDirection direction, const std::vector<Vec2>& candidates) {
    static const Vec2 ways[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const Vec2 way = ways[int(direction)];
    constexpr float cone = std::numbers::pi_v<float> / 3;  // 60 degrees either side
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 v = candidates[i] - from;
        const float length = std::hypot(v.x, v.y);
        if (!(length >= 0.5f)) continue;  // the spot it starts from (or not a number)
        const float along = (v.x * way.x + v.y * way.y) / length;
        const float angle = std::acos(std::clamp(along, -1.0f, 1.0f));
        if (angle > cone + 1e-4f) continue;
        const float score = length * (1 + 1.5f * angle);
        if (best < 0 || score < bestScore) {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

int nearestTo(Vec2 at, const std::vector<Vec2>& candidates) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = std::hypot(candidates[i].x - at.x, candidates[i].y - at.y);
        if (best < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace vostrel
