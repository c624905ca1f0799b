/*
 * Ties the room scripts' classes to the names that scene data uses: registerRoomsScripts adds each
 * class to the registry it is given, under the name a script's "kind" carries, with a line of
 * description that the authors' reference can show.
 */
#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/camera_manager.h"
#include "rooms/far_rooms_sleep.h"
#include "rooms/hourglass.h"
#include "rooms/room.h"
#include "rooms/show_hotspots_button.h"

namespace vostrel {
void registerRoomsScripts(ScriptRegistry& registry) {
    registry.add<CameraManager>("CameraManager", "moves the camera rig between rooms, keeps the movement lock and the camera record");
    registry.add<Room>("Room", "a room: where its back controls lead, which button it shows, its music volumes");
    registry.add<ShowHotspotsButton>("ShowHotspotsButton", "the HUD's eye: held, it marks every tap target of the room");
    registry.add<FarRoomsSleep>("FarRoomsSleep", "puts the rooms far from the camera to sleep: no every-frame calls, tweens standing still");
    registry.add<Hourglass>("Hourglass", "shows while the game is busy (the camera locked with the hourglass)");
}
}  // namespace vostrel
