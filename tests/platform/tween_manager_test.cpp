// The manager's kinds on scene objects and their parts: moves, scales, colours,
// axes, shakes, and the end of a tween when its object is destroyed.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"

namespace vostrel {
namespace {

// Runs tweens on real scene objects and their parts, and checks what is left in positions, scales,
// colours and other fields. The fixture loads an empty scene and makes one step of no time before
// a test uses scene(). Tests then start tweens on the engine's own manager and step the engine in
// frames of 1/16 s, a length that floating point adds up exactly. The shake traces build a fresh
// engine for each call instead, so that two runs have nothing in common but what they are given.
class ObjectTweenTest : public ::testing::Test {
protected:
    explicit ObjectTweenTest(uint64_t seed = 11) : engine(config(seed)) {
        engine.registerScene("Test", [](Scene&) { return true; });
        engine.loadScene("Test");
        engine.step(0, {});
    }
    static EngineConfig config(uint64_t seed) {
        EngineConfig c;
        c.seed = seed;
        return c;
    }
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
        return engine.scene()->createObject(name, parent);
    }
    // Frames of 1/16 s through the engine's own frame loop.
    void run(double seconds) {
        // Rounded to whole frames: 0.5 s gives 8 frames, while 0.2 s is 3.2 and gives 3, or 0.1875
        // s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 16)); ++i)
            engine.step(0.0625, {});
    }

