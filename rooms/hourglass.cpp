/*
 * Matches its object's sprite to the camera manager's hourglass state, asked for anew every frame;
 * with no camera manager the sprite is hidden, and with no sprite nothing happens.
 */
#include "rooms/hourglass.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void Hourglass::created() {
    sprite_ = refTo(object().sprite());
    if (!sprite_) logError("Hourglass on '" + object().name() + "': the object has no sprite to show");
}

void Hourglass::everyFrame() {
    Sprite* sprite = sprite_.get();
    if (!sprite) return;
    const CameraManager* camera = CameraManager::Instance(engine());
    sprite->visible = camera && camera->IsHourglassShowing();
}

}  // namespace vostrel
