#pragma once
#include <cstdint>
#include <optional>
#include <random>

namespace vostrel {

// Seedable random numbers; seeded from the system's entropy unless a seed is given.
class Random {
public:
    explicit Random(std::optional<uint64_t> seed = std::nullopt);
    void seed(uint64_t seed);
    // Uniform integer in [minInclusive, maxInclusive].
    int range(int minInclusive, int maxInclusive);
    // Uniform float in [min, max].
    float range(float min, float max);
    // Uniform float in [0, 1).
    float value();

private:
    std::mt19937_64 engine_;
};

}  // namespace vostrel
