#include "platform/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/log.h"
#include "platform/parts.h"
#include "platform/random.h"
#include "platform/scene_object.h"

namespace vostrel {

// --- ease curves -------------------------------------------------------------

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Tween time is a sum of frame times, which do not add up exactly (30
// frames of 1/60 s come to just under half a second): a length reached
// within this much ends in that frame instead of the next.
constexpr double kTimeSlack = 1e-6;

float ipow(float base, int exponent) {
    float r = 1;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

template <int P>
float inPow(float t) { return ipow(t, P); }
template <int P>
float outPow(float t) { return 1 - ipow(1 - t, P); }
template <int P>
float inOutPow(float t) {
    return t < 0.5f ? ipow(2, P - 1) * ipow(t, P) : 1 - ipow(-2 * t + 2, P) / 2;
}

float linear(float t) { return t; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

float inExpo(float t) { return std::exp2(10 * t - 10); }
float outExpo(float t) { return 1 - std::exp2(-10 * t); }
float inOutExpo(float t) {
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}

float inCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float outCirc(float t) { return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1))); }
float inOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t))) / 2
                    : (std::sqrt(std::max(0.0f, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
}

constexpr float kBack = 1.70158f;
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float outBack(float t) {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
    constexpr float c = kBack * 1.525f;
    return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                    : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}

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
    return i < kEases.size() ? &kEases[i] : nullptr;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // The curves are only exact at their ends up to rounding; pin them, and
    // treat anything outside [0, 1] (or NaN) as the nearest end.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const EaseEntry* e = easeEntry(ease);
    return e ? e->curve(t) : outPow<2>(t);
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& e : kEases)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    const EaseEntry* e = easeEntry(ease);
    return e ? e->name : std::string_view{};
}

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

bool watched(const std::weak_ptr<const void>& w) {
    std::weak_ptr<const void> empty;
    return w.owner_before(empty) || empty.owner_before(w);
}

}  // namespace

TweenTarget TweenTarget::of(const SceneObject& object) { return targetOf(object, &object, nullptr); }
TweenTarget TweenTarget::of(const Sprite& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const TextLabel& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const AudioSource& part) { return targetOf(part, nullptr, &part); }
TweenTarget TweenTarget::of(const Light& part) { return targetOf(part, nullptr, &part); }

// --- tween state -------------------------------------------------------------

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
    float duration = 0;

    bool active = true;
    bool started = false;
    bool nested = false;          // owned by a sequence, not by the manager
    bool endedByTarget = false;   // its target went away
    double elapsed = 0;

    // A value tween.
    std::function<std::vector<float>()> get;
    std::function<void(const std::vector<float>&)> set;
    std::vector<float> from, to;
    std::optional<Shake> shake;

    // A sequence.
    bool isSequence = false;
    std::vector<Step> steps;
    size_t current = 0;
    int loopsDone = 0;

    // True while the target can still be written; ends the tween otherwise.
    bool targetAlive() const {
        if (!watchAlive) return true;
        auto keep = target.alive.lock();
        if (!keep) return false;
        if (target.object && refTargetGone(target.object)) return false;
        return !(target.part && refTargetGone(target.part));
    }
};

struct TweenInternals {
    using State = Tween::State;
    static State& of(const Tween& t) { return *t.state_; }
    static void init(Tween& t) { t.state_ = std::make_shared<State>(); }
};

