/*
 * Fills one registry by running each subsystem's registration in turn, core first; a script kind
 * added inside one of them needs no change here.
 */
#include "core/game_scripts.h"

namespace vostrel {
void registerGameScripts(ScriptRegistry& registry) {
    registerCoreScripts(registry);
    registerMenuScripts(registry);
    registerRoomsScripts(registry);
    registerInteractionScripts(registry);
    registerAnimationScripts(registry);
    registerHintsScripts(registry);
    registerMinigamesScripts(registry);
    registerEndingScripts(registry);
    registerPresentationScripts(registry);
    registerAmbientScripts(registry);
}
}  // namespace vostrel
