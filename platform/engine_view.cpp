// The view: the main camera, screen and world positions, and the UI layers
// placed on the camera.
#include "platform/engine_internal.h"

#include <algorithm>
#include <cmath>

namespace vostrel {

Engine::Impl::View Engine::Impl::view() {
    Camera* cam = engine.mainCamera();
    // Without a usable camera the view is the origin at a default camera's size, so conversions
    // still give a result.
    if (!cam) return {{}, Camera{}.orthographicSize};
    return {cam->object().position(), cam->orthographicSize};
}

// Centres each layer on the camera, keeping its own depth, and scales it so that one local unit
// covers one reference pixel.
void Engine::Impl::placeUiLayers() {
    if (uiLayers.empty()) return;
    const View v = view();
    for (const Placed& p : uiLayers) {
        SceneObject& o = *p.object;
        if (o.isDestroyed()) continue;
        const float u = engine.unitsPerReferencePixel(*o.ui_, v.halfHeight);
        o.setPosition({v.center.x, v.center.y, o.position().z});
        const Vec3 parentScale = o.parent_ ? o.parent_->worldScale() : Vec3{1, 1, 1};
        // Divides the parent's scale out: for 0.01 wanted under a parent scaled by 2, the local
        // scale is 0.005. A parent scale of zero cannot be divided out, so the wanted value is
        // used as it is.
        auto local = [](float want, float parent) { return parent != 0 ? want / parent : want; };
        o.setLocalScale({local(u, parentScale.x), local(u, parentScale.y), local(1, parentScale.z)});
    }
}
Camera* Engine::mainCamera() const {
    impl_->refreshCache();
    // The first enabled camera on an active object wins, in tree order.
    for (SceneObject* o : impl_->cameras)
        if (o->camera_->enabled && o->activeInHierarchy()) return o->camera_.get();
    return nullptr;
}

Vec3 Engine::screenToWorld(Vec2 pixel) const {
    const Impl::View v = impl_->view();
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    const float unitsPerPixel = 2 * v.halfHeight / h;
    // Screen y grows downwards and world y upwards, hence the swapped subtraction. At 1280x720
    // with a half height of 5, the top right corner (1280, 0) lies about 8.89 right of and 5 above
    // the centre.
    return {v.center.x + (pixel.x - w / 2) * unitsPerPixel, v.center.y + (h / 2 - pixel.y) * unitsPerPixel, 0};
}

Vec2 Engine::worldToScreen(Vec3 world) const {
    const Impl::View v = impl_->view();
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    // With a half height of zero every point maps to the middle of the screen.
    const float pixelsPerUnit = v.halfHeight != 0 ? h / (2 * v.halfHeight) : 0;
    return {w / 2 + (world.x - v.center.x) * pixelsPerUnit, h / 2 - (world.y - v.center.y) * pixelsPerUnit};
}

float Engine::unitsPerReferencePixel(const UiLayer& layer, float halfHeight) const {
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    // A layer's own reference counts only if both sides are positive. Where the configured one is
    // not positive either, the screen's side stands in and the ratio is 1.
    const Vec2 reference = layer.referenceScreen.x > 0 && layer.referenceScreen.y > 0
                               ? layer.referenceScreen
                               : config_.referenceScreen;
    const float rw = reference.x > 0 ? reference.x : w;
    const float rh = reference.y > 0 ? reference.y : h;
    const float m = std::clamp(layer.matchWidthOrHeight, 0.0f, 1.0f);
    // Screen pixels per reference pixel, blended in log space between
    // fitting the width and fitting the height.
    const float logScale = (1 - m) * std::log2(w / rw) + m * std::log2(h / rh);
    float screenPerReference = std::exp2(logScale);
    // Caps the scale so that the keepWhole area fits: a width of 800 on that screen allows at most
    // 1.25.
    if (layer.keepWhole.x > 0) screenPerReference = std::min(screenPerReference, w / layer.keepWhole.x);
    if (layer.keepWhole.y > 0) screenPerReference = std::min(screenPerReference, h / layer.keepWhole.y);
    return screenPerReference * 2 * halfHeight / h;
}

float Engine::uiUnitsPerPixel(const UiLayer& layer) const {
    return unitsPerReferencePixel(layer, impl_->view().halfHeight);
}

}  // namespace vostrel
