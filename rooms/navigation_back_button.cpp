/*
 * Shows or hides the back button every frame and turns a tap into a move. In the hint room the tap
 * goes through the installed passage; elsewhere it follows the current room's return target.
 */
#include "rooms/navigation_back_button.h"

#include "core/state_saver.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/hint_room_passage.h"
#include "rooms/room.h"

namespace vostrel {

void BackButton::declareSettings(SettingsDecl<BackButton>& d) {
    d.add("hintsRoom", &BackButton::hintsRoom, "the hint room's Room: from there the button returns through the hint system");
    d.add("selfEnabled", &BackButton::selfEnabled, "the current room offers the back button (set by rooms and puzzles)");
}

void showNavigationButton(SceneObject& button, bool visible) {
    if (Sprite* picture = button.sprite()) picture->visible = visible;
    if (ClickArea* area = button.clickArea()) area->enabled = visible;
}

// True means that a target exists, not that the camera set off: a locked camera drops the request
// and the answer is still true.
bool moveToReturnTarget(CameraManager& camera) {
    Room* current = camera.ActiveRoom();
    SceneObject* back = current ? current->ReturnTo.get() : nullptr;
    if (!back) return false;
    if (current->Instant)
        camera.MoveToRoomImmediately(back);
    else
        camera.MoveToRoom(back);
    return true;
}

// A glide clears the hourglass flag, so the button stays visible while the rig is moving.
bool BackButton::IsVisible() const {
    const CameraManager* camera = CameraManager::Instance(engine());
    return selfEnabled && !(camera && camera->IsHourglassShowing());
}

void BackButton::everyFrame() { showNavigationButton(object(), IsVisible()); }

void BackButton::clicked() {
    CameraManager* camera = CameraManager::Instance(engine());
    if (!camera) return;
    Room* current = camera->ActiveRoom();
    if (hintsRoom == current) {
        // Leaving the hint room goes back to where the player came from,
        // whatever the hint room's own return target says.
        if (auto& leave = hintRoomPassage(engine()).Return) leave();
        return;
    }
    // For a glide this request comes at the start; the camera makes another when it arrives.
    if (moveToReturnTarget(*camera)) StateSaver::ForceSave(engine());
}

}  // namespace vostrel
