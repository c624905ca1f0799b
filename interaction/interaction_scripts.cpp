#include "core/game_scripts.h"
#include "interaction/item.h"
#include "interaction/items.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/navigation_return_to_menu.h"

namespace vostrel {
void registerInteractionScripts(ScriptRegistry& registry) {
    registry.add<Items>("Items");
    registry.add<Item>("Item");
    registry.add<ToggleObjectsOnClick>("ToggleObjectsOnClick");
    // The room navigation controls: they sit on the same clicks, selection and
    // saving as the toggles.
    registry.add<MoveToRoomOnClick>("MoveToRoomOnClick");
    registry.add<BackButton>("BackButton");
    registry.add<ReturnToMenu>("ReturnToMenu");
    registry.add<BackButtonToMenu>("BackButtonToMenu");
}
}  // namespace vostrel
