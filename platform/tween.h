#pragma once
// Tweens: one value of a target animated over time with an ease.
//
// Tweens advance in step 3 of the frame, after the every-frame calls; their
// callbacks run there. A tween takes its start value when it first advances
// (for a tween inside a sequence: when its step begins). Tweens are not tied
// to their object's active flag; they end when completed, killed, or when
// their target is destroyed (then without callbacks).
//
// The manager owns every tween and lets go of it once it has ended; the
// Tween& that the manager hands out is for setting it up in the same frame.
// Keep a TweenRef to look at it later.
//
// A tween and a sequence allocate when they are made and set up, never when
// they advance: a frame's tween step, its loops, shakes and callbacks
// included, allocates nothing (tests/platform/allocation/ counts it).
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace vostrel {

class SceneObject;
class Part;
class Sprite;
class TextLabel;
class AudioSource;
class Light;
class Random;

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// The ease a tween uses when none is named.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1]; f(0) = 0 and f(1) = 1 for every curve.
float applyEase(Ease ease, float t);
// Names as scene data writes them: "Linear", "InQuad", "OutQuad", "InOutQuad", ...
std::optional<Ease> easeFromName(std::string_view name);
std::string_view easeName(Ease ease);

enum class LoopType { Restart, Yoyo };

// What a tween animates. `key` identifies the target for kill/complete;
// `alive` ends the tween when the target is destroyed (empty: never ends so).
// `object` or `part`, when set, also end it as soon as that object (or the
// part's object) is queued for destruction; they are only looked at while
// `alive` still holds.
struct TweenTarget {
    const void* key = nullptr;
    std::weak_ptr<const void> alive;
    const SceneObject* object = nullptr;
    const Part* part = nullptr;
    static TweenTarget of(const SceneObject& object);
    static TweenTarget of(const Sprite& part);
    static TweenTarget of(const TextLabel& part);
    static TweenTarget of(const AudioSource& part);
    static TweenTarget of(const Light& part);
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& setEase(Ease ease);
    // loops: how many times to run (1 = once), -1 endless.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Rounds every animated value to whole units.
    Tween& setSnapping(bool snap);
    Tween& onComplete(std::function<void()> callback);

    // Not yet completed, killed or ended by its target's destruction.
    bool isActive() const;
    // Stops where it is, without callbacks.
    void kill();
    // Jumps to the end value (of its last loop), without callbacks. A
    // sequence completes its remaining tweens in order and skips its
    // callback steps.
    void complete();
    // The length of one loop in seconds.
    float duration() const;
    const TweenTarget& target() const;

    // Internal, used by the tween manager and sequences. Advances by dt and
    // returns the time left over once the tween has finished (0 while running).
    virtual double advance(double dt);

protected:
    struct State;
    std::shared_ptr<State> state_;
    friend class TweenManager;
    friend class Sequence;
    friend struct TweenInternals;
};
using TweenRef = Ref<Tween>;

// A list of steps run one after another, each step a set of tweens side by
// side; leftover time passes on to the next step, so a long frame does not
// stretch the sequence. A tween given to a sequence belongs to it from then
// on (kill/complete by target key no longer reach it). If a tween of the
// running step finds its target destroyed, the whole sequence ends without
// its later steps or callbacks.
class Sequence : public Tween {
public:
    // A new step holding `tween`.
    Sequence& append(Tween& tween);
    // `tween` runs alongside the last step (or starts the first one).
    Sequence& join(Tween& tween);
    // A new step that only waits.
    Sequence& appendInterval(float seconds);
    // A new step that calls `callback` and takes no time.
    Sequence& appendCallback(std::function<void()> callback);
    double advance(double dt) override;
};
using SequenceRef = Ref<Sequence>;

class TweenManager {
public:
    explicit TweenManager(Random& random);
    ~TweenManager();

    // The general form: animates N floats read by `get` and written by `set`.
    // `get` runs once, when the tween starts; what it returns is the one
    // allocation of a step (the kinds below read without any).
    Tween& to(TweenTarget target, std::function<std::vector<float>()> get,
              std::function<void(const std::vector<float>&)> set, std::vector<float> end,
              float duration);

    Tween& move(SceneObject& object, Vec3 worldTarget, float duration);
    Tween& moveLocal(SceneObject& object, Vec3 localTarget, float duration);
    // One axis (0 x, 1 y, 2 z) of the local position.
    Tween& moveLocalAxis(SceneObject& object, int axis, float target, float duration);
    Tween& scale(SceneObject& object, Vec3 target, float duration);
    Tween& scaleAxis(SceneObject& object, int axis, float target, float duration);
    Tween& color(Sprite& sprite, Color target, float duration);
    Tween& fade(Sprite& sprite, float alpha, float duration);
    // A colour reached through a read/write pair (for example a text label's).
    Tween& colorVia(TweenTarget target, std::function<Color()> get,
                    std::function<void(Color)> set, Color end, float duration);
    Tween& textColor(TextLabel& label, Color target, float duration);
    Tween& volume(AudioSource& source, float target, float duration);
    Tween& intensity(Light& light, float target, float duration);
    // Shakes around the current value and ends exactly where it began.
    // strength: the largest offset per axis; vibrato: shakes per second-ish
    // (oscillations over the duration); randomness: 0..180 degrees of jitter
    // of each shake's direction; fadeOut: the strength falls to 0 at the end.
    Tween& shakePosition(SceneObject& object, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
    Tween& shakeScale(SceneObject& object, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

    Sequence& sequence();

    // Kills (or, with complete, completes without callbacks) every running
    // tween of the target; returns how many.
    int kill(const void* targetKey, bool complete = false);
    int complete(const void* targetKey) { return kill(targetKey, true); }
    int countFor(const void* targetKey) const;
    // Those of them that end by themselves (endless loops left out).
    int finiteCountFor(const void* targetKey) const;
    size_t runningCount() const;
    // Running tweens and sequences that end by themselves (endless loops left out).
    size_t runningFiniteCount() const;
    // The target keys of those, one per tween, in no particular order.
    void finiteTargets(std::vector<const void*>& keys) const;
    void killAll();

    // Step 3 of the frame: advances every running tween by dt; callbacks run
    // here. Tweens created by callbacks start advancing in the next frame.
    void advance(double dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vostrel
