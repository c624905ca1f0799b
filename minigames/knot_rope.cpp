/*
 * Turns pointer movement into movement of the knot and its two ropes. A press on a part reaches
 * StartDrag on the parent's KnotRope, which stores the pointer position; from then on everyFrame
 * moves the knot by the step since the last frame and hands each rope one axis of that step. The
 * content checks keep the parent and child pairing that the press depends on.
 */
#include "minigames/knot_rope.h"

#include <algorithm>

#include "platform/engine.h"

namespace vostrel {

void KnotRope::declareSettings(SettingsDecl<KnotRope>& d) {
    d.add("horizontal", &KnotRope::horizontal, Need::Required, "the horizontal rope; follows the knot up and down");
    d.add("vertical", &KnotRope::vertical, Need::Required, "the vertical rope; follows the knot left and right");
}

void KnotRope::checkContent(const KnotRope& rope, ContentCheck& check) {
    bool anyPart = false;
    for (const auto& child : rope.object().children())
        anyPart = anyPart || child->getScript<KnotRopePart>() != nullptr;
    if (!anyPart) check.fault("", "the knot has no part to grab: no child carries a KnotRopePart");
}

void KnotRope::StartDrag() {
    prevMousePos = engine().input().pointerPosition;
    dragging = true;
}

void KnotRope::everyFrame() {
    const InputState& input = engine().input();
    // Tested before the drag itself, so the frame of the release moves nothing.
    if (input.pointerReleased) {
        dragging = false;
        return;
    }
    if (!dragging) return;
    const Vec3 now = engine().screenToWorld(input.pointerPosition);
    // Both screen points are converted in the same frame, so a resting pointer gives a zero step.
    const Vec3 before = engine().screenToWorld(prevMousePos);
    const Vec3 delta{now.x - before.x, now.y - before.y, now.z - before.z};
    SceneObject& knot = object();
    const Vec3 local = knot.localPosition();
    // The step is cut, not the position: at local x 25 a step of 10 is clamped to -55..5 and
    // becomes 5. The ropes get the same cut step and so stop with the knot.
    const float dx = std::clamp(delta.x, -Reach - local.x, Reach - local.x);
    const float dy = std::clamp(delta.y, -Reach - local.y, Reach - local.y);
    const Vec3 at = knot.position();
    knot.setPosition({at.x + dx, at.y + dy, at.z + delta.z});
    if (SceneObject* rope = horizontal.get()) {
        const Vec3 p = rope->position();
        rope->setPosition({p.x, p.y + dy, p.z});
    }
    if (SceneObject* rope = vertical.get()) {
        const Vec3 p = rope->position();
        rope->setPosition({p.x + dx, p.y, p.z});
    }
    prevMousePos = input.pointerPosition;
}

void KnotRopePart::checkContent(const KnotRopePart& part, ContentCheck& check) {
    const SceneObject* parent = part.object().parent();
    if (!parent || !parent->getScript<KnotRope>())
        check.fault("", "a rope part must be a child of the knot's object, which carries the KnotRope");
    if (!part.object().clickArea()) check.fault("", "a rope part needs a click area to be grabbed");
}

void KnotRopePart::clicked() {
    if (SceneObject* knot = object().parent())
        if (KnotRope* rope = knot->getScript<KnotRope>()) rope->StartDrag();
}

}  // namespace vostrel
