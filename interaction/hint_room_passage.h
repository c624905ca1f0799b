#pragma once
// The two moves between the rooms and the hint room, as the inventory bar and
// the back button see them. The hint button raises GoingToHints while it
// hides the bar on the way in; the hint system raises BackFromHints while it
// shows the bar again on the way out, and installs Return, which takes the
// player out of the hint room. Items read the flags to stay silent during
// these two moves; the back button calls Return while the hint room is
// current.
//
// The passage lives in the engine's run state; it is reset with every new
// engine, and Return is cleared by whoever installed it when it goes away.
#include <functional>

#include "platform/engine.h"

namespace vostrel {

struct HintRoomPassage {
    bool GoingToHints = false;
    bool BackFromHints = false;
    // Leaves the hint room; empty while no hint system is there to do it.
    std::function<void()> Return;
};

inline HintRoomPassage& hintRoomPassage(Engine& engine) {
    return engine.runState().getOrCreate<HintRoomPassage>();
}

}  // namespace vostrel
