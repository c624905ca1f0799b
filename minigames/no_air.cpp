#include "minigames/no_air.h"

#include <cmath>

#include "core/sound_manager.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void NoAir::declareSettings(SettingsDecl<NoAir>& d) {
    d.add("underWaterHeart", &NoAir::underWaterHeart, Need::Required,
          "while it is active when the air runs out, the player may stay");
    d.add("airTime", &NoAir::airTime, "seconds under water before the air runs out");
    d.add("returnTo", &NoAir::returnTo, Need::Required, "the room the camera glides back to");
    d.add("_outOfWaterSound", &NoAir::_outOfWaterSound, "played when the player is taken back");
}

void NoAir::checkContent(const NoAir& limit, ContentCheck& check) {
    if (!(limit.airTime >= 0) || !std::isfinite(limit.airTime))
        check.fault("airTime", "must be a number of seconds, 0 or more");
}

void NoAir::enabled() {
    // A new dive starts a new count, whatever the last one was doing.
    stopAllRoutines();
    startRoutine(AirCheck());
}

Routine NoAir::AirCheck() {
    co_await seconds(airTime);
    if (underWaterHeart && underWaterHeart->activeSelf()) co_return;
    SoundManager::Play(engine(), _outOfWaterSound);
    // Ignored while the camera is locked; the limit goes away all the same.
    if (CameraManager* camera = CameraManager::Instance(engine())) camera->MoveToRoom(returnTo);
    object().setActive(false);
}

}  // namespace vostrel
