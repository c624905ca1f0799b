// Tweens: their targets, a value animated from its start to its end (or shaken
// about it) over its loops, and how one is killed or completed.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/parts.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"

namespace vostrel {

using namespace tween_detail;

// --- targets -----------------------------------------------------------------

namespace {

template <class T>
TweenTarget targetOf(const T& thing, const SceneObject* object, const Part* part) {
    TweenTarget t;
    t.key = &thing;
    // Not owned through a shared pointer (never the case in a running
    // scene): an empty weak pointer, so the tween never ends by destruction.
    if (auto weak = thing.weak_from_this(); auto strong = weak.lock())
        t.alive = std::shared_ptr<const void>(strong, &thing);
    t.object = object;
    t.part = part;
    return t;
}

}  // namespace

bool tween_detail::watched(const std::weak_ptr<const void>& w) {
    std::weak_ptr<const void> empty;
    return w.owner_before(empty) || empty.owner_before(w);
}

TweenTarget TweenTarget::of(const SceneObject& object) { return targetOf(object, &object, nullptr); }
TweenTarget TweenTarget::of(const Sprite& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const TextLabel& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const AudioSource& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const Light& part) { return targetOf(part, nullptr, &part); }

// --- value tweens ------------------------------------------------------------

namespace {

// Total time of a tween or sequence over all its loops; endless counts once
// (inside a sequence an endless tween runs once).
double totalOf(const Tween& t);

double stepLength(const Step& step) {
    double length = step.interval;
    for (const auto& t : step.tweens) length = std::max(length, totalOf(*t));
    return length;
}

}  // namespace

void tween_detail::killTree(State& s) {
    s.active = false;
    // The tweens of a killed sequence end too, so waits on them end.
    for (auto& step : s.steps)
        for (auto& t : step.tweens) t->kill();
}

namespace {

// The current value, read into `from` (which has room for it already).
void read(State& s) {
    s.from.clear();
    if (s.get) s.get(s.from);
}

// Writes `s.value`, rounded first when the tween snaps.
void write(State& s) {
    if (!s.set) return;
    if (s.snap)
        for (auto& v : s.value) v = std::round(v);
    s.set(s.value);
}

void write(State& s, const std::vector<float>& values) {
    s.value.assign(values.begin(), values.end());
    write(s);
}

Vec3 unitDirection(Random& random, bool flat) {
    float angle = random.range(0.0f, 2 * kPi);
    if (flat) return {std::cos(angle), std::sin(angle), 0};
    float z = random.range(-1.0f, 1.0f);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

size_t tween_detail::shakePoints(const Shake& shake, float duration) {
    // At least one shake out and back; bounded so bad data cannot ask for millions.
    float wanted = static_cast<float>(shake.vibrato) * duration;
    int count = !(wanted >= 2) ? 2 : wanted >= 10000 ? 10000 : static_cast<int>(wanted);
    return static_cast<size_t>(count) + 1;
}

namespace {

// Each shake turns roughly back on the previous one; randomness (degrees)
// is how far its direction may stray from straight back.
void drawShake(Shake& shake, float duration) {
    Random& random = *shake.random;
    int count = static_cast<int>(shakePoints(shake, duration)) - 1;
    bool flat = shake.strength.z == 0;
    float stray = std::clamp(shake.randomness, 0.0f, 180.0f) * kPi / 180;
    shake.points.assign(static_cast<size_t>(count) + 1, Vec3{});
    Vec3 dir = unitDirection(random, flat);
    for (int i = 1; i < count; ++i) {
        float amplitude = shake.fadeOut ? 1 - static_cast<float>(i - 1) / static_cast<float>(count - 1)
                                        : 1.0f;
        shake.points[static_cast<size_t>(i)] = dir * shake.strength * amplitude;
        Vec3 back = dir * -1.0f;
        float angle = random.range(-stray, stray);
        if (flat) {
            float c = std::cos(angle), s = std::sin(angle);
            dir = {back.x * c - back.y * s, back.x * s + back.y * c, 0};
        } else {
            // Turn about an axis at right angles to the direction.
            Vec3 helper = std::abs(back.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            Vec3 e1 = cross(back, helper);
            e1 = e1 * (1 / std::max(e1.length(), 1e-6f));
            Vec3 e2 = cross(back, e1);
            float turn = random.range(0.0f, 2 * kPi);
            Vec3 axis = e1 * std::cos(turn) + e2 * std::sin(turn);
            dir = back * std::cos(angle) + cross(axis, back) * std::sin(angle);
        }
        float len = dir.length();
        if (len > 1e-6f) dir = dir * (1 / len);
    }
}

Vec3 shakeOffset(const Shake& shake, float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    size_t segments = shake.points.size() - 1;
    float at = progress * static_cast<float>(segments);
    size_t i = std::min(static_cast<size_t>(at), segments - 1);
    float f = at - static_cast<float>(i);
    return shake.points[i] + (shake.points[i + 1] - shake.points[i]) * f;
}

void shaken(State& s, float progress) {
    Vec3 off = shakeOffset(*s.shake, progress);
    s.value.assign(s.from.begin(), s.from.end());
    for (size_t i = 0; i < s.value.size() && i < 3; ++i) s.value[i] += off[static_cast<int>(i)];
}

void lerp(State& s, float progress) {
    s.value.assign(s.from.begin(), s.from.end());
    for (size_t i = 0; i < s.value.size() && i < s.to.size(); ++i) s.value[i] += (s.to[i] - s.value[i]) * progress;
}

void begin(State& s) {
    s.started = true;
    read(s);
    // Room for the step's values: already there unless a getter of its own
    // returned more parts than the tween was made with.
    s.value.reserve(std::max(s.from.size(), s.to.size()));
    if (!s.shake && s.from.size() != s.to.size()) {
        logError("tween: the value read has " + std::to_string(s.from.size()) +
                 " parts but the end value has " + std::to_string(s.to.size()) +
                 "; only the common parts are animated");
    }
}

// The value once the last loop has ended (an endless tween: its end value).
const std::vector<float>& finalValue(const State& s) {
    if (s.shake) return s.from;
    bool forward = true;
    if (finiteLoops(s) && s.loopType == LoopType::Yoyo) forward = (s.loops - 1) % 2 == 0;
    return forward ? s.to : s.from;
}

// Makes `s.value` the value at `elapsed` seconds into a tween whose loops
// have not all run.
void valueAt(State& s, double elapsed) {
    double d = s.duration;
    // Kept in floating point: a tiny duration over a long time must not
    // overflow an integer loop count.
    double loop = std::floor(elapsed / d);
    float t = static_cast<float>((elapsed - loop * d) / d);
    t = std::clamp(t, 0.0f, 1.0f);
    bool forward = s.loopType == LoopType::Restart || std::fmod(loop, 2.0) == 0;
    float eased = applyEase(s.ease, forward ? t : 1 - t);
    if (s.shake) {
        if (s.shake->loop != loop && (s.shake->loop < 0 || s.loopType == LoopType::Restart)) {
            // A restarting shake draws new offsets each loop so endless shaking
            // does not repeat one pattern; a yoyo shake plays its one pattern back.
            drawShake(*s.shake, s.duration);
            s.shake->loop = loop;
        }
        shaken(s, eased);
        return;
    }
    lerp(s, eased);
}

}  // namespace

void tween_detail::runCallback(State& s) {
    if (!s.onComplete) return;
    // Moved out while it runs, not copied (a copy would allocate): the
    // callback may replace its own tween's. It goes back unless it did, for
    // a tween in a looping sequence ends, and calls back, every loop.
    std::function<void()> callback = std::move(s.onComplete);
    s.onComplete = nullptr;
    const uint64_t sets = s.onCompleteSets;
    callback();
    if (s.onCompleteSets == sets) s.onComplete = std::move(callback);
}

namespace {

double totalOf(const Tween& t) {
    const State& s = stateOf(t);
    double one = t.duration();
    return one * (finiteLoops(s) ? s.loops : 1);
}

}  // namespace

// --- Tween -------------------------------------------------------------------

Tween& Tween::setEase(Ease ease) {
    state_->ease = ease;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    state_->loops = loops == -1 ? -1 : std::max(loops, 1);
    state_->loopType = type;
    return *this;
}

Tween& Tween::setSnapping(bool snap) {
    state_->snap = snap;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    state_->onComplete = std::move(callback);
    ++state_->onCompleteSets;
    return *this;
}

bool Tween::isActive() const { return state_->active; }

void Tween::kill() { killTree(*state_); }

void Tween::complete() {
    State& s = *state_;
    if (!s.active) return;
    if (s.isSequence) {
        // Every step that has not finished jumps to its end, in order, so a
        // later tween starts from where the earlier ones left their values.
        // Callback steps are skipped: completing never runs callbacks.
        for (size_t i = s.current; i < s.steps.size(); ++i) {
            auto tweens = s.steps[i].tweens;
            s.steps[i].begun = true;
            for (auto& t : tweens) t->complete();
        }
        s.current = s.steps.size();
        s.active = false;
        return;
    }
    s.active = false;
    if (!s.targetAlive()) return;
    if (!s.started) begin(s);
    write(s, finalValue(s));
}

float Tween::duration() const {
    const State& s = *state_;
    if (!s.isSequence) return s.duration;
    double total = 0;
    for (const auto& step : s.steps) total += stepLength(step);
    return static_cast<float>(total);
}

const TweenTarget& Tween::target() const { return state_->target; }

double Tween::advance(double dt) {
    State& s = *state_;
    if (!s.active) return dt;
    if (!s.targetAlive()) {
        s.active = false;
        s.endedByTarget = true;
        return dt;
    }
    if (!s.started) begin(s);
    s.elapsed += dt;
    if (s.duration <= 0) {
        // Nothing to animate over: the end value at once. An endless tween of
        // no length holds its end value and keeps running until killed.
        write(s, finalValue(s));
        if (!finiteLoops(s)) return 0;
        s.active = false;
        runCallback(s);
        return s.elapsed;
    }
    if (finiteLoops(s)) {
        double total = static_cast<double>(s.duration) * s.loops;
        if (s.elapsed + kTimeSlack >= total) {
            write(s, finalValue(s));
            s.active = false;
            runCallback(s);
            return std::max(0.0, s.elapsed - total);
        }
    }
    valueAt(s, s.elapsed);
    write(s);
    return 0;
}

}  // namespace vostrel
