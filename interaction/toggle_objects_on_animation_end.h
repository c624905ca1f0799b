#pragma once
// A toggle that follows the frame animation on its own object instead of a
// tap: when the animation ends a loop (a lid has finished opening) it runs
// the list toggle of the click toggles, plays a sound and asks for a save.
#include <memory>
#include <vector>

#include "interaction/frames_animator.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// Each activation waits for the animator's next loop end. With blockCamera
// the camera is locked, with the hourglass showing, from the activation until
// that loop end. Deactivated while it waits, it gives up the wait (no toggle,
// no sound) and releases its lock; but when the loop end has already come
// and only its routine has not yet resumed (an animation that destroys its
// object at its end takes the object away in that same frame), the toggle is
// made there and then.
class ToggleObjectsOnAnimationEnd : public ObjectScript {
public:
    std::vector<Ref<SceneObject>> toDisable;
    std::vector<Ref<SceneObject>> toEnable;
    SoundClip sound;
    bool blockCamera = false;

    static void declareSettings(SettingsDecl<ToggleObjectsOnAnimationEnd>& d);
    // The object carries a FramesAnimator whose animation ends a loop.
    static void checkContent(const ToggleObjectsOnAnimationEnd& script, ContentCheck& check);

    bool isWaiting() const { return waiting; }

    void created() override;
    void enabled() override;
    void disabled() override;

private:
    Routine WaitForAnimEnd();
    // The toggle after the loop end: release, lists, sound, save.
    void loopEnded();

    Ref<FramesAnimator> framesAnimator;
    bool waiting = false;
    std::shared_ptr<WaitForLoopEndYield> waiter_;
};

}  // namespace vostrel
