// A finger's press held back until it is plainly one finger's.
#include "platform/touch_presses.h"

namespace vostrel {

namespace {

void hidePointer(InputState& input) {
    input.pointerPressed = false;
    input.pointerReleased = false;
    input.pointerHeld = false;
}

}  // namespace

void TouchPresses::apply(double now, InputState& input) {
    if (gesture_) {
        hidePointer(input);
        if (input.touches <= 0) gesture_ = false;
        return;
    }
    if (!pendingAt_) {
        if (!input.pointerPressed || input.touches <= 0) return;  // the mouse, or no press
        if (input.touches >= 2) {
            gesture_ = true;  // both fingers came down in this frame
            hidePointer(input);
            return;
        }
        if (input.pointerReleased) return;  // down and up within the frame
        pendingAt_ = input.pointerPosition;
        pendingSince_ = now;
        hidePointer(input);
        return;
    }
    const Vec2 at = *pendingAt_;
    if (input.touches >= 2) {
        pendingAt_.reset();
        gesture_ = true;
        hidePointer(input);
        return;
    }
    if (input.pointerReleased) {
        pendingAt_.reset();
        input.pointerPressed = true;
        input.pointerHeld = false;
        input.pointerPosition = at;
        return;
    }
    if (!input.pointerHeld) {
        // The finger went away unseen (the game was paused meanwhile).
        pendingAt_.reset();
        hidePointer(input);
        return;
    }
    if (now - pendingSince_ >= kWait - 1e-9) {  // a sum of frame times may fall short by a hair
        pendingAt_.reset();
        input.pointerPressed = true;
        input.pointerPosition = at;
        return;
    }
    hidePointer(input);
}

}  // namespace vostrel
