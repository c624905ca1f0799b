#pragma once
// The state behind a tween and the helpers that the tween files share:
// tweens (tween.cpp), sequences (tween_sequence.cpp) and the manager
// (tween_manager.cpp). Only those files include it.
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/tween.h"

namespace vostrel {

struct Tween::State {
    struct Shake {
        Vec3 strength;
        int vibrato = 10;
        float randomness = 90;
        bool fadeOut = true;
        Random* random = nullptr;
        // Offsets from the start value at evenly spaced points of the eased
        // progress; the first and last are zero so every shake ends where it began.
        std::vector<Vec3> points;
        double loop = -1;  // the loop `points` were drawn for
    };

    struct Step {
        std::vector<std::function<void()>> callbacks;
        std::vector<std::shared_ptr<Tween>> tweens;
        double interval = 0;
        double elapsed = 0;
        bool begun = false;
    };

    TweenTarget target;
    bool watchAlive = false;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool snap = false;
    std::function<void()> onComplete;
    uint64_t onCompleteSets = 0;  // counts onComplete() calls, so a callback that replaces itself is seen
    float duration = 0;

    bool active = true;
    bool started = false;
    bool nested = false;          // owned by a sequence, not by the manager
    bool endedByTarget = false;   // its target went away
    double elapsed = 0;

    // A value tween. `get` reads the current value into the vector it is
    // given; `value` is where each step's value is made before `set` writes
    // it. All of them have room for their parts from the tween's making on,
    // so a step allocates nothing.
    std::function<void(std::vector<float>&)> get;
    std::function<void(const std::vector<float>&)> set;
    std::vector<float> from, to, value;
    std::optional<Shake> shake;

    // A sequence.
    bool isSequence = false;
    std::vector<Step> steps;
    size_t current = 0;
    int loopsDone = 0;

    // True while the target can still be written; ends the tween otherwise.
    bool targetAlive() const {
        if (!watchAlive) return true;
        if (target.alive.expired()) return false;
        if (target.object && refTargetGone(target.object)) return false;
        return !(target.part && refTargetGone(target.part));
    }
};

struct TweenInternals {
    using State = Tween::State;
    static State& of(const Tween& t) { return *t.state_; }
    static void init(Tween& t) { t.state_ = std::make_shared<State>(); }
};

namespace tween_detail {

inline constexpr float kPi = std::numbers::pi_v<float>;

// Tween time is a sum of frame times, which do not add up exactly (30
// frames of 1/60 s come to just under half a second): a length reached
// within this much ends in that frame instead of the next.
inline constexpr double kTimeSlack = 1e-6;

using State = TweenInternals::State;
using Shake = State::Shake;
using Step = State::Step;
inline State& stateOf(const Tween& t) { return TweenInternals::of(t); }

inline bool finiteLoops(const State& s) { return s.loops != -1; }

// Whether a target's alive pointer watches anything (an empty one never ends its tween).
bool watched(const std::weak_ptr<const void>& w);

// Ends a tween, and the tweens of a sequence's steps with it, without callbacks.
void killTree(State& s);

// The tween's completion callback, if it has one.
void runCallback(State& s);

// Reads a value tween's current value into the vector it is given.
using Reader = std::function<void(std::vector<float>&)>;

// How many offsets a shake of `duration` seconds draws for each loop.
size_t shakePoints(const Shake& shake, float duration);

}  // namespace tween_detail

}  // namespace vostrel
