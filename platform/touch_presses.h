#pragma once
// A finger's press waits a moment before the game sees it. Two fingers held
// down together show the marks of what can be tapped (hotspot_marks.h), and
// the first of them, landing a little before the second, must not tap what
// lies under it.
//
// A press made by a finger (one touch on the screen) is held back for up to
// kWait seconds of game time:
//  - a second finger within that time makes it no press at all: for the
//    game the pointer stays up, without a press or a release, until every
//    finger has left the screen;
//  - the finger lifted within that time presses and releases in the frame
//    it lifts, at the spot it went down;
//  - still down after kWait, it presses at the spot it went down, and the
//    pointer is held and follows the finger from then on.
// A press that has reached the game stays one whatever fingers follow (its
// drag ends with its release as always). The mouse's presses (no touches)
// and a finger's tap down and up within one frame are never held back.
#include <optional>

#include "platform/input.h"
#include "platform/math.h"

namespace vostrel {

class TouchPresses {
public:
    static constexpr double kWait = 0.1;

    // Step 2 of the frame, before anything reads the pointer: `input`'s
    // pointer becomes the one the game sees. `now` is the game's time.
    void apply(double now, InputState& input);

    // A finger's press is being held back now.
    bool waiting() const { return pendingAt_.has_value(); }
    // Two fingers went down together and not all have left the screen.
    bool gesture() const { return gesture_; }

private:
    std::optional<Vec2> pendingAt_;
    double pendingSince_ = 0;
    bool gesture_ = false;
};

}  // namespace vostrel
