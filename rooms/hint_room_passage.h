#pragma once
// The two moves between the rooms and the hint room, as the inventory bar and
// the back button see them. The hint button raises its GoingToHints while it
// hides the bar on the way in; the hint system raises its BackFromHints while
// it shows the bar again on the way out, and its Return takes the player out
// of the hint room. Items read the flags to stay silent during these two
// moves; the back button calls Return while the hint room is current.
//
// The hint room's managers live above this folder, so they are reached
// through the readers below, which they install when they register. The
// passage lives in the engine's run state: every new engine starts without
// one, and while none is installed both flags read false and Return does
// nothing.
#include <functional>

#include "platform/engine.h"

namespace vostrel {

struct HintRoomPassage {
    std::function<bool()> GoingToHints;
    std::function<bool()> BackFromHints;
    // Leaves the hint room.
    std::function<void()> Return;
};

inline HintRoomPassage& hintRoomPassage(Engine& engine) {
    return engine.runState().getOrCreate<HintRoomPassage>();
}

// The hint button is hiding the inventory bar on the way into the hint room.
inline bool goingToHints(Engine& engine) {
    const auto& read = hintRoomPassage(engine).GoingToHints;
    return read && read();
}

// The hint system is showing the inventory bar again on the way out.
inline bool backFromHints(Engine& engine) {
    const auto& read = hintRoomPassage(engine).BackFromHints;
    return read && read();
}

}  // namespace vostrel
