/*
 * Handles a tap on a door in a fixed order: check the selected item, send the camera, toggle
 * objects, then sound, event and save. The camera's answer is not awaited, so the later steps run
 * while a glide is still under way.
 */
#include "rooms/navigation_move_to_room_on_click.h"

#include "core/analytics.h"
#include "core/click_toggles.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void MoveToRoomOnClick::declareSettings(SettingsDecl<MoveToRoomOnClick>& d) {
    d.add("targetRoom", &MoveToRoomOnClick::targetRoom, Need::Required, "the room to go to");
    d.add("instant", &MoveToRoomOnClick::instant, "jump instead of gliding");
    d.add("withItem", &MoveToRoomOnClick::withItem, "the item that must be selected; none: no item may be selected");
    d.add("toDisable", &MoveToRoomOnClick::toDisable, "objects switched off by the tap, first");
    d.add("toEnable", &MoveToRoomOnClick::toEnable, "objects switched on by the tap, after toDisable");
    d.add("sound", &MoveToRoomOnClick::sound, "played on the tap");
    d.add("sendEvent", &MoveToRoomOnClick::sendEvent, "kept for the data only: the click event is always sent");
}

TapAnswer MoveToRoomOnClick::answerToTap() const { return itemGuardAnswer(engine(), withItem, true); }

void MoveToRoomOnClick::clicked() {
    // A tap with the wrong selection ends here, before any toggle, sound, event or save.
    if (!selectionMatches(engine(), withItem)) return;
    CameraManager* camera = CameraManager::Instance(engine());
    SceneObject* target = targetRoom.get();
    if (!target) {
        logError("door '" + StateSaver::GetObjectName(object()) +
                 "': setting 'targetRoom' names no existing object; the camera stays");
    } else if (camera) {
        // At speed 100 a glide of 200 units takes 2 seconds; a second tap within them does not
        // change the destination.
        if (instant)
            camera->MoveToRoomImmediately(target);
        else
            camera->MoveToRoom(target);
    }
    // An empty list entry is skipped like in any other toggle.
    toggleLists(toDisable, toEnable);
    SoundManager::Play(engine(), sound);
    SendEvent();
    // A jump has already requested a save before the toggles ran. This request follows them, and
    // is also made when the move was dropped.
    StateSaver::ForceSave(engine());
}

void MoveToRoomOnClick::SendEvent() {
    Analytics::SendEvent(engine(), clickEventName(object(), withItem));
}

}  // namespace vostrel
