#include "core/game_scripts.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerCoreScripts(ScriptRegistry& registry) {
    registry.add<SoundManager>("SoundManager");
    registry.add<StateSaver>("StateSaver");
}
}  // namespace vostrel
