#pragma once
// Where a window opened as on a phone or tablet (`play --mobile`) goes on the
// desktop: a phone's shape, 16:9, standing on a display that stands and lying
// on one that lies, at most 1280 pixels on its long side, shrunk to fit the
// display's usable area (without its panels and docks) and centred in it.
namespace vostrel {

struct WindowBox {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

inline constexpr int kPhoneWindowLongSide = 1280;
inline constexpr int kPhoneWindowShortSide = 720;

// `usable` is the display's usable area in desktop coordinates. An area of no
// size gives the full-sized landscape window at its corner.
WindowBox phoneWindow(WindowBox usable);

}  // namespace vostrel
