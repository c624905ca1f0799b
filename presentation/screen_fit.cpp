/*
 * Ties objects to the main camera's view, to a moving rig and to the drawing layers. Scaling and
 * following are worked out again every frame, while the fade starts once at the first frame and
 * the layer is chosen once at creation. The scaler, the follower and the fade reach their targets
 * through a Ref and skip the work when it is empty.
 */
#include "presentation/screen_fit.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace vostrel {

void CanvasCameraScaler::checkContent(const CanvasCameraScaler& script, ContentCheck& check) {
    if (!script.object().uiLayer()) check.fault("", "the object carries no UI layer to scale");
}

void CanvasCameraScaler::firstFrame() { layer_ = refTo(object().uiLayer()); }

void CanvasCameraScaler::everyFrame() {
    UiLayer* layer = layer_.get();
    Camera* camera = engine().mainCamera();
    // The engine always draws UI layers through the main camera, so only the
    // size rule is left to set.
    if (!layer || !camera) return;
    // orthographicSize is half the view's height: a size of 40 gives a reference screen 80 units
    // tall.
    const float viewHeight = 2 * camera->orthographicSize;
    if (layer->referenceScreen.y != viewHeight) layer->referenceScreen = {1, viewHeight};
    layer->matchWidthOrHeight = 1;
}

void FollowCamera::created() {
    // With the object at x = 5 and the rig at x = 2, delta.x is 3; when the rig reaches 10, the
    // object is put at 13.
    if (SceneObject* target = camera.get()) delta = object().position() - target->position();
}

void FollowCamera::afterEveryFrame() {
    if (SceneObject* target = camera.get()) object().setPosition(target->position() + delta);
}

void RoomLighter::firstFrame() {
    // Not a routine: the fade runs to its end even if the room goes away.
    if (Sprite* cover = toLight.get()) engine().tweens().fade(*cover, 0, kFadeSeconds).setEase(Ease::OutQuad);
}

void SortingLayerExposer::checkContent(const SortingLayerExposer& script, ContentCheck& check) {
    if (!script.object().sprite() && !script.object().textLabel())
        check.fault("", "the object has neither a sprite nor a text label to put in a layer");
}

void SortingLayerExposer::created() {
    std::optional<int> layer = engine().layerIndex(SortingLayerName);
    if (!layer)
        logError("SortingLayerExposer on object '" + object().name() + "': setting SortingLayerName: there is no drawing layer named '" +
                 SortingLayerName + "'; the object keeps its layer");
    for (DrawOrder* draw : {object().sprite() ? &object().sprite()->draw : nullptr,
                            object().textLabel() ? &object().textLabel()->draw : nullptr}) {
        if (!draw) continue;
        // An unknown layer name leaves the layer alone, but the order below is still applied. An
        // object with both a sprite and a label gets both changed.
        if (layer) draw->layer = *layer;
        draw->order = SortingOrder;
    }
}

}  // namespace vostrel
