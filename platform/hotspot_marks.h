#pragma once
// Marks of what can be tapped: while the player holds Space (or H), holds
// two fingers on the screen, or holds the eye button of the HUD, every tap
// target of the screen is marked (a ring on each, an arrow on each way out)
// for as long as it is held, and on touch for at least kTouchHold seconds.
//
// The marks are the engine's own tap targets (tap_targets.h), taken at the
// end of every frame in which they show, so they mark exactly what a press
// would reach in the frame drawn. What the marks may show, which target is
// a way out and what a use tells the game come from the game's rules
// (HotspotRules in the engine's run state); without rules nothing is marked.
// Nothing of it is saved and the tree is never touched: the marks are
// drawn over the frame by the backend and left out of the game's captures.
#include <memory>
#include <vector>

#include "platform/input.h"
#include "platform/tap_targets.h"

namespace vostrel {

class Engine;
class SceneObject;

// The game's side of the marks, kept in engine.runState() as HotspotRules.
class HotspotRules {
public:
    virtual ~HotspotRules() = default;
    // Whether marks may show now (the player's setting, the view not locked).
    virtual bool marksAllowed(Engine& engine) const = 0;
    // Whether a tap on the object takes the player out of the room (an arrow).
    virtual bool leadsAway(const SceneObject& object) const = 0;
    // One use began: marks show for the first time since the hold began.
    virtual void used(Engine& engine) = 0;
};

struct HotspotMark {
    TapTarget target;
    bool wayOut = false;
};

class HotspotMarks {
public:
    // Seconds that a touch's marks show at least, however short the hold.
    static constexpr double kTouchHold = 1.5;

    // The eye button was pressed: marks show from now while the pointer stays
    // down, and at least kTouchHold seconds. Call it in a click step.
    void holdFromTap(Engine& engine);

    // Whether the marks show now (as of the end of the last frame).
    bool shown() const { return shown_; }
    // The marks of the frame just run, in tree order; empty while hidden.
    // Their object pointers are only for this frame.
    const std::vector<HotspotMark>& marks() const { return marks_; }
    // Whether the player holds them up now (shown or, while the rules say
    // no, waiting to show).
    bool held() const { return held_; }

    // Step 2 of the frame: reads the keys and the touches of `input`.
    void apply(Engine& engine, const InputState& input);
    // End of the frame: the marks of what the frame shows.
    void follow(Engine& engine);

private:
    bool held_ = false;
    bool usedThisHold_ = false;
    bool shown_ = false;
    bool tapHold_ = false;       // the eye button's press is still down
    bool fingersHold_ = false;   // two fingers went down and one still is
    double touchUntil_ = -1;     // game time before which a touch's marks stay
    std::vector<HotspotMark> marks_;
};

}  // namespace vostrel
