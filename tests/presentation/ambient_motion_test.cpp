// Ambient motion through the frame loop: each kind's positions or light values
// over time, what deactivation does to it, and the random ones within their
// bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "presentation/ambient_routines.h"
#include "presentation/ambient_tweens.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

float outQuad(float t) { return 1 - (1 - t) * (1 - t); }

// One object "Thing" at local (3, 10, 2) with a light of intensity 1, and
// the kind under test added by `add`. Kinds start before the first frame,
// which runs at 1/60 s; a tween started there has advanced by the game time.
class AmbientTest : public GameFixture {
public:
    void place(std::function<void(SceneObject&)> add) {
        loadGame([add](Scene& s) {
            SceneObject& thing = s.createObject("Thing");
            thing.setLocalPosition({3, 10, 2});
            thing.addLight().intensity = 1;
            add(thing);
        });
    }
    SceneObject& thing() { return *find("Thing"); }
    Ref<Light> light() { return refTo(thing().light()); }
    void runUntil(double t) {
        while (engine().time() < t - 1e-9) step();
    }
    int tweensOnThing() { return engine().tweens().countFor(&thing()); }
};

struct Sample {
    double at;
    float value;
};

struct TweenCase {
    const char* name;
    std::function<void(SceneObject&)> add;
    std::function<float(SceneObject&)> read;
    std::vector<Sample> samples;
};

class EndlessTweens : public AmbientTest, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(EndlessTweens, FollowTheirCurveThereAndBackForever) {
    place(GetParam().add);
    for (const Sample& s : GetParam().samples) {
        runUntil(s.at);
        EXPECT_NEAR(GetParam().read(thing()), s.value, 0.02) << "at " << s.at << " s";
    }
    // Not tied to the active flag: still moving while the object is inactive.
    const float before = GetParam().read(thing());
    thing().setActive(false);
    step(20);
    EXPECT_NE(GetParam().read(thing()), before);
}

