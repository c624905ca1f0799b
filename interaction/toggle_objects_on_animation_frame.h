#pragma once
// A toggle that follows the frame animation on its own object instead of a
// tap: whenever the animation shows a given frame (the moment a flame
// catches) it runs the list toggle of the click toggles, plays a sound and
// asks for a save.
#include <vector>

#include "interaction/frames_animator.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// Fires every time the animator shows frameDisplayed: once per loop of a
// looping animation, and at each start of a play that begins on that frame
// (twice in a row on the first activation). It listens from its creation
// for as long as the animator lives, whether or not it is enabled.
class ToggleObjectsOnAnimationFrame : public ObjectScript {
public:
    int frameDisplayed = 0;
    std::vector<Ref<SceneObject>> toDisable;
    std::vector<Ref<SceneObject>> toEnable;
    SoundClip sound;

    static void declareSettings(SettingsDecl<ToggleObjectsOnAnimationFrame>& d);
    // The object carries a FramesAnimator that shows frames, frameDisplayed
    // among them.
    static void checkContent(const ToggleObjectsOnAnimationFrame& script, ContentCheck& check);

    void created() override;

private:
    void onFrameDisplayed(int frame);

    Ref<FramesAnimator> framesAnimator;
};

}  // namespace vostrel