namespace {

using State = TweenInternals::State;
using Shake = State::Shake;
using Step = State::Step;
State& stateOf(const Tween& t) { return TweenInternals::of(t); }

bool finiteLoops(const State& s) { return s.loops != -1; }

// Total time of a tween or sequence over all its loops; endless counts once
// (inside a sequence an endless tween runs once).
double totalOf(const Tween& t);

double stepLength(const Step& step) {
    double length = step.interval;
    for (const auto& t : step.tweens) length = std::max(length, totalOf(*t));
    return length;
}

void killTree(State& s) {
    s.active = false;
    // The tweens of a killed sequence end too, so waits on them end.
    for (auto& step : s.steps)
        for (auto& t : step.tweens) t->kill();
}

std::vector<float> read(State& s) {
    if (!s.get) return {};
    return s.get();
}

void write(State& s, std::vector<float> values) {
    if (!s.set) return;
    if (s.snap)
        for (auto& v : values) v = std::round(v);
    s.set(values);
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

// Each shake turns roughly back on the previous one; randomness (degrees)
// is how far its direction may stray from straight back.
void drawShake(Shake& shake, float duration) {
    Random& random = *shake.random;
    // At least one shake out and back; bounded so bad data cannot ask for millions.
    float wanted = static_cast<float>(shake.vibrato) * duration;
    int count = !(wanted >= 2) ? 2 : wanted >= 10000 ? 10000 : static_cast<int>(wanted);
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

std::vector<float> shaken(const State& s, float progress) {
    Vec3 off = shakeOffset(*s.shake, progress);
    std::vector<float> v = s.from;
    for (size_t i = 0; i < v.size() && i < 3; ++i) v[i] += off[static_cast<int>(i)];
    return v;
}

std::vector<float> lerp(const State& s, float progress) {
    std::vector<float> v = s.from;
    for (size_t i = 0; i < v.size() && i < s.to.size(); ++i) v[i] += (s.to[i] - v[i]) * progress;
    return v;
}

void begin(State& s) {
    s.started = true;
    s.from = read(s);
    if (!s.shake && s.from.size() != s.to.size()) {
        logError("tween: the value read has " + std::to_string(s.from.size()) +
                 " parts but the end value has " + std::to_string(s.to.size()) +
                 "; only the common parts are animated");
    }
}

// The value once the last loop has ended (an endless tween: its end value).
std::vector<float> finalValue(const State& s) {
    if (s.shake) return s.from;
    bool forward = true;
    if (finiteLoops(s) && s.loopType == LoopType::Yoyo) forward = (s.loops - 1) % 2 == 0;
    return forward ? s.to : s.from;
}

// The value at `elapsed` seconds into a tween whose loops have not all run.
std::vector<float> valueAt(State& s, double elapsed) {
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
        return shaken(s, eased);
    }
    return lerp(s, eased);
}

void runCallback(State& s) {
    if (!s.onComplete) return;
    auto callback = s.onComplete;  // a copy: the callback may replace its own tween's
    callback();
}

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
    write(s, valueAt(s, s.elapsed));
    return 0;
}

// --- Sequence ----------------------------------------------------------------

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

// Steps are reached by index and their tween lists copied before use: a
// callback may append to this very sequence while it runs.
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
            auto callbacks = s.steps[index].callbacks;
            for (auto& cb : callbacks) {
                if (cb) cb();
                if (!s.active) return 0;  // the callback ended this sequence
            }
            for (auto& t : s.steps[index].tweens) {
                if (stateOf(*t).loops == -1) {
                    logWarning("tween sequence: an endless tween inside a sequence runs once");
                    stateOf(*t).loops = 1;
                }
            }
        }
        auto tweens = s.steps[index].tweens;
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
        for (auto& t : tweens) {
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

// --- TweenManager ------------------------------------------------------------

struct TweenManager::Impl {
    Random& random;
    std::vector<std::shared_ptr<Tween>> running;
    bool advancing = false;

    explicit Impl(Random& r) : random(r) {}

    template <class T = Tween>
    T& add(TweenTarget target, float duration) {
        auto tween = std::make_shared<T>();
        TweenInternals::init(*tween);
        State& s = stateOf(*tween);
        s.watchAlive = watched(target.alive);
        s.target = std::move(target);
        s.duration = duration > 0 ? duration : 0;  // NaN and negatives take no time
        T& ref = *tween;
        running.push_back(std::move(tween));
        return ref;
    }

    bool counts(const Tween& t) const { return stateOf(t).active && !stateOf(t).nested; }
};

TweenManager::TweenManager(Random& random) : impl_(std::make_unique<Impl>(random)) {}

TweenManager::~TweenManager() = default;

Tween& TweenManager::to(TweenTarget target, std::function<std::vector<float>()> get,
                        std::function<void(const std::vector<float>&)> set,
                        std::vector<float> end, float duration) {
    Tween& t = impl_->add(std::move(target), duration);
    stateOf(t).get = std::move(get);
    stateOf(t).set = std::move(set);
    stateOf(t).to = std::move(end);
    return t;
}

namespace {

std::vector<float> parts(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const std::vector<float>& v) {
    Vec3 r;
    for (size_t i = 0; i < v.size() && i < 3; ++i) r[static_cast<int>(i)] = v[i];
    return r;
}
std::vector<float> parts(Color c) { return {c.r, c.g, c.b, c.a}; }
Color color(const std::vector<float>& v) {
    Color c;
    if (v.size() >= 4) c = {v[0], v[1], v[2], v[3]};
    return c;
}

int checkedAxis(const SceneObject& object, int axis, std::string_view what) {
    if (axis >= 0 && axis <= 2) return axis;
    logError("tween on '" + object.name() + "': " + std::string(what) + " axis " +
             std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); the tween only waits");
    return -1;
}

}  // namespace

Tween& TweenManager::move(SceneObject& object, Vec3 worldTarget, float duration) {
    SceneObject* o = &object;
    return to(TweenTarget::of(object), [o] { return parts(o->position()); },
              [o](const std::vector<float>& v) { o->setPosition(vec(v)); }, parts(worldTarget),
              duration);
}

Tween& TweenManager::moveLocal(SceneObject& object, Vec3 localTarget, float duration) {
    SceneObject* o = &object;
    return to(TweenTarget::of(object), [o] { return parts(o->localPosition()); },
              [o](const std::vector<float>& v) { o->setLocalPosition(vec(v)); }, parts(localTarget),
              duration);
}

Tween& TweenManager::moveLocalAxis(SceneObject& object, int axis, float target, float duration) {
    SceneObject* o = &object;
    int a = checkedAxis(object, axis, "position");
    if (a < 0) return to(TweenTarget::of(object), nullptr, nullptr, {}, duration);
    return to(TweenTarget::of(object), [o, a] { return std::vector<float>{o->localPosition()[a]}; },
              [o, a](const std::vector<float>& v) {
                  Vec3 p = o->localPosition();
                  p[a] = v.at(0);
                  o->setLocalPosition(p);
              },
              {target}, duration);
}

Tween& TweenManager::scale(SceneObject& object, Vec3 target, float duration) {
    SceneObject* o = &object;
    return to(TweenTarget::of(object), [o] { return parts(o->localScale()); },
              [o](const std::vector<float>& v) { o->setLocalScale(vec(v)); }, parts(target),
              duration);
}

Tween& TweenManager::scaleAxis(SceneObject& object, int axis, float target, float duration) {
    SceneObject* o = &object;
    int a = checkedAxis(object, axis, "scale");
    if (a < 0) return to(TweenTarget::of(object), nullptr, nullptr, {}, duration);
    return to(TweenTarget::of(object), [o, a] { return std::vector<float>{o->localScale()[a]}; },
              [o, a](const std::vector<float>& v) {
                  Vec3 p = o->localScale();
                  p[a] = v.at(0);
                  o->setLocalScale(p);
              },
              {target}, duration);
}

Tween& TweenManager::color(Sprite& sprite, Color target, float duration) {
    Sprite* p = &sprite;
    return to(TweenTarget::of(sprite), [p] { return parts(p->color); },
              [p](const std::vector<float>& v) { p->color = vostrel::color(v); }, parts(target),
              duration);
}

Tween& TweenManager::fade(Sprite& sprite, float alpha, float duration) {
    Sprite* p = &sprite;
    return to(TweenTarget::of(sprite), [p] { return std::vector<float>{p->color.a}; },
              [p](const std::vector<float>& v) { p->color.a = v.at(0); }, {alpha}, duration);
}

Tween& TweenManager::colorVia(TweenTarget target, std::function<Color()> get,
                              std::function<void(Color)> set, Color end, float duration) {
    std::function<std::vector<float>()> read;
    std::function<void(const std::vector<float>&)> write;
    if (get) read = [get = std::move(get)] { return parts(get()); };
    if (set) write = [set = std::move(set)](const std::vector<float>& v) { set(vostrel::color(v)); };
    return to(std::move(target), std::move(read), std::move(write), parts(end), duration);
}

Tween& TweenManager::textColor(TextLabel& label, Color target, float duration) {
    TextLabel* p = &label;
    return colorVia(TweenTarget::of(label), [p] { return p->color; },
                    [p](Color c) { p->color = c; }, target, duration);
}

Tween& TweenManager::volume(AudioSource& source, float target, float duration) {
    AudioSource* p = &source;
    return to(TweenTarget::of(source), [p] { return std::vector<float>{p->volume}; },
              [p](const std::vector<float>& v) { p->volume = v.at(0); }, {target}, duration);
}

Tween& TweenManager::intensity(Light& light, float target, float duration) {
    Light* p = &light;
    return to(TweenTarget::of(light), [p] { return std::vector<float>{p->intensity}; },
              [p](const std::vector<float>& v) { p->intensity = v.at(0); }, {target}, duration);
}

// Shakes move the local position (or scale), so a shaken object keeps
// following its parent while it shakes.
Tween& TweenManager::shakePosition(SceneObject& object, float duration, Vec3 strength,
                                   int vibrato, float randomness, bool fadeOut) {
    Tween& t = moveLocal(object, object.localPosition(), duration);
    stateOf(t).to.clear();
    stateOf(t).shake = Shake{strength, vibrato, randomness, fadeOut, &impl_->random, {}, -1};
    return t;
}

Tween& TweenManager::shakeScale(SceneObject& object, float duration, Vec3 strength, int vibrato,
                                float randomness, bool fadeOut) {
    Tween& t = scale(object, object.localScale(), duration);
    stateOf(t).to.clear();
    stateOf(t).shake = Shake{strength, vibrato, randomness, fadeOut, &impl_->random, {}, -1};
    return t;
}

Sequence& TweenManager::sequence() {
    Sequence& seq = impl_->add<Sequence>(TweenTarget{}, 0);
    stateOf(seq).isSequence = true;
    return seq;
}

int TweenManager::kill(const void* targetKey, bool complete) {
    if (!targetKey) return 0;
    // A copy: completing writes values through setters that may start or
    // kill tweens of their own.
    auto running = impl_->running;
    int count = 0;
    for (auto& t : running) {
        if (!impl_->counts(*t) || stateOf(*t).target.key != targetKey) continue;
        if (complete)
            t->complete();
        else
            t->kill();
        ++count;
    }
    return count;
}

int TweenManager::countFor(const void* targetKey) const {
    int count = 0;
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && stateOf(*t).target.key == targetKey) ++count;
    return count;
}

