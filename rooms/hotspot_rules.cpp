/*
 * Answers whether hotspot marks may show, which objects count as ways out, and reports each use to
 * analytics. The answers are read afresh from the camera manager and the store, so a changed lock
 * or setting counts at the next question.
 */
#include "rooms/hotspot_rules.h"

#include <memory>

#include "core/analytics.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"

namespace vostrel {

bool GameHotspotRules::SettingOn(Engine& engine) {
    return engine.store().getInt(SettingKey, 1) != 0;
}

bool GameHotspotRules::marksAllowed(Engine& engine) const {
    const CameraManager* camera = CameraManager::Instance(engine);
    return camera && camera->IsMovementEnabled() && SettingOn(engine);
}

bool GameHotspotRules::leadsAway(const SceneObject& object) const {
    return object.getScript<MoveToRoomOnClick>() || object.getScript<BackButton>();
}

void GameHotspotRules::used(Engine& engine) {
    const CameraManager* camera = CameraManager::Instance(engine);
    Analytics::SendEvent(engine, "Game:ShowHotspots", "Room", camera ? camera->CurrentRoomName() : std::string("Start"));
}

void installHotspotRules(Engine& engine) {
    // Rules already in the run state stay, so a later camera manager's call changes nothing.
    if (engine.runState().get<HotspotRules>()) return;
    engine.runState().set<HotspotRules>(std::make_shared<GameHotspotRules>());
}

}  // namespace vostrel
