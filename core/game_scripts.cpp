#include "core/game_scripts.h"

namespace vostrel {
void registerGameScripts(ScriptRegistry& registry) {
    registerCoreScripts(registry);
    registerMenuScripts(registry);
    registerRoomsScripts(registry);
    registerInteractionScripts(registry);
    registerEndingScripts(registry);
}
}  // namespace vostrel
