#pragma once
// The on-screen back button, offered by the rooms that hide the menu button:
// it returns to the current room's return target, or leaves the hint room.
// It hides, and cannot be tapped, while the camera is locked behind the
// hourglass.
#include "core/singleton.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class CameraManager;
class Room;

class BackButton : public Singleton<BackButton> {
public:
    Ref<Room> hintsRoom;
    // The current room offers the back button; rewritten by every room
    // change and by the mini-games.
    bool selfEnabled = false;

    static void declareSettings(SettingsDecl<BackButton>& d);

    void SetEnabled(bool isEnabled) { selfEnabled = isEnabled; }
    // Whether the button shows this frame.
    bool IsVisible() const;

    void everyFrame() override;
    void clicked() override;
};

// Applies a navigation button's visibility to its picture and click area.
void showNavigationButton(SceneObject& button, bool visible);
// Sends the camera to the current room's return target, jumping or gliding
// as the room says; false when there is no current room or it has no way back.
bool moveToReturnTarget(CameraManager& camera);

}  // namespace vostrel
