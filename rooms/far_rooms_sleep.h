#pragma once
// Puts the rooms far from the camera to sleep: their scripts' every-frame
// calls are not made and their tweens stand still (SceneObject::setAsleep),
// so a world of many rooms costs what the screen shows. A room wakes, with
// its motion where it stood, as the camera comes near: within `Distance`
// views of the camera's centre on each axis (1.5: the rooms beside the one
// shown stay awake, so a glide meets them moving), or as the room the rig
// glides to. Rooms in `KeepAwake` never sleep (a room whose scripts must
// run while the player is elsewhere).
//
// Sits on the camera's rig, beside CameraManager. Without it every room
// stays awake, as ever.
#include <vector>

#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class FarRoomsSleep : public ObjectScript {
public:
    float Distance = 1.5f;
    std::vector<Ref<SceneObject>> KeepAwake;

    static void declareSettings(SettingsDecl<FarRoomsSleep>& d) {
        d.add("Distance", &FarRoomsSleep::Distance,
              "how far a room's centre may lie from the camera's, in views on each axis, and stay awake; above 0");
        d.add("KeepAwake", &FarRoomsSleep::KeepAwake, "rooms that never sleep");
    }
    static void checkContent(const FarRoomsSleep& sleep, ContentCheck& check);

    void firstFrame() override;
    void afterEveryFrame() override;
    // Every room wakes when the script stops.
    void disabled() override;

private:
    void wakeAll();
    std::vector<Ref<SceneObject>> rooms_;
};

}  // namespace vostrel
