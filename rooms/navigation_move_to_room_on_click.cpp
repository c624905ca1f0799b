#include "rooms/navigation_move_to_room_on_click.h"

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void MoveToRoomOnClick::declareSettings(SettingsDecl<MoveToRoomOnClick>& d) {
    d.add("targetRoom", &MoveToRoomOnClick::targetRoom, Need::Required);
    d.add("instant", &MoveToRoomOnClick::instant);
    d.add("withItem", &MoveToRoomOnClick::withItem);
    d.add("toDisable", &MoveToRoomOnClick::toDisable);
    d.add("toEnable", &MoveToRoomOnClick::toEnable);
    d.add("sound", &MoveToRoomOnClick::sound);
    d.add("sendEvent", &MoveToRoomOnClick::sendEvent);
}

void MoveToRoomOnClick::clicked() {
    if (!selectionMatches(engine(), withItem)) return;
    CameraManager* camera = CameraManager::Instance(engine());
    SceneObject* target = targetRoom.get();
    if (!target) {
        logError("door '" + StateSaver::GetObjectName(object()) +
                 "': setting 'targetRoom' names no existing object; the camera stays");
    } else if (camera) {
        if (instant)
            camera->MoveToRoomImmediately(target);
        else
            camera->MoveToRoom(target);
    }
    // An empty list entry is skipped like in any other toggle.
    toggleLists(toDisable, toEnable);
    SoundManager::Play(engine(), sound);
    SendEvent();
    StateSaver::ForceSave(engine());
}

void MoveToRoomOnClick::SendEvent() {
    Analytics::SendEvent(engine(), clickEventName(object(), withItem));
}

}  // namespace vostrel
