#pragma once
// The hold that a puzzle's finishing routine puts on the game: camera
// movement locked with the hourglass showing and, where the puzzle asks,
// the back button switched off. Kept as a local of the routine, it is let go
// by release() or, at the latest, when the routine's frame goes away: the
// routine's object deactivated or destroyed, or the scene left. A finishing
// routine cut short therefore never leaves the camera locked.
#include "platform/engine.h"

namespace vostrel {

class CameraLock {
public:
    CameraLock(Engine& engine, bool withBackButton);
    ~CameraLock() { release(); }
    CameraLock(const CameraLock&) = delete;
    CameraLock& operator=(const CameraLock&) = delete;

    // Camera movement allowed again, then the back button switched on again.
    // Does nothing the second time.
    void release();
    bool held() const { return held_; }

private:
    Engine* engine_;
    bool withBackButton_;
    bool held_ = true;
};

}  // namespace vostrel
