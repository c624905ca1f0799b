// The tween manager: it owns every running tween, makes the common kinds
// (moves, scales, colours, fades, shakes), finds them by target and advances
// them once a frame.
#include "platform/tween.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/parts.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"

namespace vostrel {

using namespace tween_detail;

// Keeps the list of tweens that the manager owns and builds new ones. The factory methods below
// pass a reader, a writer and end values to `value`, which sets up the state through `add`; shakes
// then rework a tween made this way, and sequences use `add` directly. Ended tweens, and those
// handed to a sequence, stay in `running` until the sweep at the end of `advance`, so code that
// walks the list has to filter it with `counts`.
struct TweenManager::Impl {
    // Shakes keep a pointer to this generator, so it must outlive the manager and its shakes.
    Random& random;
    std::vector<std::shared_ptr<Tween>> running;
    // True during the pass in `advance`: it turns away a nested call and stops killAll from
    // emptying the list under the loop.
    bool advancing = false;

    explicit Impl(Random& r) : random(r) {}

    template <class T = Tween>
    T& add(TweenTarget target, float duration) {
        // Shared ownership lets a sequence or a copied list hold the tween too. The state exists
        // only after `init`, so that call has to come before stateOf.
        auto tween = std::make_shared<T>();
        TweenInternals::init(*tween);
        State& s = stateOf(*tween);
        // Has to be read before the next line moves `target` away.
        s.watchAlive = watched(target.alive);
        s.target = std::move(target);
        s.duration = duration > 0 ? duration : 0;  // NaN and negatives take no time
        // Refers to the tween itself, not to its slot in the list, so it stays valid when
        // `running` reallocates.
        T& ref = *tween;
        running.push_back(std::move(tween));
        return ref;
    }

    // A value tween, with room made now for every value its steps handle:
    // the start value read into `from`, and each step's in `value`.
    Tween& value(TweenTarget target, Reader get, std::function<void(const std::vector<float>&)> set,
                 std::vector<float> end, float duration) {
        Tween& t = add(std::move(target), duration);
        State& s = stateOf(t);
        // At least four, whatever the number of end values, because a reader may write up to four
        // parts (a colour).
        const size_t room = std::max<size_t>(end.size(), 4);
        s.get = std::move(get);
        s.set = std::move(set);
        s.to = std::move(end);
        s.from.reserve(room);
        s.value.reserve(room);
        return t;
    }

    // A shake of the value tween `t`, with room for every loop's offsets.
    void shake(Tween& t, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
        State& s = stateOf(t);
        // The end values given at creation are dropped: a shake works with offsets around its
        // start value instead.
        s.to.clear();
        s.shake = Shake{strength, vibrato, randomness, fadeOut, &random, {}, -1};
        // The number of offsets depends on the duration, which `add` has already stored. The loop
        // of -1 set above marks that no offsets are drawn yet.
        s.shake->points.reserve(shakePoints(*s.shake, s.duration));
    }

