// Marks of what can be tapped: when they are held up, and what they mark.
#include "platform/hotspot_marks.h"

#include <algorithm>

#include "platform/engine.h"

namespace vostrel {

namespace {

// A key tapped within one frame appears only in keysDown, so both lists are asked.
bool keyHeldOrDown(const InputState& input, const char* key) { return input.keyDown(key) || input.keyHeld(key); }

}  // namespace

void HotspotMarks::holdFromTap(Engine& engine) {
    tapHold_ = true;
    touchUntil_ = std::max(touchUntil_, engine.time() + kTouchHold);
    // Set here as well, so that follow can show the marks before the next apply.
    held_ = true;
}

void HotspotMarks::apply(Engine& engine, const InputState& input) {
    const double now = engine.time();
    if (input.touches >= 2) {
        // The minimum time starts when the second finger lands and is not extended while the hold
        // lasts. With one finger left neither branch runs, so the hold goes on.
        if (!fingersHold_) touchUntil_ = std::max(touchUntil_, now + kTouchHold);
        fingersHold_ = true;
    } else if (input.touches <= 0) {
        fingersHold_ = false;
    }
    if (!input.pointerHeld) tapHold_ = false;
    const bool keys = keyHeldOrDown(input, "Space") || keyHeldOrDown(input, "H");
    held_ = keys || fingersHold_ || tapHold_ || now < touchUntil_;
    if (!held_) usedThisHold_ = false;
}

void HotspotMarks::follow(Engine& engine) {
    marks_.clear();
    HotspotRules* rules = engine.runState().get<HotspotRules>();
    shown_ = held_ && rules && rules->marksAllowed(engine);
    if (!shown_) return;
    for (const TapTarget& t : engine.tapTargets()) marks_.push_back({t, rules->leadsAway(*t.object)});
    // Reported when marks really show, so a hold the rules refuse throughout counts as no use.
    if (!usedThisHold_) {
        usedThisHold_ = true;
        rules->used(engine);
    }
}

}  // namespace vostrel
