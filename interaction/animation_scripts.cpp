#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerAnimationScripts(ScriptRegistry& registry) {
    (void)registry;
}
}  // namespace vostrel
