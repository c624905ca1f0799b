#pragma once
// A toggle that waits for a tint: each activation tints its object's sprite
// to a colour and, when the tint is complete, plays a sound and runs the list
// toggle of the click toggles (a lamp warms up, then the door unlocks). In
// loop mode it tints back and forth for as long as it is active instead, and
// never toggles anything.
//
// A single tint with blockCamera locks the camera, with the hourglass
// showing, until it completes. Deactivated before then, the tint stops where
// it is, nothing is toggled, and the lock is released: the same as the end
// toggle does, so the player is never left with a camera locked for good.
// Every deactivation puts the sprite back to the colour it had when activated.
#include <vector>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace vostrel {

class ToggleObjectsOnColorChange : public ObjectScript {
public:
    Color _toColor{1, 1, 1, 1};
    float _timeToChange = 1.5f;  // seconds per tint
    Ease _ease = Ease::OutSine;
    SoundClip _soundAtStart;     // each activation
    SoundClip _soundAtEnd;       // when a single tint completes
    std::vector<Ref<SceneObject>> toDisable;
    std::vector<Ref<SceneObject>> toEnable;
    bool _isLoop = false;
    bool blockCamera = false;

    static void declareSettings(SettingsDecl<ToggleObjectsOnColorChange>& d);
    // The object has a sprite to tint.
    static void checkContent(const ToggleObjectsOnColorChange& script, ContentCheck& check);

    // The sprite's colour at the last activation.
    Color originalColor() const { return _originalColor; }
    // A single blocking tint is running and holds the camera lock.
    bool holdsCameraLock() const { return lockHeld_; }

    void enabled() override;
    void disabled() override;

private:
    Routine LoopColorChangeRoutine();
    Tween& tintTo(Color target);
    void tintCompleted();
    void releaseLock();

    Ref<Sprite> sprite_;
    Color _originalColor;
    bool lockHeld_ = false;
};

}  // namespace vostrel
