/*
 * Ties the script names SoundManager and StateSaver to their classes, each with a one-line
 * description; registerGameScripts runs this before the other subsystems.
 */
#include "core/game_scripts.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerCoreScripts(ScriptRegistry& registry) {
    registry.add<SoundManager>("SoundManager", "plays every sound effect of the scene, one over another");
    registry.add<StateSaver>("StateSaver", "restores each object's saved active flag at the start and saves them when asked and every 3 s");
}
}  // namespace vostrel
