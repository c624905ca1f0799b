#include "core/game_scripts.h"
#include "interaction/frames_animator.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerAnimationScripts(ScriptRegistry& registry) {
    registry.add<FramesAnimator>("FramesAnimator",
                                 "shows the frames of an animation on its object's sprite, looping or once");
}
}  // namespace vostrel
