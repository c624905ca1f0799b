/*
 * Enters the menu's scripts in the registry, each as a type with a name and a short description.
 */
#include "core/game_scripts.h"
#include "core/menu_boot.h"
#include "core/menu_buttons.h"
#include "core/menu_edition.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
// The name is a string given apart from the type, so renaming a class leaves its registered name
// as it was, while editing the string changes it.
void registerMenuScripts(ScriptRegistry& registry) {
    registry.add<PrivacyPolicy>("PrivacyPolicy", "asks once for consent to the terms and the privacy policy, then loads the logo scene");
    registry.add<Startup>("Startup", "the boot: keeps the screen awake, sets the frame rate, starts analytics and push, loads the menu");
    registry.add<Logo>("Logo", "holds the logo scene's picture; no behaviour of its own");
    registry.add<StartBtn>("StartBtn", "starts or continues the game: fades to black and the music out, loads the game");
    registry.add<ResetBtn>("ResetBtn", "erases the saved game after a second, confirming tap; hidden when there is none");
    registry.add<ExitBtn>(
        "ExitBtn", "ends the application; where it cannot end itself (a web page) the button leaves the menu");
    registry.add<IfNotSteam>("IfNotSteam", "on editions other than the desktop store's: switches ToActivate on, and itself off");
    // Registered although its class overrides nothing, so the registry knows this name as well.
    registry.add<IfSteam>("IfSteam", "on the desktop store's edition: switches ToActivate on, and itself off");
}
}  // namespace vostrel
