/*
 * Passes a script's flag changes and routines to the engine through its object; without an object
 * only the flag is kept.
 */
#include "platform/object_script.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace vostrel {

// `target` must not be null; a script on no object counts as gone only once removed.
bool refTargetGone(const ObjectScript* target) {
    return target->isRemoved() || (target->object_ && target->object_->isDestroyed());
}

bool refTargetGoneForGood(const ObjectScript* target) {
    return target->isRemoved() || (target->object_ && target->object_->destroyCompleted());
}

Engine& ObjectScript::engine() const { return object_->engine(); }

void ObjectScript::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the engine is told, so isActiveAndEnabled already gives the new answer there.
    enabled_ = enabled;
    if (object_) object_->engine().scriptEnabledChanged(*this);
}

bool ObjectScript::isActiveAndEnabled() const {
    return object_ && !removed_ && enabled_ && object_->activeInHierarchy();
}

void ObjectScript::startRoutine(Routine routine) {
    if (!object_) {
        logError("a routine was started on a script that is not on any object; it does not run");
        return;
    }
    object_->engine().startRoutine(*this, std::move(routine));
}

// Without an object there is nothing to stop, since startRoutine refuses such a script.
void ObjectScript::stopAllRoutines() {
    if (object_) object_->engine().stopRoutines(*this);
}

}  // namespace vostrel
