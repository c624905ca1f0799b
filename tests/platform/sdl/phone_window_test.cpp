// The window of a run as on a phone fits the display it opens on.
#include "platform/sdl/phone_window.h"

#include <gtest/gtest.h>

namespace vostrel {
namespace {

// Checks that phoneWindow centres a 16:9 window in the usable area, upright where that is taller
// than wide, at most 1280 by 720 and shrunk where it must be.
TEST(PhoneWindow, TakesThePhonesShapeAndFitsTheUsableArea) {
    struct Case {
        const char* name;
        WindowBox usable;
        WindowBox window;
    };
    // Fractions are dropped: a height of 1232 gives a width of 1232 * 9 / 16 = 693, and x is (720
    // - 693) / 2 = 13. A square counts as landscape.
    const Case cases[] = {
        {"full-hd desktop", {0, 0, 1920, 1080}, {320, 180, 1280, 720}},
        {"portrait screen", {0, 0, 1080, 1920}, {180, 320, 720, 1280}},
        {"portrait screen under a panel", {0, 40, 1080, 1880}, {180, 340, 720, 1280}},
        {"laptop with a panel", {0, 0, 1366, 728}, {43, 4, 1280, 720}},
        {"small landscape", {0, 0, 800, 600}, {0, 75, 800, 450}},
        {"phone-sized portrait", {0, 0, 720, 1232}, {13, 0, 693, 1232}},
        {"square", {0, 0, 1000, 1000}, {0, 219, 1000, 562}},
        {"second display to the right", {1920, 0, 1080, 1920}, {2100, 320, 720, 1280}},
        {"display to the left", {-1080, 0, 1080, 1920}, {-900, 320, 720, 1280}},
        {"no usable area", {0, 0, 0, 0}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowBox w = phoneWindow(c.usable);
        EXPECT_EQ(w.x, c.window.x);
        EXPECT_EQ(w.y, c.window.y);
        EXPECT_EQ(w.width, c.window.width);
        EXPECT_EQ(w.height, c.window.height);
        // An empty area gets the full 1280 by 720, which cannot lie inside it.
        if (c.usable.width > 0) {
            EXPECT_GE(w.x, c.usable.x);
            EXPECT_GE(w.y, c.usable.y);
            EXPECT_LE(w.x + w.width, c.usable.x + c.usable.width);
            EXPECT_LE(w.y + w.height, c.usable.y + c.usable.height);
        }
    }
}

}  // namespace
}  // namespace vostrel