float localY(SceneObject& o) { return o.localPosition().y; }
float intensity(SceneObject& o) { return o.light()->intensity; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, EndlessTweens,
    ::testing::Values(
        TweenCase{"Floater", [](SceneObject& o) { o.addScript<Floater>(); }, localY,
                  {{1.25, 10 - 5 * outQuad(0.5f)}, {2.5, 5}, {3.75, 10 - 5 * outQuad(0.5f)}, {5, 10}, {7.5, 5}}},
        TweenCase{"FloaterWithANegativeHeightGoesUpFirst",
                  [](SceneObject& o) {
                      auto& f = o.addScript<Floater>();
                      f._height = -2;
                      f._duration = 1;
                  },
                  localY, {{0.5, 10 + 2 * outQuad(0.5f)}, {1, 12}, {2, 10}}},
        TweenCase{"SunStone", [](SceneObject& o) { o.addScript<SunStone>(); }, localY,
                  {{1, 10 + 5 * outQuad(0.5f)}, {2, 15}, {4, 10}, {6, 15}}},
        TweenCase{"LightChangerWithTheTweensOwnEase",
                  [](SceneObject& o) { o.addScript<LightChanger>()._light = refTo(o.light()); }, intensity,
                  {{0.5, 1 + 0.5f * outQuad(0.5f)}, {1, 1.5f}, {2, 1}, {3, 1.5f}}},
        TweenCase{"LightChangerLinear",
                  [](SceneObject& o) {
                      auto& l = o.addScript<LightChanger>();
                      l._light = refTo(o.light());
                      l._ease = Ease::Linear;
                      l._endIntensity = 3;
                      l._duration = 2;
                  },
                  intensity, {{0.5, 1.5f}, {2, 3}, {3, 2}, {4, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh fading shake every second, within a unit of its place, back at its
// place as each shake ends.
TEST_F(AmbientTest, ShakingTremblesAroundItsPlace) {
    place([](SceneObject& o) { o.addScript<Shaking>(); });
    const Vec3 home{3, 10, 2};
    float farthest = 0;
    for (int i = 0; i < 170; ++i) {
        step();
        const Vec3 p = thing().localPosition();
        farthest = std::max(farthest, distance(p, home));
        EXPECT_LE(std::abs(p.x - home.x), 1.001f);
        EXPECT_LE(std::abs(p.y - home.y), 1.001f);
    }
    EXPECT_GT(farthest, 0.2f);
    runUntil(3);
    EXPECT_LT(distance(thing().localPosition(), home), 0.05f);
    EXPECT_EQ(tweensOnThing(), 1);
}

TEST_F(AmbientTest, TheDragonFliesOffInWholeStepsAndIsGone) {
    place([](SceneObject& o) { o.addScript<Dragon>(); });
    for (double t : {3.0, 7.5, 12.0}) {
        runUntil(t);
        const float x = thing().localPosition().x;
        EXPECT_EQ(x, std::round(x)) << "at " << t << " s";
        EXPECT_LT(x, 3);
        EXPECT_GT(x, -100);
        EXPECT_TRUE(thing().activeSelf());
    }
    runUntil(15.05);
    EXPECT_EQ(thing().localPosition().x, -100);
    EXPECT_FALSE(thing().activeSelf());
}

// Steps of half a second, x and z held at 0.
TEST_F(AmbientTest, UpDownJumpsBetweenItsFourSteps) {
    place([](SceneObject& o) { o.addScript<UpDown>(); });
    const double start = engine().time();
    const struct {
        double after;
        Vec3 at;
    } samples[] = {{0.45, {3, 10, 2}}, {0.55, {0, -1, 0}}, {1.05, {0, -2, 0}}, {1.55, {0, -1, 0}},
                   {2.05, {0, 0, 0}},  {2.55, {0, -1, 0}}, {3.05, {0, -2, 0}}};
    for (const auto& s : samples) {
        runUntil(start + s.after);
        EXPECT_EQ(thing().localPosition(), s.at) << s.after << " s after the start";
    }
    // Stopped by a deactivation, and not started again by the next activation.
    thing().setActive(false);
    thing().setActive(true);
    runUntil(start + 5);
    EXPECT_EQ(thing().localPosition(), (Vec3{0, -2, 0}));
}

// With the defaults: a one-second scale shake starts every 3 to 7 seconds,
// and each ends at the scale it began at.
TEST_F(AmbientTest, TheChestShakesNowAndThen) {
    place([](SceneObject& o) { o.addScript<Chest>(); });
    std::vector<double> starts;
    int running = 0;
    double shakeBegan = 0;
    while (engine().time() < 40) {
        const int now = tweensOnThing();
        if (now > running) {
            starts.push_back(engine().time());
            shakeBegan = engine().time();
        }
        if (now < running) {
            EXPECT_NEAR(engine().time() - shakeBegan, 1, 0.02);
            EXPECT_EQ(thing().localScale(), (Vec3{1, 1, 1}));
        }
        if (now > 0) {
            const Vec3 s = thing().localScale();
            EXPECT_LE(std::abs(s.x - 1), 0.0501f);
        }
        running = now;
        step();
    }
    ASSERT_GE(starts.size(), 6u);
    EXPECT_LT(starts[0], 0.02);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 3 - 0.02);
        EXPECT_LE(starts[i] - starts[i - 1], 7 + 0.02);
    }
}

// Pauses shorter than a shake: each new shake begins from the chest's own
// scale, so the chest is not left at a shaken scale.
TEST_F(AmbientTest, AChestThatShakesFasterThanItsShakesLastKeepsItsScale) {
    place([](SceneObject& o) {
        auto& chest = o.addScript<Chest>();
        chest._shakeStrength = 0.3f;
        chest._delayDurationMin = 0.2f;
        chest._delayDurationMax = 0.4f;
    });
    runUntil(5);
    thing().setActive(false);  // the routine stops; the last shake runs out
    runUntil(7);
    EXPECT_EQ(tweensOnThing(), 0);
    EXPECT_EQ(thing().localScale(), (Vec3{1, 1, 1}));
}

// Each crossing: from one side to the other at a whole height from 25 to 44,
// in 25 to 34 whole seconds, x snapped to whole units; 0 to 2 s between.
TEST_F(AmbientTest, CloudsCrossTheSkyAgainAndAgain) {
    place([](SceneObject& o) { o.addScript<Cloud>(); });
    struct Crossing {
        double began, ended = -1;
        float fromX, y;
    };
    std::vector<Crossing> crossings;
    int running = 0;
    while (engine().time() < 400) {
        const int now = tweensOnThing();
        const Vec3 p = thing().localPosition();
        if (now > running) crossings.push_back({engine().time(), -1, p.x, p.y});
        if (now < running) {
            crossings.back().ended = engine().time();
            EXPECT_EQ(p.x, -crossings.back().fromX);
        }
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_LE(std::abs(p.x), 100);
        running = now;
        step();
    }
    ASSERT_GE(crossings.size(), 10u);
    EXPECT_LE(crossings[0].began, 2 + 0.02);
    int fromLeft = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const Crossing& c = crossings[i];
        EXPECT_TRUE(c.fromX == -100 || c.fromX == 100) << c.fromX;
        fromLeft += c.fromX < 0;
        EXPECT_EQ(c.y, std::round(c.y));
        EXPECT_GE(c.y, 25);
        EXPECT_LE(c.y, 44);
        if (c.ended < 0) continue;
        const double took = c.ended - c.began;
        EXPECT_NEAR(took, std::round(took), 0.03);
        EXPECT_GE(took, 25 - 0.03);
        EXPECT_LE(took, 34 + 0.03);
        if (i + 1 < crossings.size()) {
            EXPECT_LE(crossings[i + 1].began - c.ended, 2 + 0.03);
        }
    }
    EXPECT_GT(fromLeft, 0);
    EXPECT_LT(fromLeft, int(crossings.size()));
}

TEST_F(AmbientTest, ADancingFireFlickersWithinItsBoundsAndDimsWhenDisabled) {
    place([](SceneObject& o) {
        auto& fire = o.addScript<DancingFire>();
        fire._light = refTo(o.light());
    });
    std::vector<float> values;
    double lastChange = engine().time(), longest = 0;
    float last = light()->intensity;
    while (engine().time() < 10) {
        step();
        const float v = light()->intensity;
        EXPECT_GE(v, 0.8f);
        EXPECT_LE(v, 1.5f);
        if (v != last) {
            longest = std::max(longest, engine().time() - lastChange);
            lastChange = engine().time();
            values.push_back(v);
        }
        last = v;
    }
    EXPECT_GT(values.size(), 20u);
    EXPECT_LE(longest, 0.5 + 1.0 / 60 + 1e-6);
    thing().setActive(false);
    EXPECT_FLOAT_EQ(light()->intensity, 0.8f);
    // Started only before the first frame: a reactivated fire stays dim.
    thing().setActive(true);
    runUntil(12);
    EXPECT_FLOAT_EQ(light()->intensity, 0.8f);
}

TEST_F(AmbientTest, ADancingFireWithEqualBoundsHoldsASteadyLight) {
    place([](SceneObject& o) {
        auto& fire = o.addScript<DancingFire>();
        fire._light = refTo(o.light());
        fire._minLightIntensity = fire._maxLightIntensity = 1.2f;
        fire._maxTimeToChangeLight = 0;  // a change every frame
    });
    for (int i = 0; i < 30; ++i) {
        step();
        EXPECT_FLOAT_EQ(light()->intensity, 1.2f);
    }
}

}  // namespace
}  // namespace vostrel
