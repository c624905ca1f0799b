// Sequences: steps run one after another, each a set of tweens side by side,
// with leftover time passed on from step to step.
#include "platform/tween.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/tween_internal.h"

namespace vostrel {

using namespace tween_detail;

namespace {

// True when `inner` is `outer` or holds it somewhere among its steps.
bool contains(const Tween& inner, const Tween& outer) {
    if (&inner == &outer) return true;
    for (const auto& step : stateOf(inner).steps)
        for (const auto& t : step.tweens)
            if (contains(*t, outer)) return true;
    return false;
}

void rewind(State& s) {
    s.active = true;
    s.elapsed = 0;
    s.current = 0;
    s.loopsDone = 0;
    if (s.shake) s.shake->loop = -1;
    for (auto& step : s.steps) {
        step.begun = false;
        step.elapsed = 0;
        for (auto& t : step.tweens) rewind(stateOf(*t));
    }
}

}  // namespace

namespace {

// Takes `tween` out of the manager's hands into this sequence; refuses what
// would make the sequence hold itself or a tween twice.
bool adopt(Sequence& seq, Tween& tween) {
    if (contains(tween, seq)) {
        logError("tween sequence: a sequence cannot hold itself; the step is ignored");
        return false;
    }
    if (stateOf(tween).nested) {
        logError("tween sequence: that tween already belongs to a sequence; the step is ignored");
        return false;
    }
    stateOf(tween).nested = true;
    return true;
}

}  // namespace

Sequence& Sequence::append(Tween& tween) {
    if (!adopt(*this, tween)) return *this;
    Step step;
    step.tweens.push_back(tween.shared_from_this());
    state_->steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::join(Tween& tween) {
    if (!adopt(*this, tween)) return *this;
    if (state_->steps.empty()) state_->steps.emplace_back();
    state_->steps.back().tweens.push_back(tween.shared_from_this());
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    Step step;
    step.interval = seconds > 0 ? seconds : 0;  // NaN and negatives wait no time
    state_->steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    Step step;
    step.callbacks.push_back(std::move(callback));
    state_->steps.push_back(std::move(step));
    return *this;
}

// Steps and their tweens are reached by index, and only those there when
// the step's pass began are advanced: a callback may append to this very
// sequence, or join a tween to its last step, while it runs.
double Sequence::advance(double dt) {
    auto keep = shared_from_this();
    State& s = *state_;
    if (!s.active) return dt;
    s.started = true;
    double remaining = dt;
    double loopStart = remaining;
    while (s.active) {
        if (s.current >= s.steps.size()) {
            ++s.loopsDone;
            if (finiteLoops(s) && s.loopsDone >= s.loops) {
                s.active = false;
                runCallback(s);
                return remaining;
            }
            // Another loop; yoyo is not supported for sequences and restarts too.
            bool noProgress = remaining >= loopStart;
            int done = s.loopsDone;
            rewind(s);
            s.loopsDone = done;
            // An endless sequence that takes no time would spin here forever:
            // it runs one loop per frame instead.
            if (noProgress && !finiteLoops(s)) return 0;
            loopStart = remaining;
            continue;
        }
        size_t index = s.current;
        if (!s.steps[index].begun) {
            s.steps[index].begun = true;
            // Each callback is moved out while it runs and back after it (a
            // copy would allocate): steps are only ever added, never taken
            // away, so its place is still there.
            const size_t callbacks = s.steps[index].callbacks.size();
            for (size_t c = 0; c < callbacks; ++c) {
                std::function<void()> cb = std::move(s.steps[index].callbacks[c]);
                s.steps[index].callbacks[c] = nullptr;
                if (cb) cb();
                s.steps[index].callbacks[c] = std::move(cb);
                if (!s.active) return 0;  // the callback ended this sequence
            }
            for (auto& t : s.steps[index].tweens) {
                if (stateOf(*t).loops == -1) {
                    logWarning("tween sequence: an endless tween inside a sequence runs once");
                    stateOf(*t).loops = 1;
                }
            }
        }
        // The step's tweens as they are now: one that a callback joins to it
        // during this pass is not advanced in it.
        const size_t tweens = s.steps[index].tweens.size();
        bool allDone = true;
        double leftover = remaining;
        Step& step = s.steps[index];
        bool intervalRunning = step.elapsed + kTimeSlack < step.interval;
        step.elapsed += remaining;
        if (intervalRunning) {
            if (step.elapsed + kTimeSlack >= step.interval)
                leftover = std::min(leftover, std::max(0.0, step.elapsed - step.interval));
            else
                allDone = false;
        }
        for (size_t i = 0; i < tweens; ++i) {
            // Held by the step, which keeps every tween it was given.
            Tween* t = s.steps[index].tweens[i].get();
            if (!t->isActive()) continue;
            double left = t->advance(remaining);
            if (stateOf(*t).endedByTarget) {
                // What the sequence animates is gone (normally the scene is
                // being left): the rest of it, callbacks included, would act
                // on objects that no longer exist, so it ends quietly.
                killTree(s);
                s.endedByTarget = true;
                return 0;
            }
            if (!s.active) return 0;  // a callback ended this sequence
            if (t->isActive())
                allDone = false;
            else
                leftover = std::min(leftover, left);
        }
        if (!allDone) return 0;
        remaining = std::max(0.0, leftover);
        s.current = index + 1;
    }
    return 0;
}

}  // namespace vostrel
