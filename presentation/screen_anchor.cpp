/*
 * Holds an object at a fixed offset from a screen corner. created() turns the corner's name into
 * two flags; each frame afterEveryFrame() picks the corner's pixel from them, takes it to world
 * space and then into the parent's units. With an unknown corner, no parent or no main camera, the
 * object is not moved.
 */
#include "presentation/screen_anchor.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/safe_area.h"

namespace vostrel {
namespace {

// Both flags are false for TopLeft and for an unknown name alike, so only the result tells the two
// apart.
bool cornerNamed(const std::string& name, bool& right, bool& bottom) {
    right = name == "TopRight" || name == "BottomRight";
    bottom = name == "BottomLeft" || name == "BottomRight";
    return right || bottom || name == "TopLeft";
}

}  // namespace

void ScreenAnchor::checkContent(const ScreenAnchor& script, ContentCheck& check) {
    bool right = false, bottom = false;
    if (!cornerNamed(script.corner, right, bottom))
        check.fault("corner", "is \"" + script.corner + "\"; it must be TopLeft, TopRight, BottomLeft or BottomRight");
    if (!script.object().parent()) check.fault("", "the object has no parent to measure the offset in");
}

void ScreenAnchor::created() {
    known_ = cornerNamed(corner, right_, bottom_);
    if (!known_)
        logError("ScreenAnchor on '" + object().name() + "': setting corner: \"" + corner +
                 "\" is no corner (TopLeft, TopRight, BottomLeft, BottomRight); the object stays where it is");
}

void ScreenAnchor::afterEveryFrame() {
    SceneObject* parent = object().parent();
    Engine& e = engine();
    Camera* camera = e.mainCamera();
    if (!known_ || !parent || !camera) return;
    const Screen s = e.screen();
    SafeArea edges;
    if (const SafeArea* given = e.services().get<SafeArea>()) edges = *given;
    // Pixels count from the top left with y downward: on a screen 1920 wide with 60 covered at the
    // right, x is 1860.
    const Vec2 pixel{right_ ? float(s.width) - edges.right : edges.left,
                     bottom_ ? float(s.height) - edges.bottom : edges.top};
    const Vec3 corner = e.screenToWorld(pixel);
    // A UI layer is placed on the camera at the end of the frame, at the
    // scale the engine gives it for this screen; anything else is where it is.
    Vec3 origin = parent->position();
    Vec3 scale = parent->worldScale();
    if (const UiLayer* layer = parent->uiLayer()) {
        origin = camera->object().position();
        const float u = e.uiUnitsPerPixel(*layer);
        scale = {u, u, 1};
    }
    // A parent squeezed to nothing would mean dividing by zero below.
    if (scale.x == 0 || scale.y == 0) return;
    const Vec3 local = object().localPosition();
    // A corner 8 world units right of the origin, at scale 2 and offset 1, gives a local x of 8 /
    // 2 + 1 = 5.
    object().setLocalPosition({(corner.x - origin.x) / scale.x + offset.x, (corner.y - origin.y) / scale.y + offset.y,
                               local.z});
}

}  // namespace vostrel
