/*
 * Tints a sprite on activation, then either toggles lists when the tint completes or keeps tinting
 * back and forth. enabled() records the starting colour and picks the branch; disabled() stops
 * whatever runs and restores that colour. Completion and deactivation both ask for the camera lock
 * to be released, and lockHeld_ makes sure it is given back once.
 */
#include "interaction/toggle_objects_on_color_change.h"

#include "core/sound_manager.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void ToggleObjectsOnColorChange::declareSettings(SettingsDecl<ToggleObjectsOnColorChange>& d) {
    d.add("_toColor", &ToggleObjectsOnColorChange::_toColor, "the colour to tint the sprite to; white when not given");
    d.add("_timeToChange", &ToggleObjectsOnColorChange::_timeToChange, "seconds per tint; 1.5 when not given");
    d.add("_ease", &ToggleObjectsOnColorChange::_ease, "ease of every tint; OutSine when not given");
    d.add("_soundAtStart", &ToggleObjectsOnColorChange::_soundAtStart, "played at each activation");
    d.add("_soundAtEnd", &ToggleObjectsOnColorChange::_soundAtEnd, "played when a single tint completes");
    d.add("toDisable", &ToggleObjectsOnColorChange::toDisable, "deactivated, in order, when a single tint completes");
    d.add("toEnable", &ToggleObjectsOnColorChange::toEnable, "then activated, in order");
    d.add("_isLoop", &ToggleObjectsOnColorChange::_isLoop,
          "tint to the colour and back for as long as active, toggling nothing");
    d.add("blockCamera", &ToggleObjectsOnColorChange::blockCamera,
          "lock the camera, with the hourglass showing, during a single tint");
}

void ToggleObjectsOnColorChange::checkContent(const ToggleObjectsOnColorChange& script, ContentCheck& check) {
    if (!script.object().sprite()) check.fault("", "its object has no sprite to tint");
}

void ToggleObjectsOnColorChange::enabled() {
    Sprite* sprite = object().sprite();
    sprite_ = refTo(sprite);
    if (!sprite) {
        logError("ToggleObjectsOnColorChange on '" + object().path() + "' has no sprite on its object");
        return;
    }
    _originalColor = sprite->color;
    // A tween still running on the sprite would write its colour in competition with the new tint.
    engine().tweens().kill(TweenTarget::of(*sprite).key);
    SoundManager::Play(engine(), _soundAtStart);
    // The loop branches off before the lock is taken, since it has no completion that would
    // release it.
    if (_isLoop) {
        startRoutine(LoopColorChangeRoutine());
        return;
    }
    if (blockCamera)
        if (CameraManager* camera = CameraManager::Instance(engine())) {
            camera->DisableMovement(true);
            // Set only when a camera manager was there to lock, so releaseLock() never enables
            // movement that this script did not disable.
            lockHeld_ = true;
        }
    const Ref<ToggleObjectsOnColorChange> self = refTo(this);
    tintTo(_toColor).onComplete([self] {
        if (ToggleObjectsOnColorChange* toggle = self.get()) toggle->tintCompleted();
    });
}

void ToggleObjectsOnColorChange::disabled() {
    stopAllRoutines();
    // A tint cut short releases the lock it took.
    releaseLock();
    if (Sprite* sprite = sprite_.get()) {
        // Killed before the colour is written back; a tween left running would overwrite the
        // restored colour.
        engine().tweens().kill(TweenTarget::of(*sprite).key);
        sprite->color = _originalColor;
    }
}

// Dereferences sprite_ without a test, so it may be called only after enabled() has found a
// sprite.
Tween& ToggleObjectsOnColorChange::tintTo(Color target) {
    return engine().tweens().color(*sprite_, target, _timeToChange).setEase(_ease);
}

void ToggleObjectsOnColorChange::tintCompleted() {
    SoundManager::Play(engine(), _soundAtEnd);
    // Released before the lists run: if toDisable holds this object, disabled() finds no lock left
    // and only resets the sprite.
    releaseLock();
    toggleLists(toDisable, toEnable);
    // No save is asked for here: the periodic request writes the new flags.
}

void ToggleObjectsOnColorChange::releaseLock() {
    if (!lockHeld_) return;
    lockHeld_ = false;
    if (CameraManager* camera = CameraManager::Instance(engine())) camera->EnableMovement();
}

Routine ToggleObjectsOnColorChange::LoopColorChangeRoutine() {
    // The sprite outlives no step of this routine: it stops with the object.
    for (;;) {
        tintTo(_toColor);
        // Waits by time, not by the tween's completion, so both use _timeToChange: at the default
        // 1.5 a full cycle takes 3 seconds.
        co_await seconds(_timeToChange);
        tintTo(_originalColor);
        co_await seconds(_timeToChange);
    }
}

}  // namespace vostrel
