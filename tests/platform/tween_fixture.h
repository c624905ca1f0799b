#pragma once
// What the value tween and sequence tests share: a float that stands in for
// a target, and a manager advanced by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "platform/tween.h"

namespace vostrel {

// A float that stands in for a target; dropping `owner` is its destruction.
struct Value {
    std::shared_ptr<float> owner = std::make_shared<float>(0.0f);
    float& operator*() const { return *owner; }
    TweenTarget target() const { return {owner.get(), owner, nullptr, nullptr}; }
};

// The manager lets go of a tween once it has ended, so tests hold a Ref,
// as game code does, and never a Tween& across frames.
inline bool running(const TweenRef& tween) { return tween && tween->isActive(); }

class PlainTweenTest : public ::testing::Test {
protected:
    Tween& tweenTo(const Value& value, float end, float duration) {
        std::weak_ptr<float> weak = value.owner;
        return tweens.to(
            value.target(), [weak] { return std::vector<float>{*weak.lock()}; },
            [weak](const std::vector<float>& v) { *weak.lock() = v[0]; }, {end}, duration);
    }
    // Advances in frames of `frame` seconds until `seconds` have passed.
    void run(double seconds, double frame = 0.05) {
        int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) tweens.advance(frame);
    }

    Random random{7};
    TweenManager tweens{random};
};

}  // namespace vostrel
