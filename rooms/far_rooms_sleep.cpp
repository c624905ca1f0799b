/*
 * Collects the scene's rooms once, then compares each with the main camera's position after every
 * frame and sets it asleep or awake. The list is filled only in firstFrame, so a room added later
 * is not managed here. Stopping the script, or having no main camera, wakes the whole list.
 */
#include "rooms/far_rooms_sleep.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"

namespace vostrel {

void FarRoomsSleep::checkContent(const FarRoomsSleep& sleep, ContentCheck& check) {
    if (!(sleep.Distance > 0) || !std::isfinite(sleep.Distance))
        check.fault("Distance", "must be greater than 0 (is " + std::to_string(sleep.Distance) +
                                    "): the room on screen would sleep");
}

void FarRoomsSleep::firstFrame() {
    rooms_.clear();
    object().scene().forEach([&](SceneObject& o) {
        if (o.getScript<Room>()) rooms_.push_back(refTo(&o));
    });
    // The first pass runs at once, so far rooms need not wait for the next afterEveryFrame to fall
    // asleep.
    afterEveryFrame();
}

void FarRoomsSleep::afterEveryFrame() {
    Engine& e = engine();
    const Camera* camera = e.mainCamera();
    if (!camera) return wakeAll();
    const Vec3 at = camera->object().position();
    const float halfHeight = camera->orthographicSize;
    const Screen screen = e.screen();
    const float aspect = screen.height > 0 ? float(screen.width) / float(screen.height) : 1.0f;
    // The view's longer side decides on both axes, so turning a phone never
    // puts the room beside to sleep.
    const float view = 2 * halfHeight * std::max(aspect, 1.0f);
    // With a half height of 50 and a 2:1 screen the view is 200 units, so a Distance of 1.5
    // reaches 300 units on each axis, the limit included.
    const float reach = Distance * view;
    const CameraManager* manager = CameraManager::Instance(e);
    const SceneObject* goingTo = manager ? manager->ActiveRoomObject() : nullptr;
    for (const Ref<SceneObject>& ref : rooms_) {
        SceneObject* room = ref.get();
        if (!room) continue;
        const Vec3 p = room->position();
        bool awake = (std::abs(p.x - at.x) <= reach && std::abs(p.y - at.y) <= reach) || room == goingTo;
        for (const Ref<SceneObject>& keep : KeepAwake) awake = awake || keep.get() == room;
        room->setAsleep(!awake);
    }
}

void FarRoomsSleep::disabled() { wakeAll(); }

void FarRoomsSleep::wakeAll() {
    for (const Ref<SceneObject>& ref : rooms_)
        if (SceneObject* room = ref.get()) room->setAsleep(false);
}

}  // namespace vostrel
