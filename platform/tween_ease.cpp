// Eases: the curves as pure functions in a table, with their names.
#include "platform/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vostrel {

// --- ease curves -------------------------------------------------------------

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Multiplies in a loop, so a negative base keeps its sign for odd exponents and an exponent of 0
// gives 1.
float ipow(float base, int exponent) {
    float r = 1;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

// P is a template argument so that each power becomes a plain float(float) function, the type that
// the table's `curve` pointer holds.
template <int P>
float inPow(float t) { return ipow(t, P); }
template <int P>
float outPow(float t) { return 1 - ipow(1 - t, P); }
template <int P>
float inOutPow(float t) {
    // The factor 2^(P-1) makes the first half arrive at exactly 0.5, where the mirrored second
    // half takes over. With P = 3, t = 0.25 gives 4 * 0.015625 = 0.0625, and t = 0.75 gives 1 -
    // 0.125 / 2 = 0.9375.
    return t < 0.5f ? ipow(2, P - 1) * ipow(t, P) : 1 - ipow(-2 * t + 2, P) / 2;
}

float linear(float t) { return t; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

// At t = 0 this is 2^-10, about 0.001, not 0; applyEase supplies the exact end. outExpo misses 1
// by the same amount at t = 1.
float inExpo(float t) { return std::exp2(10 * t - 10); }
float outExpo(float t) { return 1 - std::exp2(-10 * t); }
float inOutExpo(float t) {
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}

// The max keeps a negative number out of the root, which would turn the result into NaN.
float inCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float outCirc(float t) { return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1))); }
float inOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t))) / 2
                    : (std::sqrt(std::max(0.0f, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
}

constexpr float kBack = 1.70158f;
// Dips below 0 before it rises: t = 0.5 gives about -0.088, and the lowest point is about -0.1.
// Setters therefore receive values outside the range between start and end.
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float outBack(float t) {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
    // A larger constant than kBack, because each half of the curve is scaled down by 2 and would
    // otherwise overshoot less.
    constexpr float c = kBack * 1.525f;
    return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                    : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}

// The swing doubles with every 0.1 of t and repeats every 0.3. The 10.75 shifts the sine to -1 at
// t = 1, so the curve lands on 1.
float inElastic(float t) {
    return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
float outElastic(float t) {
    return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
}
float inOutElastic(float t) {
    constexpr float c = 2 * kPi / 4.5f;
    return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                    : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}

// Four parabolas that meet at 1, the moments of impact: t = 1/d, 2/d, 2.5/d and 1. Since n is d
// squared, the first arc reaches 1 exactly at 1/d. For t = 0.5 the second arc applies: t becomes
// about -0.045, and the result is 0.0156 + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1 - outBounce(1 - t); }
float inOutBounce(float t) {
    return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
}

struct EaseEntry {
    Ease ease;
    std::string_view name;
    float (*curve)(float);
};

// In the order of the Ease enumeration, so an ease indexes its own entry.
constexpr std::array<EaseEntry, 31> kEases{{
    {Ease::Linear, "Linear", linear},
    {Ease::InSine, "InSine", inSine},
    {Ease::OutSine, "OutSine", outSine},
    {Ease::InOutSine, "InOutSine", inOutSine},
    {Ease::InQuad, "InQuad", inPow<2>},
    {Ease::OutQuad, "OutQuad", outPow<2>},
    {Ease::InOutQuad, "InOutQuad", inOutPow<2>},
    {Ease::InCubic, "InCubic", inPow<3>},
    {Ease::OutCubic, "OutCubic", outPow<3>},
    {Ease::InOutCubic, "InOutCubic", inOutPow<3>},
    {Ease::InQuart, "InQuart", inPow<4>},
    {Ease::OutQuart, "OutQuart", outPow<4>},
    {Ease::InOutQuart, "InOutQuart", inOutPow<4>},
    {Ease::InQuint, "InQuint", inPow<5>},
    {Ease::OutQuint, "OutQuint", outPow<5>},
    {Ease::InOutQuint, "InOutQuint", inOutPow<5>},
    {Ease::InExpo, "InExpo", inExpo},
    {Ease::OutExpo, "OutExpo", outExpo},
    {Ease::InOutExpo, "InOutExpo", inOutExpo},
    {Ease::InCirc, "InCirc", inCirc},
    {Ease::OutCirc, "OutCirc", outCirc},
    {Ease::InOutCirc, "InOutCirc", inOutCirc},
    {Ease::InBack, "InBack", inBack},
    {Ease::OutBack, "OutBack", outBack},
    {Ease::InOutBack, "InOutBack", inOutBack},
    {Ease::InElastic, "InElastic", inElastic},
    {Ease::OutElastic, "OutElastic", outElastic},
    {Ease::InOutElastic, "InOutElastic", inOutElastic},
    {Ease::InBounce, "InBounce", inBounce},
    {Ease::OutBounce, "OutBounce", outBounce},
    {Ease::InOutBounce, "InOutBounce", inOutBounce},
}};

const EaseEntry* easeEntry(Ease ease) {
    auto i = static_cast<size_t>(ease);
    // A negative enum value turns into a huge index, so this one comparison rejects both ends. The
    // lookup trusts position alone and does not compare `ease`, so a new ease must take the same
    // place in the enumeration and in the table.
    return i < kEases.size() ? &kEases[i] : nullptr;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // The curves are only exact at their ends up to rounding; pin them, and
    // treat anything outside [0, 1] (or NaN) as the nearest end.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const EaseEntry* e = easeEntry(ease);
    // An unknown ease falls back to the same curve as kDefaultEase.
    return e ? e->curve(t) : outPow<2>(t);
}

// The match is exact, case included: "InQuad" is found, "inquad" gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& e : kEases)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

// The view points at a string literal and stays valid for the whole run; an unknown ease gives an
// empty view.
std::string_view easeName(Ease ease) {
    const EaseEntry* e = easeEntry(ease);
    return e ? e->name : std::string_view{};
}

}  // namespace vostrel
