#pragma once
// The knotted rope: the player presses on one of the knot's parts and drags;
// the knot follows the pointer within 30 units of its parent's origin on
// either axis, the horizontal rope follows its vertical moves and the
// vertical rope its horizontal ones. Letting go anywhere ends the drag.
#include "platform/math.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class KnotRope : public ObjectScript {
public:
    Ref<SceneObject> horizontal;  // follows the knot's vertical movement
    Ref<SceneObject> vertical;    // follows the knot's horizontal movement

    // How far the knot may go from its parent's origin, on each axis.
    static constexpr float Reach = 30;

    static void declareSettings(SettingsDecl<KnotRope>& d);
    static void checkContent(const KnotRope& rope, ContentCheck& check);

    // Begins a drag from where the pointer is now.
    void StartDrag();
    bool IsDragging() const { return dragging; }

    void everyFrame() override;

private:
    Vec2 prevMousePos;  // the pointer's screen position at the drag's last step
    bool dragging = false;
};

// On each grab-able child of the knot: a press on it starts the knot's drag.
class KnotRopePart : public ObjectScript {
public:
    static void declareSettings(SettingsDecl<KnotRopePart>&) {}
    static void checkContent(const KnotRopePart& part, ContentCheck& check);
    void clicked() override;
};

}  // namespace vostrel
