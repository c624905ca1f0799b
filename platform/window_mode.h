#pragma once
// Full screen, for a game that runs in a desktop window. The window's backend
// puts a switch into the engine's services; without one (a phone, the web
// page, a replay) the game cannot switch and offers no choice.
#include <functional>

namespace vostrel {

struct FullScreenSwitch {
    // Puts the window into full screen (true) or back into its window.
    std::function<void(bool)> set;
    // Whether the window shows full screen now (F11 switches it too).
    std::function<bool()> isOn;
};

}  // namespace vostrel
