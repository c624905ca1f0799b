#include "core/game_scripts.h"
#include "core/menu_boot.h"
#include "core/menu_buttons.h"
#include "core/menu_edition.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerMenuScripts(ScriptRegistry& registry) {
    registry.add<PrivacyPolicy>("PrivacyPolicy");
    registry.add<Startup>("Startup");
    registry.add<Logo>("Logo");
    registry.add<StartBtn>("StartBtn");
    registry.add<ResetBtn>("ResetBtn");
    registry.add<ExitBtn>("ExitBtn");
    registry.add<IfNotSteam>("IfNotSteam");
    registry.add<IfSteam>("IfSteam");
}
}  // namespace vostrel
