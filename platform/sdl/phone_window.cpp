/*
 * Fits a 16:9 box into the usable area by one scale for both sides, and centres it there.
 */
#include "platform/sdl/phone_window.h"

#include <algorithm>
#include <cmath>

namespace vostrel {

WindowBox phoneWindow(WindowBox usable) {
    if (usable.width <= 0 || usable.height <= 0)
        return {usable.x, usable.y, kPhoneWindowLongSide, kPhoneWindowShortSide};
    // A square area counts as lying.
    const bool upright = usable.height > usable.width;
    const int wide = upright ? kPhoneWindowShortSide : kPhoneWindowLongSide;
    const int tall = upright ? kPhoneWindowLongSide : kPhoneWindowShortSide;
    // The 1.0 keeps it from growing. An area of 1024x700 gives 0.8, hence a 1024x576 window set 62
    // pixels down.
    const double scale = std::min({1.0, double(usable.width) / wide, double(usable.height) / tall});
    WindowBox box;
    // Rounded down, so the window never passes the area's edge.
    box.width = std::max(1, int(std::floor(wide * scale)));
    box.height = std::max(1, int(std::floor(tall * scale)));
    box.x = usable.x + (usable.width - box.width) / 2;
    box.y = usable.y + (usable.height - box.height) / 2;
    return box;
}

}  // namespace vostrel
