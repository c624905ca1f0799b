// The ease curves and their names.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vostrel {
namespace {

// Checks the ease curves through applyEase and their names through easeName and easeFromName. The
// first test holds every listed curve to the same rules at and beyond its ends, and the second
// compares chosen points with known numbers. The list is written by hand, so a new curve gets the
// shared checks only once it is added here.
constexpr Ease kAllEases[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack,
    Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndKnowsItsName) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(easeName(e)));
        // Compared exactly, without a tolerance: a curve that ended at 0.9999999 would leave an
        // animated value just short of its goal.
        EXPECT_EQ(applyEase(e, 0), 0);
        EXPECT_EQ(applyEase(e, 1), 1);
        // Out-of-range progress is held at the ends rather than extrapolated.
        EXPECT_EQ(applyEase(e, -0.5f), 0);
        EXPECT_EQ(applyEase(e, 1.5f), 1);
        // NaN compares false with everything, so a range check made only of < and > would let it
        // through to the formula.
        EXPECT_EQ(applyEase(e, NAN), 0);
        ASSERT_FALSE(easeName(e).empty());
        // The round trip also proves the names distinct, since two curves sharing one could not
        // both come back.
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(easeFromName("OutQuad"), Ease::OutQuad);
    // Names are matched by exact case, and an unknown one gives no value rather than the default
    // ease.
    EXPECT_EQ(easeFromName("outquad"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand: InQuad at 0.5 is 0.5 * 0.5 = 0.25, OutQuad mirrors it as 1 - 0.25 = 0.75,
    // and InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. The back and elastic curves leave the
    // range 0 to 1 on the way, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},      {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},      {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},      {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},   {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},     {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.t));
        // The expected numbers are rounded to about seven digits, hence the tolerance.
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // Every in-out curve passes through its middle.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
                   Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,
                   Ease::InOutElastic, Ease::InOutBounce})
        EXPECT_NEAR(applyEase(e, 0.5f), 0.5f, 1e-5f) << easeName(e);
}

}  // namespace
}  // namespace vostrel
