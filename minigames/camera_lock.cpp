#include "minigames/camera_lock.h"

#include "rooms/camera_manager.h"
#include "rooms/navigation_back_button.h"

namespace vostrel {

CameraLock::CameraLock(Engine& engine, bool withBackButton)
    : engine_(&engine), withBackButton_(withBackButton) {
    if (withBackButton_)
        if (BackButton* back = BackButton::Instance(engine)) back->SetEnabled(false);
    if (CameraManager* camera = CameraManager::Instance(engine)) camera->DisableMovement(true);
}

void CameraLock::release() {
    if (!held_) return;
    held_ = false;
    // The managers may already be on their way out with the scene; the lock
    // is still let go, so the scene's last save is not held back by it.
    if (CameraManager* camera = CameraManager::LastRegistered(*engine_)) camera->EnableMovement();
    if (withBackButton_)
        if (BackButton* back = BackButton::LastRegistered(*engine_)) back->SetEnabled(true);
}

}  // namespace vostrel
