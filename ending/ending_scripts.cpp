#include "core/game_scripts.h"
#include "ending/outreach_buttons.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerEndingScripts(ScriptRegistry& registry) {
    registry.add<RateUsBtn>("RateUsBtn");
    registry.add<FollowOnFacebook>("FollowOnFacebook");
    registry.add<FollowOnTwitterButton>("FollowOnTwitterButton");
    registry.add<StayInTouchButton>("StayInTouchButton");
    registry.add<GetNotifications>("GetNotifications");
    registry.add<GoToLoveScene>("GoToLoveScene");
}
}  // namespace vostrel
