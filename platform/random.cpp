#include "platform/random.h"

#include <cmath>
#include <utility>

namespace vostrel {

namespace {

uint64_t entropySeed() {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
}

}  // namespace

Random::Random(std::optional<uint64_t> seed) : engine_(seed ? *seed : entropySeed()) {}

void Random::seed(uint64_t seed) { engine_.seed(seed); }

// Our own reductions instead of the standard distributions, whose results
// differ between standard libraries: a seed replays the same on every build.
int Random::range(int minInclusive, int maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    const uint64_t span = uint64_t(int64_t(maxInclusive) - int64_t(minInclusive)) + 1;
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do draw = engine_(); while (draw >= limit);
    return int(int64_t(minInclusive) + int64_t(draw % span));
}

float Random::range(float min, float max) {
    if (min > max) std::swap(min, max);
    // Inclusive of max: 24 random bits over [0, 1].
    const float t = float(engine_() >> 40) / float((1u << 24) - 1);
    return min + (max - min) * t;
}

float Random::value() {
    // 24 random bits give every float step in [0, 1) and never 1 itself.
    return float(engine_() >> 40) / float(1u << 24);
}

}  // namespace vostrel
