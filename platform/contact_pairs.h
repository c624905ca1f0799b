#pragma once
// The pairs of contact areas that can meet in a frame, found without trying
// every area against every other.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vostrel {

// `live` holds each area's box (centre cx, cy and half-sizes hx, hy) and
// where its centre was at the last check (`from`).
template <class L>
std::vector<std::pair<size_t, size_t>> contactCandidates(const std::vector<L>& live) {
    // The pairs (i < j, in tree order) whose boxes can meet this frame:
    // those whose spans along the axis the areas spread furthest on
    // (from where each was to where it is) overlap. Sorted by where the
    // spans begin, each box meets only the few that begin before it
    // ends, so a world of many rooms costs what lies near, not every
    // area against every other.
    const size_t n = live.size();
    std::vector<std::pair<size_t, size_t>> pairs;
    float spread[2] = {0, 0};
    if (n > 0) {
        for (int axis = 0; axis < 2; ++axis) {
            float least = INFINITY, most = -INFINITY;
            for (const L& l : live) {
                const float c = axis == 0 ? l.box.cx : l.box.cy;
                least = std::min(least, c);
                most = std::max(most, c);
            }
            spread[axis] = most - least;
        }
    }
    const bool alongY = spread[1] > spread[0];
    std::vector<float> lo(n), hi(n);
    bool finite = true;
    for (size_t i = 0; i < n; ++i) {
        const float from = alongY ? live[i].from.y : live[i].from.x;
        const float at = alongY ? live[i].box.cy : live[i].box.cx;
        const float half = alongY ? live[i].box.hy : live[i].box.hx;
        lo[i] = std::min(from, at) - half;
        hi[i] = std::max(from, at) + half;
        finite = finite && std::isfinite(lo[i]) && std::isfinite(hi[i]);
    }
    if (!finite || n < 16) {
        // Every pair, as few as they are (or with a box nowhere, which no order can place).
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) pairs.emplace_back(i, j);
        return pairs;
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo[a] < lo[b]; });
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n && lo[order[b]] <= hi[order[a]]; ++b)
            pairs.emplace_back(std::min(order[a], order[b]), std::max(order[a], order[b]));
    // In the order every pair was always looked at, so contacts are told in it.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace vostrel
