#include "presentation/pointer_scripts.h"

#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/scene_object.h"

namespace vostrel {

void CursorManager::firstFrame() {
    if (engine().config().mobile) return;
    if (!cursorTexture) return;
    if (autoCenterHotSpot) hotSpotAuto = {float(cursorTexture->width) * 0.5f, float(cursorTexture->height) * 0.5f};
    engine().services().set(std::make_shared<PointerPicture>(PointerPicture{cursorTexture, hotSpot()}));
}

void MouseManager::checkContent(const MouseManager& script, ContentCheck& check) {
    if (script.tapWave.empty())
        check.fault("tapWave", "names no template");
    else if (!check.hasTemplate(script.tapWave))
        check.fault("tapWave", "there is no template \"" + script.tapWave + "\" in resources/");
}

void MouseManager::everyFrame() {
    Engine& e = engine();
    if (!e.input().pointerPressed) return;
    Camera* camera = _camera.get();
    Camera* main = e.mainCamera();
    if (!camera || !main) return;
    Vec3 at = e.screenToWorld(e.input().pointerPosition);
    at.z = main->object().position().z + kDepth;
    // Built straight under the camera's object at that world point, which is
    // what a copy made in place and then handed over would end as.
    SceneObject* wave = e.instantiate(tapWave, at, &camera->object());
    if (!wave) {
        logError("MouseManager on object '" + object().name() + "': setting tapWave: no wave from template '" + tapWave + "'");
        return;
    }
    // The wave answers the player's tap; a captured picture shows the game alone.
    wave->setPointerFeedback(true);
}

}  // namespace vostrel
