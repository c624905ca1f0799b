/*
 * Lets the player carry a torch to a target and reacts to what it touches. Clicking starts the
 * drag, everyFrame moves the torch, and TorchHitCollider passes contacts to TorchCollision. Two
 * ways lead out of a drag: Lost puts the torch back for another try, and Finish ends the puzzle
 * for good. The done flag closes all the input paths after that.
 */
#include "minigames/torch.h"

#include <functional>

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "interaction/toggle_objects_on_click.h"
#include "minigames/camera_lock.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"

namespace vostrel {

namespace {
// The torch jumps back rather than travelling: nothing on the way back may
// count as touched.
void placedWithoutSweep(SceneObject& object) {
    // Called on the whole tree under the torch, since the contact area may sit on a child rather
    // than on the torch itself.
    if (ContactArea* area = object.contactArea()) area->placed();
    for (const auto& child : object.children()) placedWithoutSweep(*child);
}

// Searches the trees under all of the check's top objects, depth first, and stops at the first
// match. The walk is held in a std::function so that the lambda can call itself.
bool anyInFile(const ContentCheck& check, const std::function<bool(const SceneObject&)>& test) {
    std::function<bool(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (test(o)) return true;
        for (const auto& child : o.children())
            if (walk(*child)) return true;
        return false;
    };
    for (const SceneObject* top : check.tops())
        if (walk(*top)) return true;
    return false;
}
}  // namespace

void Torch::declareSettings(SettingsDecl<Torch>& d) {
    d.add("toDisable", &Torch::toDisable, "deactivated when the torch lights the target; missing entries are skipped");
    d.add("toEnable", &Torch::toEnable, "activated when the target is lit, after toDisable");
    d.add("returnTarget", &Torch::returnTarget, Need::Required, "the room the camera jumps to once the target is lit");
    d.add("sound", &Torch::sound, "played as the camera jumps back (optional)");
    d.add("finalFrameAnimator", &Torch::finalFrameAnimator, Need::Required,
          "the target's lighting animation; switched off in the scene data until the target is reached");
    d.add("smoke", &Torch::smoke, Need::Required, "the smoke puff shown where the torch went out");
    d.add("_dragHandIcon", &Torch::_dragHandIcon, Need::Required, "the drag hint, hidden at the first press");
    d.add("_smokeDeadSound", &Torch::_smokeDeadSound, "played when the torch goes out");
    d.add("_turretLitSound", &Torch::_turretLitSound, "played when the target is reached");
}

void Torch::checkContent(const Torch& torch, ContentCheck& check) {
    if (!torch.object().clickArea()) check.fault("", "the torch needs a click area to be picked up");
    if (!torch.object().sprite()) check.fault("", "the torch needs a sprite (it is hidden once the target is lit)");
    if (const FramesAnimator* lighting = torch.finalFrameAnimator.get(); lighting && lighting->isEnabled())
        check.fault("finalFrameAnimator",
                    "the target's animation must start switched off (\"enabled\": false): the torch starts it "
                    "when the flame reaches the target");
    const bool reported = anyInFile(check, [&](const SceneObject& o) {
        const auto* collider = o.getScript<TorchHitCollider>();
        // All three must hold for one object: a collider script, a link to this very torch, and a
        // contact area. A collider that names another torch does not count.
        return collider && collider->_torch.get() == &torch && o.contactArea();
    });
    if (!reported)
        check.fault("", "no object with a contact area carries a TorchHitCollider for this torch, "
                        "so it can touch neither water nor its target");
}

void Torch::created() {
    // Lost brings the torch back to this place. It is a local position, so it stays right if the
    // parent moves.
    startPos = object().localPosition();
    dragging = false;
    done = false;
}

void Torch::clicked() {
    if (done) return;
    const Vec3 pointer = engine().screenToWorld(engine().input().pointerPosition);
    const Vec3 at = object().localPosition();
    // Keeps the grab point under the pointer instead of snapping the torch's origin to it. With
    // the torch at x 100 and the pointer at 90 the offset is 10, so moving the pointer to 150 puts
    // the torch at 160. A plain shift between world and parent space is part of the offset and
    // cancels out.
    mouseDelta = {at.x - pointer.x, at.y - pointer.y, at.z - pointer.z};
    dragging = true;
    if (SceneObject* icon = _dragHandIcon.get()) icon->setActive(false);
}

void Torch::everyFrame() {
    if (done) return;
    const InputState& input = engine().input();
    // Pressing Q finishes the puzzle at once, with or without a drag. The return keeps a release
    // in the same frame from also counting as a loss.
    if (input.keyDown("Q")) {
        Finish();
        return;
    }
    if (dragging) {
        const Vec3 pointer = engine().screenToWorld(input.pointerPosition);
        object().setLocalPosition({pointer.x + mouseDelta.x, pointer.y + mouseDelta.y, pointer.z + mouseDelta.z});
    }
    // Letting go anywhere, even where it was picked up, puts the torch out.
    if (input.pointerReleased && dragging) Lost();
}

// Objects are told apart by name alone, so renaming the water or the target in the scene breaks
// the link. Contacts with other names are ignored.
void Torch::TorchCollision(SceneObject& other) {
    if (done) return;
    if (other.name() == WaterName)
        Lost();  // whether dragged or not: moving water reaches a resting torch too
    else if (other.name() == FinalName)
        Finish();
}

// Leaves done unset, so the torch can be picked up again. Clearing dragging keeps a later release
// from counting as a second loss.
void Torch::Lost() {
    SoundManager::Play(engine(), _smokeDeadSound);
    dragging = false;
    if (SceneObject* puff = smoke.get()) {
        // Must come before the torch goes back, or the puff would appear at the start. Both
        // positions are local, so the two objects need the same parent space for the puff to land
        // on the torch.
        puff->setLocalPosition(object().localPosition());
        puff->setActive(true);
    }
    object().setLocalPosition(startPos);
    // Comes after the move, so the contact areas take the start position as their new place.
    placedWithoutSweep(object());
    Analytics::SendEvent(engine(), "Game:LightMiniGame:Lost");
}

void Torch::Finish() {
    // Once solved the torch ignores everything, so this runs once.
    startRoutine(FinishRoutine());
}

Routine Torch::FinishRoutine() {
    SoundManager::Play(engine(), _turretLitSound);
    dragging = false;
    // Set before the wait, so clicks, contacts and frames during the hold do nothing.
    done = true;
    if (FramesAnimator* animator = finalFrameAnimator.get()) animator->setEnabled(true);
    // Only the picture is hidden. Switching the object off here would stop the routine at its next
    // wait, and the hold is still to come.
    if (Sprite* picture = object().sprite()) picture->visible = false;
    {
        CameraLock lock(engine(), true);
        co_await seconds(HoldTime);
        lock.release();
    }
    if (CameraManager* camera = CameraManager::Instance(engine())) camera->MoveToRoomImmediately(returnTarget);
    SoundManager::Play(engine(), sound);
    toggleLists(toDisable, toEnable);
    Analytics::SendEvent(engine(), "Game:LightMiniGame:Finished");
}

void TorchHitCollider::declareSettings(SettingsDecl<TorchHitCollider>& d) {
    d.add("_torch", &TorchHitCollider::_torch, Need::Required, "the torch this contact area belongs to");
}

void TorchHitCollider::checkContent(const TorchHitCollider& collider, ContentCheck& check) {
    if (!collider.object().contactArea())
        check.fault("", "the object needs a contact area: it is what touches the water and the target");
}

void TorchHitCollider::contactBegan(SceneObject& other) {
    // With no torch set the contact is dropped.
    if (Torch* torch = _torch.get()) torch->TorchCollision(other);
}

}  // namespace vostrel
