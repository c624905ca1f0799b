#pragma once
// The parts of the screen along its edges that the device covers or rounds
// (a phone's notch, its rounded corners, the home bar): how far in from each
// edge, in screen pixels. A platform that knows them sets this service
// (engine.services()); without it no edge is covered.

namespace vostrel {

struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace vostrel
