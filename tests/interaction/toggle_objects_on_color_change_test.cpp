// The colour toggle: the tint's colour over time, its toggle at the end, its
// camera lock (released when cut short), loop mode and the colour put back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "interaction/toggle_objects_on_color_change.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

constexpr Color kDark{0, 0, 0.5f, 1};

// In the kitchen: Lamp (inactive, dark blue) warms to its colour; when done,
// Shade goes out and Glow comes on.
class ColorToggleTest : public SpineTest {
public:
    void build(std::function<void(ToggleObjectsOnColorChange&)> setup = {}) {
        loadSpine([=](Scene& s) {
            SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
            SceneObject& lamp = s.createObject("Lamp", &kitchen);
            lamp.setActive(false);
            lamp.addSprite().color = kDark;
            SceneObject& shade = s.createObject("Shade", &kitchen);
            SceneObject& glow = s.createObject("Glow", &kitchen);
            glow.setActive(false);
            auto& toggle = lamp.addScript<ToggleObjectsOnColorChange>();
            toggle.toDisable = {ref(&shade)};
            toggle.toEnable = {ref(&glow)};
            toggle._soundAtStart = testClip("switch");
            toggle._soundAtEnd = testClip("hum");
            if (setup) setup(toggle);
        });
        sounds().played.clear();
    }
    SceneObject& lamp() { return at("Rooms/Kitchen/Lamp"); }
    Color color() { return lamp().sprite()->color; }
    bool toggled() { return at("Rooms/Kitchen/Glow").activeSelf() && !at("Rooms/Kitchen/Shade").activeSelf(); }
};

float outSine(float t) { return std::sin(t * std::numbers::pi_v<float> / 2); }

// Defaults: to white over 1.5 s with an out-sine ease, then the toggle.
TEST_F(ColorToggleTest, ASingleTintEasesToItsColourThenToggles) {
    build();
    lamp().setActive(true);
    EXPECT_EQ(sounds().names(), std::vector<std::string>{"switch"});
    const struct {
        double at;
        float progress;
    } samples[] = {{0.3, outSine(0.2f)}, {0.75, outSine(0.5f)}, {1.2, outSine(0.8f)}};
    double now = 0;
    for (const auto& sample : samples) {
        runFor(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(color().r, sample.progress, 0.01) << "at " << sample.at << " s";
        EXPECT_NEAR(color().b, 0.5f + 0.5f * sample.progress, 0.01) << "at " << sample.at << " s";
        EXPECT_FALSE(toggled());
        EXPECT_TRUE(camera().IsMovementEnabled());
    }
    runFor(0.35);  // 1.55 s
    EXPECT_EQ(color(), (Color{1, 1, 1, 1}));
    EXPECT_TRUE(toggled());
    EXPECT_EQ(sounds().names(), (std::vector<std::string>{"switch", "hum"}));
}

TEST_F(ColorToggleTest, ABlockingTintHoldsTheCameraUntilItCompletes) {
    build([](ToggleObjectsOnColorChange& t) { t.blockCamera = true; });
    lamp().setActive(true);
    EXPECT_TRUE(camera().IsHourglassShowing());
    runFor(1.45);
    EXPECT_FALSE(camera().IsMovementEnabled());
    runFor(0.1);
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_TRUE(toggled());
}

// Cut short, a blocking tint toggles nothing, plays no end sound, puts the
// colour back and releases the camera.
TEST_F(ColorToggleTest, ABlockingTintCutShortReleasesTheCamera) {
    build([](ToggleObjectsOnColorChange& t) { t.blockCamera = true; });
    lamp().setActive(true);
    runFor(0.5);
    lamp().setActive(false);
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_EQ(color(), kDark);
    runFor(2);
    EXPECT_FALSE(toggled());
    EXPECT_EQ(color(), kDark);
    EXPECT_EQ(sounds().names(), std::vector<std::string>{"switch"});
    EXPECT_FALSE(lamp().getScript<ToggleObjectsOnColorChange>()->holdsCameraLock());
}

// Loop mode: to the colour and back every 2 x 1.5 s, never toggling, never
// locking, and snapped back to the starting colour when deactivated.
TEST_F(ColorToggleTest, ALoopSwingsBackAndForthUntilDeactivated) {
    const Color red{1, 0, 0, 1};
    build([&](ToggleObjectsOnColorChange& t) {
        t._isLoop = true;
        t._toColor = red;
        t.blockCamera = true;
    });
    lamp().setActive(true);
    EXPECT_TRUE(camera().IsMovementEnabled());
    const struct {
        double at;
        Color expected;
    } samples[] = {{1.5, red}, {3.0, kDark}, {4.5, red}, {6.0, kDark}};
    double now = 0;
    for (const auto& sample : samples) {
        runFor(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(color().r, sample.expected.r, 0.02) << "at " << sample.at << " s";
        EXPECT_NEAR(color().b, sample.expected.b, 0.02) << "at " << sample.at << " s";
        EXPECT_TRUE(camera().IsMovementEnabled());
    }
    runFor(0.7);  // on the way to red again
    EXPECT_GT(color().r, 0.3f);
    lamp().setActive(false);
    EXPECT_EQ(color(), kDark);
    runFor(2);
    EXPECT_EQ(color(), kDark);
    EXPECT_FALSE(toggled());
    EXPECT_EQ(sounds().names(), std::vector<std::string>{"switch"});
}

// Each activation starts from the colour the sprite has then.
TEST_F(ColorToggleTest, AReactivationTintsFromTheColourItFinds) {
    build([](ToggleObjectsOnColorChange& t) { t._timeToChange = 0.5f; });
    lamp().setActive(true);
    runFor(0.6);
    lamp().setActive(false);  // back to dark
    lamp().sprite()->color = Color{0, 1, 0, 1};
    lamp().setActive(true);
    EXPECT_EQ(lamp().getScript<ToggleObjectsOnColorChange>()->originalColor(), (Color{0, 1, 0, 1}));
    runFor(0.25);
    EXPECT_GT(color().r, 0.3f);
    EXPECT_FLOAT_EQ(color().g, 1);
}

// The inventory's new-item sparkle: it fades out and deactivates itself, and
// is ready to show again at its own colour the next time it is activated.
TEST_F(ColorToggleTest, ATintThatHidesItsOwnObjectPlaysAgainAtTheNextActivation) {
    const Color faded{1, 1, 1, 0};
    build([&](ToggleObjectsOnColorChange& t) {
        t._toColor = faded;
        t._timeToChange = 1.2f;
        t.toDisable = {ref(&t.object())};
        t.toEnable.clear();
    });
    for (int round = 0; round < 2; ++round) {
        lamp().setActive(true);
        runFor(0.6);
        EXPECT_TRUE(lamp().activeSelf());
        EXPECT_LT(color().a, 1);
        EXPECT_GT(color().a, 0);
        runFor(0.65);
        EXPECT_FALSE(lamp().activeSelf()) << "round " << round;
        EXPECT_EQ(color(), kDark);
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vostrel::spine_test
