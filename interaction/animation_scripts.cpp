/*
 * Puts four scripts, the frame animator and three that toggle objects by its progress or by a
 * tint, into the registry passed in, each as a class with a name and a one-line description.
 */
#include "core/game_scripts.h"
#include "interaction/frames_animator.h"
#include "interaction/toggle_objects_on_animation_end.h"
#include "interaction/toggle_objects_on_animation_frame.h"
#include "interaction/toggle_objects_on_color_change.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerAnimationScripts(ScriptRegistry& registry) {
    registry.add<FramesAnimator>("FramesAnimator",
                                 "shows the frames of an animation on its object's sprite, looping or once");
    // A oneTime play ends a loop too: PlayAnimation calls DoLoopEnded before it returns.
    registry.add<ToggleObjectsOnAnimationEnd>(
        "ToggleObjectsOnAnimationEnd",
        "toggles two lists of objects when the animation on its object next ends a loop after activation");
    registry.add<ToggleObjectsOnAnimationFrame>(
        "ToggleObjectsOnAnimationFrame", "toggles two lists of objects whenever the animation on its object shows a frame");
    registry.add<ToggleObjectsOnColorChange>(
        "ToggleObjectsOnColorChange",
        "tints its object's sprite at activation and toggles two lists when the tint completes, or tints back and forth");
}
}  // namespace vostrel
