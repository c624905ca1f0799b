// A tween and its sequence allocate when they are built, never in a step:
// this program counts every allocation (it replaces the global operator new,
// which is why it is a program of its own) while a running set of tweens,
// sequences, loops and shakes advances for many frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/engine.h"
#include "platform/parts.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace vostrel {
namespace {

constexpr double kFrame = 1.0 / 60;

// Allocations made while `advance` runs, counted on their own.
template <class F>
long allocationsIn(F&& advance) {
    allocations = 0;
    counting = true;
    advance();
    counting = false;
    return allocations.load();
}

class TweenStepAllocationTest : public ::testing::Test {
protected:
    TweenStepAllocationTest() : engine(config()) {
        engine.registerScene("Test", [](Scene&) { return true; });
        engine.loadScene("Test");
        engine.step(0, {});
    }
    static EngineConfig config() {
        EngineConfig c;
        c.seed = 5;
        return c;
    }
    SceneObject& object(const std::string& name) { return engine.scene()->createObject(name, nullptr); }

    Engine engine;
    TweenManager& tweens = engine.tweens();
};

TEST_F(TweenStepAllocationTest, RunningTweensSequencesLoopsAndShakesAllocateNothingInAStep) {
    // Every kind the manager makes, looping as ambient motion does.
    SceneObject& floater = object("Floater");
    tweens.moveLocalAxis(floater, 1, -5, 0.5f).setLoops(-1, LoopType::Yoyo);
    SceneObject& pulse = object("Pulse");
    tweens.scale(pulse, {2, 2, 1}, 0.4f).setEase(Ease::InOutSine).setSnapping(true).setLoops(-1);
    SceneObject& trembler = object("Trembler");
    tweens.shakePosition(trembler, 0.3f, {1, 1, 0}).setLoops(-1, LoopType::Restart);
    SceneObject& chest = object("Chest");
    tweens.shakeScale(chest, 0.25f, {0.2f, 0.2f, 0.2f}, 12, 45, false).setLoops(-1, LoopType::Yoyo);
    SceneObject& lamp = object("Lamp");
    tweens.intensity(lamp.addLight(), 2, 0.6f).setLoops(-1, LoopType::Yoyo);
    Sprite& glow = lamp.addSprite();
    tweens.fade(glow, 0.2f, 0.35f).setLoops(-1, LoopType::Yoyo);
    SceneObject& sign = object("Sign");
    tweens.textColor(sign.addTextLabel(), {1, 0, 0, 1}, 0.45f).setLoops(-1, LoopType::Yoyo);

    // An endless sequence: steps with joined tweens, a wait, a callback whose
    // state lives on the heap, a nested sequence, and a tween that calls back
    // each time it ends.
    SceneObject& door = object("Door");
    int stepCalls = 0, nestedCalls = 0, tweenEnds = 0;
    const std::string label = "a label long enough to live on the heap, not in the string";
    Sequence& nested = tweens.sequence();
    nested.append(tweens.moveLocalAxis(door, 0, 3, 0.1f))
        .appendCallback([&nestedCalls, label] { nestedCalls += int(label.size() > 0); });
    Sequence& loop = tweens.sequence();
    loop.append(tweens.moveLocal(door, {1, 2, 0}, 0.2f).onComplete([&tweenEnds, label] {
            tweenEnds += int(label.size() > 0);
        }))
        .join(tweens.scaleAxis(door, 0, 1.5f, 0.15f))
        .appendInterval(0.05f)
        .appendCallback([&stepCalls, label] { stepCalls += int(label.size() > 0); })
        .append(nested)
        .setLoops(-1);
    // A finite sequence of many loops, with a callback at its end.
    int finiteDone = 0;
    Sequence& finite = tweens.sequence();
    finite.append(tweens.moveLocalAxis(object("Lift"), 1, 4, 0.25f)).setLoops(1000);
    finite.onComplete([&finiteDone, label] { finiteDone += int(label.size() > 0); });
    const size_t running = tweens.runningCount();

    // The first frame starts every tween (each reads its start value).
    tweens.advance(kFrame);
    const Vec3 before = trembler.localPosition();
    const long inSteps = allocationsIn([&] {
        for (int frame = 0; frame < 3000; ++frame) tweens.advance(kFrame);  // 50 s
    });
    EXPECT_EQ(inSteps, 0) << "allocations in 3,000 tween steps";
    // Not a quiet set: everything ran, looped and called back all along.
    EXPECT_EQ(tweens.runningCount(), running);
    EXPECT_GT(stepCalls, 100);
    EXPECT_GT(nestedCalls, 100);
    EXPECT_GT(tweenEnds, 100);
    EXPECT_EQ(finiteDone, 0);
    EXPECT_NE(trembler.localPosition(), before);
}

TEST_F(TweenStepAllocationTest, TweensThatEndAndCallBackAllocateNothingInTheirLastStep) {
    int ended = 0;
    const std::string label = "a label long enough to live on the heap, not in the string";
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = object("Thing" + std::to_string(i));
        tweens.moveLocal(o, {float(i), 1, 0}, 0.1f + 0.05f * float(i % 4))
            .setLoops(3, LoopType::Yoyo)
            .onComplete([&ended, label] { ended += int(label.size() > 0); });
        Sequence& seq = tweens.sequence();
        seq.append(tweens.fade(o.addSprite(), 0, 0.2f)).appendInterval(0.1f).appendCallback([] {});
    }
    tweens.advance(kFrame);
    const long inSteps = allocationsIn([&] {
        for (int frame = 0; frame < 120; ++frame) tweens.advance(kFrame);
    });
    EXPECT_EQ(inSteps, 0) << "allocations in the steps in which tweens end";
    EXPECT_EQ(ended, 20);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

}  // namespace
}  // namespace vostrel