    // Nested tweens are left out because their sequence advances and ends them; counting them here
    // would run them twice.
    bool counts(const Tween& t) const { return stateOf(t).active && !stateOf(t).nested; }
};

TweenManager::TweenManager(Random& random) : impl_(std::make_unique<Impl>(random)) {}

// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
TweenManager::~TweenManager() = default;

Tween& TweenManager::to(TweenTarget target, std::function<std::vector<float>()> get,
                        std::function<void(const std::vector<float>&)> set,
                        std::vector<float> end, float duration) {
    Reader read;
    // An empty `get` leaves `read` empty as well. Wrapping it regardless would hide that and throw
    // when the reader is called.
    if (get) read = [get = std::move(get)](std::vector<float>& out) { out = get(); };
    return impl_->value(std::move(target), std::move(read), std::move(set), std::move(end), duration);
}

namespace {

// Readers fill the vector they are given, which has room for four parts.
void put(std::vector<float>& out, Vec3 v) { out.assign({v.x, v.y, v.z}); }
// assign reuses the capacity reserved in `value`, so reading a start value does not allocate.
void put(std::vector<float>& out, Color c) { out.assign({c.r, c.g, c.b, c.a}); }
void put(std::vector<float>& out, float f) { out.assign({f}); }

std::vector<float> parts(Vec3 v) { return {v.x, v.y, v.z}; }
// Takes at most three values; with fewer, the remaining axes keep what a default Vec3 holds.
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

// Returns the axis, or -1 after logging. Callers answer -1 with a tween that has no reader or
// writer, so code that chains on the result or waits for its duration still works.
int checkedAxis(const SceneObject& object, int axis, std::string_view what) {
    if (axis >= 0 && axis <= 2) return axis;
    logError("tween on '" + object.name() + "': " + std::string(what) + " axis " +
             std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); the tween only waits");
    return -1;
}

}  // namespace

Tween& TweenManager::move(SceneObject& object, Vec3 worldTarget, float duration) {
    // The lambdas hold a raw pointer. What protects it is the target made from the same object,
    // through which the tween notices that the object is gone.
    SceneObject* o = &object;
    return impl_->value(TweenTarget::of(object), [o](std::vector<float>& out) { put(out, o->position()); },
                        [o](const std::vector<float>& v) { o->setPosition(vec(v)); }, parts(worldTarget),
                        duration);
}

Tween& TweenManager::moveLocal(SceneObject& object, Vec3 localTarget, float duration) {
    SceneObject* o = &object;
    return impl_->value(TweenTarget::of(object), [o](std::vector<float>& out) { put(out, o->localPosition()); },
                        [o](const std::vector<float>& v) { o->setLocalPosition(vec(v)); }, parts(localTarget),
                        duration);
}

Tween& TweenManager::moveLocalAxis(SceneObject& object, int axis, float target, float duration) {
    SceneObject* o = &object;
    int a = checkedAxis(object, axis, "position");
    if (a < 0) return impl_->value(TweenTarget::of(object), nullptr, nullptr, {}, duration);
    return impl_->value(TweenTarget::of(object), [o, a](std::vector<float>& out) { put(out, o->localPosition()[a]); },
                        [o, a](const std::vector<float>& v) {
                            // Reads the whole position again at each step and replaces one axis,
                            // so tweens on x and y of the same object can run together without
                            // undoing each other.
                            Vec3 p = o->localPosition();
                            p[a] = v.at(0);
                            o->setLocalPosition(p);
                        },
                        {target}, duration);
}

Tween& TweenManager::scale(SceneObject& object, Vec3 target, float duration) {
    SceneObject* o = &object;
    return impl_->value(TweenTarget::of(object), [o](std::vector<float>& out) { put(out, o->localScale()); },
                        [o](const std::vector<float>& v) { o->setLocalScale(vec(v)); }, parts(target), duration);
}

Tween& TweenManager::scaleAxis(SceneObject& object, int axis, float target, float duration) {
    SceneObject* o = &object;
    int a = checkedAxis(object, axis, "scale");
    if (a < 0) return impl_->value(TweenTarget::of(object), nullptr, nullptr, {}, duration);
    return impl_->value(TweenTarget::of(object), [o, a](std::vector<float>& out) { put(out, o->localScale()[a]); },
                        [o, a](const std::vector<float>& v) {
                            // Read afresh for the same reason as in moveLocalAxis: the other two
                            // axes may be changing meanwhile.
                            Vec3 p = o->localScale();
                            p[a] = v.at(0);
                            o->setLocalScale(p);
                        },
                        {target}, duration);
}

Tween& TweenManager::color(Sprite& sprite, Color target, float duration) {
    Sprite* p = &sprite;
    // The qualified name is needed because inside this class a bare `color` means the member
    // function, which hides the helper.
    return impl_->value(TweenTarget::of(sprite), [p](std::vector<float>& out) { put(out, p->color); },
                        [p](const std::vector<float>& v) { p->color = vostrel::color(v); }, parts(target),
                        duration);
}

Tween& TweenManager::fade(Sprite& sprite, float alpha, float duration) {
    Sprite* p = &sprite;
    // Touches alpha alone and leaves the other channels to other code. A `color` tween on the same
    // sprite writes alpha too; when both run, the one later in the list has the last word each
    // frame.
    return impl_->value(TweenTarget::of(sprite), [p](std::vector<float>& out) { put(out, p->color.a); },
                        [p](const std::vector<float>& v) { p->color.a = v.at(0); }, {alpha}, duration);
}

Tween& TweenManager::colorVia(TweenTarget target, std::function<Color()> get,
                              std::function<void(Color)> set, Color end, float duration) {
    Reader read;
    std::function<void(const std::vector<float>&)> write;
    // As in `to`, each wrapper is made only if there is a function to wrap.
    if (get) read = [get = std::move(get)](std::vector<float>& out) { put(out, get()); };
    if (set) write = [set = std::move(set)](const std::vector<float>& v) { set(vostrel::color(v)); };
    return impl_->value(std::move(target), std::move(read), std::move(write), parts(end), duration);
}

Tween& TweenManager::textColor(TextLabel& label, Color target, float duration) {
    TextLabel* p = &label;
    return colorVia(TweenTarget::of(label), [p] { return p->color; },
                    [p](Color c) { p->color = c; }, target, duration);
}

Tween& TweenManager::volume(AudioSource& source, float target, float duration) {
    AudioSource* p = &source;
    return impl_->value(TweenTarget::of(source), [p](std::vector<float>& out) { put(out, p->volume); },
                        [p](const std::vector<float>& v) { p->volume = v.at(0); }, {target}, duration);
}

Tween& TweenManager::intensity(Light& light, float target, float duration) {
    Light* p = &light;
    return impl_->value(TweenTarget::of(light), [p](std::vector<float>& out) { put(out, p->intensity); },
                        [p](const std::vector<float>& v) { p->intensity = v.at(0); }, {target}, duration);
}

// Shakes move the local position (or scale), so a shaken object keeps
// following its parent while it shakes.
Tween& TweenManager::shakePosition(SceneObject& object, float duration, Vec3 strength,
                                   int vibrato, float randomness, bool fadeOut) {
    // The current position only fills the end-value parameter, and `shake` clears it again. The
    // centre of the shake is read when the tween first advances, so inside a sequence it is
    // wherever the object stands by then.
    Tween& t = moveLocal(object, object.localPosition(), duration);
    impl_->shake(t, strength, vibrato, randomness, fadeOut);
    return t;
}

Tween& TweenManager::shakeScale(SceneObject& object, float duration, Vec3 strength, int vibrato,
                                float randomness, bool fadeOut) {
    Tween& t = scale(object, object.localScale(), duration);
    impl_->shake(t, strength, vibrato, randomness, fadeOut);
    return t;
}

Sequence& TweenManager::sequence() {
    // A sequence has no target of its own: its key is null, so `kill` by key cannot reach it, and
    // killAll is the way to end it from the manager.
    Sequence& seq = impl_->add<Sequence>(TweenTarget{}, 0);
    stateOf(seq).isSequence = true;
    return seq;
}

int TweenManager::kill(const void* targetKey, bool complete) {
    // Sequences and other tweens without a key all store null, so a null key would match every one
    // of them.
    if (!targetKey) return 0;
    // A copy: completing writes values through setters that may start or
    // kill tweens of their own.
    auto running = impl_->running;
    int count = 0;
    for (auto& t : running) {
        // Checked at each turn, since completing an earlier tween may have ended this one. Tweens
        // started meanwhile are not in the copy and are left running.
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

// With three tweens on a target, one of them set to -1 loops, countFor gives 3 and this gives 2.
// Tweens inside a sequence are in neither number.
int TweenManager::finiteCountFor(const void* targetKey) const {
    int count = 0;
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && finiteLoops(stateOf(*t)) && stateOf(*t).target.key == targetKey) ++count;
    return count;
}

// The list's size would be too high, as tweens that have ended remain in it until the next sweep.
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
    // Earlier contents are discarded but the capacity remains, so a caller can reuse one vector. A
    // target with two tweens appears twice, and a sequence adds a null key.
    keys.clear();
    for (const auto& t : impl_->running)
        if (impl_->counts(*t) && finiteLoops(stateOf(*t))) keys.push_back(stateOf(*t).target.key);
}

void TweenManager::killAll() {
    auto running = impl_->running;
    // Nested tweens are passed over because killing their sequence ends them as well.
    for (auto& t : running)
        if (!stateOf(*t).nested) t->kill();
    // During a pass the loop in `advance` still indexes up to its original count, so the list must
    // not shrink; the sweep there removes the killed tweens instead.
    if (!impl_->advancing) impl_->running.clear();
}

// An endless tween of an object (or part) asleep, that nothing waits on,
// stands where it is until it wakes: motion that only shows.
static bool standsAsleep(const State& state) {
    // A tween that ends or has a completion callback may have something waiting for it, so it goes
    // on even while its object sleeps.
    if (state.loops != -1 || state.onComplete) return false;
    const TweenTarget& target = state.target;
    if (!target.object && !target.part) return false;
    // This must come before the object or part is followed below, since those pointers may dangle
    // once the target is destroyed.
    if (target.alive.expired()) return false;  // ends on its own
    const SceneObject* object = target.object ? target.object : &target.part->object();
    return object->asleepInHierarchy();
}

void TweenManager::advance(double dt) {
    if (impl_->advancing) {
        logError("tweens: advance was called from inside a tween callback; ignored");
        return;
    }
    // Written as a negation so that NaN is caught along with negative times; the pass still runs,
    // with no time added.
    if (!(dt >= 0)) dt = 0;
    impl_->advancing = true;
    // Only the tweens that were running when the frame's advance began: the
    // ones that callbacks create start with the next frame.
    size_t count = impl_->running.size();
    // The list may grow (and move) while a tween advances, but nothing leaves
    // it before the pass ends, so each tween outlives its own advance.
    for (size_t i = 0; i < count; ++i) {
        // A plain pointer to the tween, because a callback that adds tweens may move the list's
        // storage and with it the shared_ptr in this slot.
        Tween* t = impl_->running[i].get();
        // A sleeping tween receives no time at all, so on waking it continues from where it stood
        // instead of jumping ahead.
        if (!impl_->counts(*t) || standsAsleep(stateOf(*t))) continue;
        t->advance(dt);
    }
    impl_->advancing = false;
    // Covers the whole list, including tweens that callbacks added during the pass, and lets go of
    // those that have ended or now belong to a sequence.
    std::erase_if(impl_->running, [this](const std::shared_ptr<Tween>& t) {
        return !impl_->counts(*t);
    });
}

}  // namespace vostrel
