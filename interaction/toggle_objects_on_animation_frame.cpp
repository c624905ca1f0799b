#include "interaction/toggle_objects_on_animation_frame.h"

#include <string>

#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {

void ToggleObjectsOnAnimationFrame::declareSettings(SettingsDecl<ToggleObjectsOnAnimationFrame>& d) {
    d.add("frameDisplayed", &ToggleObjectsOnAnimationFrame::frameDisplayed,
          "the frame (counted from 0) whose showing fires the toggle");
    d.add("toDisable", &ToggleObjectsOnAnimationFrame::toDisable, "deactivated, in order, when that frame shows");
    d.add("toEnable", &ToggleObjectsOnAnimationFrame::toEnable, "then activated, in order");
    d.add("sound", &ToggleObjectsOnAnimationFrame::sound, "played after the toggle");
}

void ToggleObjectsOnAnimationFrame::checkContent(const ToggleObjectsOnAnimationFrame& script,
                                                 ContentCheck& check) {
    if (std::string fault = animatorNeverAdvances(script.object(), "the frame it waits for"); !fault.empty()) {
        check.fault("", fault);
        return;
    }
    const size_t count = script.object().getScript<FramesAnimator>()->framesAnimation.frames.size();
    // Frames count from 0: with 8 frames, 0 to 7 pass, while 8 and -1 are reported.
    if (script.frameDisplayed < 0 || size_t(script.frameDisplayed) >= count)
        check.fault("frameDisplayed", "frame " + std::to_string(script.frameDisplayed) +
                                          " is not among the animation's frames (0 to " + std::to_string(count - 1) +
                                          "), so the toggle never fires");
}

void ToggleObjectsOnAnimationFrame::created() {
    framesAnimator = refTo(object().getScript<FramesAnimator>());
    if (!framesAnimator) {
        logError("ToggleObjectsOnAnimationFrame on '" + object().path() + "' has no FramesAnimator on its object");
        return;
    }
    // Held weakly: a removed toggle hears nothing more. An animator that takes
    // its object away at a loop end still shows its first frame in that
    // frame, and the toggle on the same object acts on it: the object goes
    // only at the end of the frame.
    const Ref<ToggleObjectsOnAnimationFrame> self = refTo(this);
    framesAnimator->Event_FrameDisplayed.add([self](int frame) {
        if (ToggleObjectsOnAnimationFrame* toggle = self.getWhileDestroying()) toggle->onFrameDisplayed(frame);
    });
}

void ToggleObjectsOnAnimationFrame::onFrameDisplayed(int frame) {
    if (frame != frameDisplayed) return;
    toggleLists(toDisable, toEnable);
    SoundManager::Play(engine(), sound);
    // Asked for after the lists have run, so the new active flags are already set when the request
    // is made.
    StateSaver::ForceSave(engine());
}

}  // namespace vostrel
