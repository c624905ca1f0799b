#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/camera_manager.h"
#include "rooms/hourglass.h"
#include "rooms/room.h"

namespace vostrel {
void registerRoomsScripts(ScriptRegistry& registry) {
    registry.add<CameraManager>("CameraManager");
    registry.add<Room>("Room");
    registry.add<Hourglass>("Hourglass");
}
}  // namespace vostrel
