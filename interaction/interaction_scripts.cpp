/*
 * Enters the scripts of the inventory bar, the tap reactions and the room navigation into the
 * registry passed in, each under a name spelled like its class and with a line saying what it
 * does.
 */
#include "core/game_scripts.h"
#include "interaction/item.h"
#include "interaction/items.h"
#include "interaction/refuse_on_click.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/navigation_return_to_menu.h"

namespace vostrel {
void registerInteractionScripts(ScriptRegistry& registry) {
    // The bar and its items depend on each other: Items looks for an Item script on its children
    // to word captions and time the new-item effect, while an Item searches its parents for Items
    // before its picture flies in.
    registry.add<Items>("Items", "the inventory bar: lays items out, selects, deselects and combines them");
    registry.add<Item>("Item", "an item of the bar: flies in when it becomes active, combines with its partner");
    registry.add<ToggleObjectsOnClick>("ToggleObjectsOnClick",
                                       "a tap switches objects off and on, with item and condition guards");
    registry.add<RefuseOnClick>("RefuseOnClick",
                                "says no to a tap that does nothing: a shake (or the item's wobble) and a sound");
    // The room navigation controls: they sit on the same clicks, selection and
    // saving as the toggles.
    registry.add<MoveToRoomOnClick>("MoveToRoomOnClick", "a door or passage: a tap moves the camera to another room");
    registry.add<BackButton>("BackButton", "leads back from the current room (and out of the hint room)");
    registry.add<ReturnToMenu>("ReturnToMenu", "the menu button: saves and loads the menu; also answers the back key");
    registry.add<BackButtonToMenu>("BackButtonToMenu", "a tap or the back key loads the menu (the extra scene's way back)");
}
}  // namespace vostrel
