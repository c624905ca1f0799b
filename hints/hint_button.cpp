/*
 * Takes the player into the hint room on a click and shows or hides the button frame by frame. The
 * first frame keeps references to the sprite and click area, which everyFrame then switches
 * together. A click records the current room in HintsSystem before the camera jumps, so Return can
 * find the way back.
 */
#include "hints/hint_button.h"

#include "core/analytics.h"
#include "core/state_saver.h"
#include "hints/hint_room_link.h"
#include "hints/hints_system.h"
#include "interaction/items.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void HintButton::checkContent(const HintButton& button, ContentCheck& check) {
    if (!button.object().sprite() || !button.object().clickArea())
        check.fault("", "the hint button's object needs a sprite and a click area");
}

void HintButton::AfterAwake() { connectHintRoom(engine()); }

void HintButton::firstFrame() {
    sprite_ = refTo(object().sprite());
    clickArea_ = refTo(object().clickArea());
}

// Only the picture and the clicks are switched, not the object itself, so this keeps running and
// can bring the button back. Without a camera the button stays shown.
void HintButton::everyFrame() {
    const CameraManager* camera = CameraManager::Instance(engine());
    const bool shown = !(camera && camera->IsHourglassShowing());
    if (Sprite* s = sprite_.get()) s->visible = shown;
    if (ClickArea* a = clickArea_.get()) a->enabled = shown;
}

void HintButton::clicked() {
    Engine& e = engine();
    CameraManager* camera = CameraManager::Instance(e);
    if (!camera || !camera->IsMovementEnabled()) return;
    if (HintsSystem* hints = HintsSystem::Instance(e)) hints->ReturnTo = camera->CurrentRoomName();
    // Must come after CurrentRoomName has been read, while the room being left is still the
    // current one.
    camera->MoveToRoomImmediately(hintsRoom);
    // The rest runs to the end although this object is now inactive.
    object().setActive(false);
    if (Items* bar = Items::Instance(e)) {
        GoingToHints = true;
        bar->object().setActive(false);
        GoingToHints = false;
    }
    StateSaver::ForceSave(e);
    Analytics::SendEvent(e, "Game:OpenHints");
}

void HintButton::Punch() {
    if (Tween* running = punch_.get(); running && running->isActive()) running->complete();
    Tween& punch = engine().tweens()
                       .scale(object(), {PunchScale, PunchScale, PunchScale}, PunchTime)
                       .setLoops(2, LoopType::Yoyo);
    punch_ = refTo(&punch);
}

}  // namespace vostrel
