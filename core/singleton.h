#pragma once
// The base of the one-per-scene managers (CameraManager, Items, HintsSystem,
// HintButton, BackButton, ReturnToMenu, NoAir). Other scripts reach a manager
// through its kind's Instance.
//
// A manager registers when its script is created; managers are created before
// every other script of a scene's load, and before the state restorer, so
// they are reachable even when the restore deactivates their objects. The
// first one of a kind wins: a second one removes its own script (its object
// stays) and takes no part in the game. The registration is never cleared; a
// manager whose object has been destroyed counts as none, so the managers of
// the next scene simply take its place.
//
// The instance lives in the engine's run state, never in a process-wide
// static: a new engine (a restarted run) starts with no managers.
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace vostrel {

template <class T>
class Singleton : public ObjectScript {
public:
    // The registered manager of kind T, or null when none is registered, it
    // was removed, or its object has been destroyed.
    static T* Instance(Engine& engine) {
        T* t = LastRegistered(engine);
        if (!t || t->object().isDestroyed()) return nullptr;
        return t;
    }

    // The registered manager while it still exists, even when its object is
    // already queued for destruction because its scene is being left. Only
    // for the work that runs as a scene goes away (the last save).
    static T* LastRegistered(Engine& engine) {
        Slot* slot = engine.runState().get<Slot>();
        if (!slot) return nullptr;
        // Past the Ref's own test on purpose: it already counts an object
        // queued for destruction as none.
        T* t = slot->instance.weak().lock().get();
        if (!t || t->isRemoved()) return nullptr;
        return t;
    }

    ScriptPriority priority() const override { return ScriptPriority::Manager; }

    // Registration. Kinds put their own creation work into AfterAwake, which
    // runs only for the manager that became the instance.
    void created() final {
        Engine& e = engine();
        T* current = Instance(e);
        if (current && current != static_cast<T*>(this)) {
            logWarning("a second " + describe() + " on '" + object().name() +
                       "' is ignored; the one on '" + current->object().name() +
                       "' is the manager of this scene");
            object().removeScript(*this);
            return;
        }
        auto self = std::static_pointer_cast<T>(shared_from_this());
        e.runState().getOrCreate<Slot>().instance = Ref<T>(self);
        AfterAwake();
    }

protected:
    // After registration; does nothing unless a kind needs it.
    virtual void AfterAwake() {}

private:
    struct Slot {
        Ref<T> instance;
    };
    std::string describe() const {
        return kindName().empty() ? std::string("manager of this kind") : kindName();
    }
};

}  // namespace vostrel
