#pragma once
// The pointer picture: a script that wants the game to draw its own pointer
// puts one into engine.services() (set) and takes it out again (erase) to go
// back to the system pointer. The backend draws the picture at its pixel size
// with `hotspot` (picture pixels from the top left) under the pointer, over
// everything else, and hides the system pointer while one is set.
#include "platform/math.h"
#include "platform/media.h"

namespace vostrel {

struct PointerPicture {
    Picture picture;
    Vec2 hotspot;
};

}  // namespace vostrel
