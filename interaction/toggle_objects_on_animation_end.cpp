/*
 * Turns the end of an animation loop into a list toggle. Activation starts a routine that suspends
 * on a wait object obtained from the animator, and loopEnded() does the rest once that wait is
 * over. Deactivation looks at the same wait object to choose between finishing the toggle and
 * giving it up.
 */
#include "interaction/toggle_objects_on_animation_end.h"

#include <string>

#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rooms/camera_manager.h"

namespace vostrel {


// --- the end toggle -------------------------------------------------------------

void ToggleObjectsOnAnimationEnd::declareSettings(SettingsDecl<ToggleObjectsOnAnimationEnd>& d) {
    d.add("toDisable", &ToggleObjectsOnAnimationEnd::toDisable, "deactivated, in order, when the loop ends");
    d.add("toEnable", &ToggleObjectsOnAnimationEnd::toEnable, "then activated, in order");
    d.add("sound", &ToggleObjectsOnAnimationEnd::sound, "played after the toggle");
    d.add("blockCamera", &ToggleObjectsOnAnimationEnd::blockCamera,
          "lock the camera, with the hourglass showing, from activation until the loop ends");
}

void ToggleObjectsOnAnimationEnd::checkContent(const ToggleObjectsOnAnimationEnd& script, ContentCheck& check) {
    // An empty answer means no fault was found; otherwise the text is extended and reported.
    std::string fault = animatorNeverAdvances(script.object(), "the loop end it waits for");
    if (fault.empty()) return;
    if (script.blockCamera) fault += ", and with blockCamera the camera would stay locked for good";
    check.fault("", fault);
}

void ToggleObjectsOnAnimationEnd::created() {
    framesAnimator = refTo(object().getScript<FramesAnimator>());
}

void ToggleObjectsOnAnimationEnd::enabled() {
    if (!framesAnimator) {
        // Without an animator no loop end ever comes; the camera is not
        // locked for a wait that cannot end.
        logError("ToggleObjectsOnAnimationEnd on '" + object().path() + "' has no FramesAnimator on its object");
        return;
    }
    startRoutine(WaitForAnimEnd());
}

void ToggleObjectsOnAnimationEnd::disabled() {
    if (!waiting) return;
    // The loop end came this frame, but the routine's wait is tested only in
    // the next: the toggle is owed, not given up.
    const bool ended = waiter_ && waiter_->ended;
    // Stopped before loopEnded() is called below, so the routine cannot resume later and toggle a
    // second time.
    stopAllRoutines();
    if (ended) {
        loopEnded();
        return;
    }
    waiting = false;
    waiter_.reset();
    if (blockCamera)
        if (CameraManager* camera = CameraManager::Instance(engine())) camera->EnableMovement();
}

Routine ToggleObjectsOnAnimationEnd::WaitForAnimEnd() {
    if (blockCamera)
        if (CameraManager* camera = CameraManager::Instance(engine())) camera->DisableMovement(true);
    waiting = true;
    // Kept in a member as well as awaited, so that disabled() can read its ended flag while the
    // routine is suspended.
    waiter_ = framesAnimator->WaitForLoopEnd();
    co_await waitOn(waiter_);
    loopEnded();
}

void ToggleObjectsOnAnimationEnd::loopEnded() {
    // Cleared before the lists run, because toDisable may hold this script's own object: a
    // disabled() call brought about by the lists then finds no wait and returns at once.
    waiting = false;
    waiter_.reset();
    if (blockCamera)
        if (CameraManager* camera = CameraManager::Instance(engine())) camera->EnableMovement();
    toggleLists(toDisable, toEnable);
    SoundManager::Play(engine(), sound);
    StateSaver::ForceSave(engine());
}

}  // namespace vostrel