    Engine engine;
    // Refers to the engine's manager, so it must stay declared after `engine`: members are
    // initialised in the order of their declaration.
    TweenManager& tweens = engine.tweens();
};

TEST_F(ObjectTweenTest, EachKindWritesItsOwnValue) {
    SceneObject& parent = object("Parent");
    // The offset and the scale of 2 make world and local positions differ, so a tween that mixes
    // them up cannot pass.
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    SceneObject& box = object("Box", &parent);
    box.setLocalPosition({3, 1, 0});
    Sprite& sprite = box.addSprite();
    TextLabel& label = box.addTextLabel();
    label.color = {1, 1, 1, 0};
    AudioSource& audio = box.addAudioSource();
    Light& light = box.addLight();
    SceneObject& flyer = object("Flyer", &parent);
    SceneObject& cover = object("Cover");

    // Axes are counted from 0, so 1 is y, which goes from 1 to 5.
    tweens.moveLocalAxis(box, 1, 5, 1);
    tweens.scaleAxis(cover, 1, 0, 1);
    tweens.move(flyer, {20, 4, 0}, 1);
    tweens.color(sprite, {1, 0.5f, 0, 1}, 1);
    // The colour tween's own goal has alpha 1 and this one's is 0.25. Both run to the end on the
    // same sprite, and 0.25 has to be what remains.
    tweens.fade(sprite, 0.25f, 1);  // alpha only, alongside the colour
    tweens.textColor(label, {1, 1, 1, 1}, 1);
    tweens.volume(audio, 0, 1);
    tweens.intensity(light, 3, 1);
    run(0.5);
    // x changes from 3 to 7 halfway, and y keeps the value the tween gave it. A tween that wrote
    // back a whole stored position would return x to 3.
    box.setLocalPosition({7, box.localPosition().y, 0});  // moved by someone else meanwhile
    run(0.5);

    EXPECT_EQ(box.localPosition(), (Vec3{7, 5, 0}));  // only y is animated
    EXPECT_EQ(cover.localScale(), (Vec3{1, 0, 1}));
    EXPECT_EQ(flyer.position(), (Vec3{20, 4, 0}));   // world position, under a scaled parent
    // The world goal seen from the parent: (20 - 10) / 2 = 5 and 4 / 2 = 2.
    EXPECT_EQ(flyer.localPosition(), (Vec3{5, 2, 0}));
    EXPECT_EQ(sprite.color, (Color{1, 0.5f, 0, 0.25f}));
    EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(audio.volume, 0);
    EXPECT_EQ(light.intensity, 3);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(ObjectTweenTest, AnObjectAndItsPartsAreSeparateTargets) {
    SceneObject& drum = object("Drum");
    Sprite& sprite = drum.addSprite();
    tweens.scale(drum, {1.2f, 1.2f, 1.2f}, 0.1f).setLoops(2, LoopType::Yoyo);
    tweens.color(sprite, {1, 0, 0, 1}, 0.05f).setLoops(2, LoopType::Yoyo);
    // A target is known by its address. The sprite's tween survives although the drum owns the
    // sprite, and the returned 1 counts only the drum's own.
    EXPECT_EQ(tweens.kill(&drum), 1);
    EXPECT_EQ(tweens.countFor(&sprite), 1);
    EXPECT_EQ(tweens.countFor(&drum), 0);
}

TEST_F(ObjectTweenTest, DestroyingTheObjectEndsItsTweensAtOnceWithoutCallbacks) {
    SceneObject& coin = object("Coin");
    Sprite& sprite = coin.addSprite();
    int calls = 0;
    TweenRef flight = refTo(&tweens.moveLocal(coin, {0, 5, 0}, 0.5f).onComplete([&] { ++calls; }));
    tweens.fade(sprite, 0, 0.5f).onComplete([&] { ++calls; });
    run(0.25);
    Vec3 where = coin.localPosition();
    // Both tweens have 0.25 s left, and the advance below is a full second. Any tween still alive
    // would move the coin to its goal and raise `calls`, so the unchanged position and the zero
    // show that both ended here.
    coin.destroy();
    // Still in memory until the end of the frame, but no longer written.
    tweens.advance(1);
    EXPECT_EQ(coin.localPosition(), where);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.runningCount(), 0u);
    EXPECT_FALSE(flight.alive());
    // Goes on through whole engine frames, past the object's removal, to show that no callback
    // comes late either.
    run(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(ObjectTweenTest, AWrongAxisIsReportedByObjectName) {
    std::vector<std::string> reports;
    auto previous = setLogSink([&](LogLevel, std::string_view m) { reports.emplace_back(m); });
    SceneObject& cloud = object("Cloud");
    cloud.setLocalPosition({1, 2, 3});
    bool done = false;
    // The valid axes are 0 to 2, so 3 names none. The tween must leave the position alone and
    // still complete.
    tweens.moveLocalAxis(cloud, 3, 100, 0.5f).onComplete([&] { done = true; });
    run(1);
    // Put back before the assertions: one that fails leaves the test at once, and the sink would
    // go on writing to a `reports` that no longer exists.
    setLogSink(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Cloud"), std::string::npos);
    EXPECT_EQ(cloud.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(done);  // it still takes its time, so waiters go on
}

TEST_F(ObjectTweenTest, SnappingOneAxisWhileMoving) {
    SceneObject& cloud = object("Cloud");
    // y is not a whole number, so snapping applied to the wrong axis would show as 30.
    cloud.setLocalPosition({-100, 30.4f, 0});
    tweens.moveLocalAxis(cloud, 0, 100, 25).setSnapping(true);
    for (int i = 0; i < 50; ++i) {
        // 50 frames of 0.37 s make 18.5 s of the 25, so each check falls while the tween is still
        // running.
        engine.step(0.37, {});
        ASSERT_EQ(cloud.localPosition().x, std::round(cloud.localPosition().x));
        ASSERT_FLOAT_EQ(cloud.localPosition().y, 30.4f);  // the other axes are not snapped
    }
}

// Positions of a shaken object, one per frame of 1/16 s.
std::vector<Vec3> shakeTrace(uint64_t seed, float duration, Vec3 strength, bool fadeOut) {
    EngineConfig c;
    c.seed = seed;
    Engine engine(c);
    engine.registerScene("Test", [](Scene&) { return true; });
    engine.loadScene("Test");
    engine.step(0, {});
    SceneObject& chest = engine.scene()->createObject("Chest");
    chest.setLocalPosition({4, 5, 6});
    engine.tweens().shakePosition(chest, duration, strength, 10, 90, fadeOut);
    std::vector<Vec3> trace;
    // Two frames more than the shake lasts: for 1 s there are 18 entries, and the last is taken
    // when the object is at rest again.
    for (int i = 0; i < static_cast<int>(duration * 16) + 2; ++i) {
        engine.step(0.0625, {});
        trace.push_back(chest.localPosition());
    }
    return trace;
}

TEST(ShakeTest, EndsWhereItBeganStaysWithinItsStrengthAndRepeatsUnderASeed) {
    const Vec3 start{4, 5, 6};
    const Vec3 strength{1, 0.5f, 0};
    auto trace = shakeTrace(3, 1, strength, true);
    EXPECT_EQ(trace.back(), start);
    bool moved = false;
    for (const Vec3& p : trace) {
        Vec3 off = p - start;
        // The small slack allows for float rounding. z has a strength of 0 and must not move at
        // all, so it is compared exactly.
        EXPECT_LE(std::abs(off.x), strength.x + 1e-4f);
        EXPECT_LE(std::abs(off.y), strength.y + 1e-4f);
        EXPECT_EQ(off.z, 0);
        moved = moved || off.length() > 0.1f;
    }
    EXPECT_TRUE(moved);
    // Fading out: the last quarter shakes less than the first.
    auto largest = [&](size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, (trace[i] - start).length());
        return m;
    };
    // Entry i is the position after (i + 1) / 16 s, so 0 to 3 cover the first quarter of the
    // second and 12 to 15 the last.
    EXPECT_LT(largest(12, 16), largest(0, 4));

    // The traces are compared exactly: the same seed must give the same shake to the last bit, and
    // another seed a different one.
    EXPECT_EQ(shakeTrace(3, 1, strength, true), trace);
    EXPECT_NE(shakeTrace(4, 1, strength, true), trace);
    // Without fading the shake is still strong near its end, so the return to the start cannot
    // come from the fade alone.
    auto steady = shakeTrace(3, 1, strength, false);
    EXPECT_EQ(steady.back(), start);
}

TEST_F(ObjectTweenTest, AnEndlessShakeReturnsToItsStartEveryLoopAndScaleShakesToo) {
    SceneObject& leaf = object("Leaf");
    leaf.setLocalPosition({1, 1, 0});
    tweens.shakePosition(leaf, 0.5f, {1, 1, 1}, 10, 90, true).setLoops(-1, LoopType::Restart);
    SceneObject& chest = object("Chest");
    int calls = 0;
    // Lasts 1 s, or 16 frames, so it ends with the second of the four loops below. The later loops
    // check that it is not called again.
    tweens.shakeScale(chest, 1, {0.05f, 0.05f, 0.05f}).setEase(Ease::Linear).onComplete([&] { ++calls; });
    bool leafMoved = false, chestMoved = false;
    for (int loop = 0; loop < 4; ++loop) {
        for (int i = 0; i < 8; ++i) {
            engine.step(0.0625, {});
            leafMoved = leafMoved || leaf.localPosition() != Vec3{1, 1, 0};
            chestMoved = chestMoved || chest.localScale() != Vec3{1, 1, 1};
        }
        // Eight frames of 1/16 s are exactly one loop of 0.5 s, so this looks at the very moment a
        // loop ends.
        EXPECT_EQ(leaf.localPosition(), (Vec3{1, 1, 0})) << "loop " << loop;
    }
    EXPECT_TRUE(leafMoved);
    EXPECT_TRUE(chestMoved);
    EXPECT_EQ(chest.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.countFor(&leaf), 1);
    // Completing a shake puts the object back where it began.
    run(0.2);
    // The three frames just run leave the leaf in the middle of a loop. Even an endless shake can
    // be completed, and the 1 counts it.
    EXPECT_EQ(tweens.complete(&leaf), 1);
    EXPECT_EQ(leaf.localPosition(), (Vec3{1, 1, 0}));
}

}  // namespace
}  // namespace vostrel
