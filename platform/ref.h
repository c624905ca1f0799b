#pragma once
// Weak references to objects, parts, scripts and tweens.
//
// The scene owns its objects (and each object its parts and scripts) through
// shared ownership held in exactly one place; everything else keeps a Ref. A
// Ref compares equal to none (nullptr) once its target has been destroyed
// (from the destroy() call on, while the target itself stays in memory until
// the end of the frame), and none equals none, so "the selected item equals the item this door
// needs" works without any special casing of destroyed objects.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace vostrel {

class SceneObject;
class Part;
class ObjectScript;

// Whether a target that is still in memory counts as gone: objects queued for
// destruction, their parts and scripts, and removed scripts. Everything else
// (tweens, plain shared objects) is gone only once it is freed.
bool refTargetGone(const SceneObject* target);
bool refTargetGone(const Part* target);
bool refTargetGone(const ObjectScript* target);
// The same, but an object queued for destruction (and its parts and scripts)
// counts as gone only once its destroyed steps have run at the end of the
// frame. A removed script is gone at once as before.
bool refTargetGoneForGood(const SceneObject* target);
bool refTargetGoneForGood(const Part* target);
bool refTargetGoneForGood(const ObjectScript* target);

namespace detail {
// Picks the test for T. Every target but SceneObject must be a complete type
// where a Ref to it is read, so the choice is the same in every file.
template <bool ForGood, class T>
bool refGone(const T* target) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, SceneObject>) {
        return ForGood ? refTargetGoneForGood(target) : refTargetGone(target);
    } else {
        static_assert(sizeof(U) > 0, "a Ref's target type must be complete where the Ref is read");
        if constexpr (std::is_base_of_v<Part, U>) {
            const Part* part = static_cast<const Part*>(target);
            return ForGood ? refTargetGoneForGood(part) : refTargetGone(part);
        } else if constexpr (std::is_base_of_v<ObjectScript, U>) {
            const ObjectScript* script = static_cast<const ObjectScript*>(target);
            return ForGood ? refTargetGoneForGood(script) : refTargetGone(script);
        } else {
            return false;
        }
    }
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : target_(other.weak()) {}

    // The target, or nullptr once it is destroyed. The pointer stays valid
    // until the end of the current frame at least (destruction is deferred),
    // but must not be kept across frames: keep the Ref instead.
    T* get() const {
        T* p = target_.lock().get();
        return p && !detail::refGone<false>(p) ? p : nullptr;
    }
    // The target also while it is being destroyed: from the destroy() call
    // until its destroyed steps at the end of the frame, where get() already
    // gives none. For what must still happen in an object's last frame (a
    // toggle hearing the frame its own animator shows as the object goes);
    // every other reader wants get(). A removed script gives none here too.
    T* getWhileDestroying() const {
        T* p = target_.lock().get();
        return p && !detail::refGone<true>(p) ? p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { target_.reset(); }

    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> target_;
};

// A Ref to something that lives in shared ownership and derives from
// std::enable_shared_from_this (objects, parts, scripts, tweens). Null, and
// a target that is not held in shared ownership, give none.
template <class T>
Ref<T> refTo(T* target) {
    if (!target) return {};
    auto base = target->weak_from_this().lock();
    if (!base) return {};
    return Ref<T>(std::shared_ptr<T>(base, target));
}

}  // namespace vostrel