int TweenManager::finiteCountFor(const void* targetKey) const {
    int count = 0;
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && finiteLoops(stateOf(*t)) && stateOf(*t).target.key == targetKey) ++count;
    return count;
}

size_t TweenManager::runningCount() const {
    size_t count = 0;
    for (const auto& t : impl_->running)
        if (impl_->counts(*t)) ++count;
    return count;
}

size_t TweenManager::runningFiniteCount() const {
    size_t count = 0;
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && finiteLoops(stateOf(*t))) ++count;
    return count;
}

void TweenManager::finiteTargets(std::vector<const void*>& keys) const {
    keys.clear();
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && finiteLoops(stateOf(*t))) keys.push_back(stateOf(*t).target.key);
}

void TweenManager::killAll() {
    auto running = impl_->running;
    for (auto& t : running)
        if (!stateOf(*t).nested) t->kill();
    if (!impl_->advancing) impl_->running.clear();
}

// An endless tween of an object (or part) asleep, that nothing waits on,
// stands where it is until it wakes: motion that only shows.
static bool standsAsleep(const State& state) {
    if (state.loops != -1 || state.onComplete) return false;
    const TweenTarget& target = state.target;
    if (!target.object && !target.part) return false;
    if (target.alive.expired()) return false;  // ends on its own
    const SceneObject* object = target.object ? target.object : &target.part->object();
    return object->asleepInHierarchy();
}

void TweenManager::advance(double dt) {
    if (impl_->advancing) {
        logError("tweens: advance was called from inside a tween callback; ignored");
        return;
    }
    if (!(dt >= 0)) dt = 0;
    impl_->advancing = true;
    // Only the tweens that were running when the frame's advance began: the
    // ones that callbacks create start with the next frame.
    size_t count = impl_->running.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = impl_->running[i];
        if (!impl_->counts(*t) || standsAsleep(stateOf(*t))) continue;
        t->advance(dt);
    }
    impl_->advancing = false;
    std::erase_if(impl_->running, [this](const std::shared_ptr<Tween>& t) {
        return !impl_->counts(*t);
    });
}

}  // namespace vostrel
