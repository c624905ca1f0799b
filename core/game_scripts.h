#pragma once
namespace vostrel {
class ScriptRegistry;
// Registers every script kind of the game for scene data.
void registerGameScripts(ScriptRegistry& registry);

// One per subsystem, each in its own folder.
void registerCoreScripts(ScriptRegistry& registry);         // core/: managers, saving, analytics
void registerMenuScripts(ScriptRegistry& registry);         // core/: boot, consent, menus
void registerRoomsScripts(ScriptRegistry& registry);        // rooms/
void registerInteractionScripts(ScriptRegistry& registry);  // interaction/
void registerAnimationScripts(ScriptRegistry& registry);    // interaction/: frame animation, animation toggles
void registerHintsScripts(ScriptRegistry& registry);        // hints/
void registerMinigamesScripts(ScriptRegistry& registry);    // minigames/
void registerEndingScripts(ScriptRegistry& registry);       // ending/: ending, sharing, outreach buttons
void registerPresentationScripts(ScriptRegistry& registry); // presentation/: screen fit, pointer, intro
void registerAmbientScripts(ScriptRegistry& registry);      // presentation/: ambient motions
}  // namespace vostrel
