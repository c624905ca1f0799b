#pragma once
// One frame's input, as the backend (or a playtest) hands it to the engine.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace vostrel {

struct InputState {
    bool pointerPressed = false;   // the pointer went down this frame
    bool pointerReleased = false;  // the pointer went up this frame
    bool pointerHeld = false;      // the pointer is down now
    Vec2 pointerPosition;          // screen pixels, origin at the top left
    // Fingers on a touch screen now (the pointer is the first of them); 0
    // with a mouse.
    int touches = 0;
    // Keys that went down this frame, by name: "Escape" (also the phone's back
    // button), "A".."Z", "0".."9", "Space", "Return", "F11", ...
    std::vector<std::string> keysDown;
    // Keys held down now, by the same names (a key that went down and up
    // within the frame is in keysDown only). A pad's buttons and stick come
    // as keys too: A is "Return", B "Escape", Y "I", the d-pad and the stick
    // the arrows ("Up", "Down", "Left", "Right").
    std::vector<std::string> keysHeld;

    bool keyDown(std::string_view key) const {
        return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
    }
    bool keyHeld(std::string_view key) const {
        return std::find(keysHeld.begin(), keysHeld.end(), key) != keysHeld.end();
    }
    bool backKeyDown() const { return keyDown("Escape"); }
};

struct Screen {
    int width = 1280;
    int height = 720;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

}  // namespace vostrel
