// A finger's press waits a moment for a second finger: two fingers held
// together show the marks of what can be tapped and tap nothing, while one
// finger's tap, hold and drag still press where the finger went down.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/touch_presses.h"

namespace vostrel {
namespace {

using testing::EngineTest;
using testing::LogScript;

// What a frame's fingers do, in order: as the window's events hand them over.
struct Touch {
    enum What { Down, Move, Up } what;
    int finger;
    Vec2 at{};
};

// The window's way with fingers: the first finger down is the pointer, the
// others are only counted; a press keeps its own spot for its frame.
struct Fingers {
    std::optional<int> pointer;
    std::set<int> down;
    bool held = false;
    Vec2 position;

    InputState frame(const std::vector<Touch>& touches) {
        InputState in;
        std::optional<Vec2> pressedAt;
        for (const Touch& t : touches) {
            if (t.what == Touch::Down) {
                down.insert(t.finger);
                if (pointer) continue;
                pointer = t.finger;
                in.pointerPressed = held = true;
                if (!pressedAt) pressedAt = t.at;
                position = t.at;
            } else if (t.what == Touch::Move) {
                if (pointer == t.finger) position = t.at;
            } else {
                down.erase(t.finger);
                if (pointer != t.finger) continue;
                pointer.reset();
                position = t.at;
                in.pointerReleased = true;
                held = false;
            }
        }
        in.pointerHeld = held;
        in.touches = int(down.size());
        in.pointerPosition = pressedAt.value_or(position);
        return in;
    }
};

// The fixture's screen is 1000 x 500 pixels over 20 x 10 world units; the
// button fills the middle, a fifth of the screen's width.
constexpr Vec2 kOnButton{500, 250};
constexpr Vec2 kOffButton{900, 60};

class TouchPressTest : public EngineTest {
protected:
    void SetUp() override {
        start([&](Scene& s) {
            s.createObject("Camera").addCamera();
            SceneObject& button = s.createObject("Button");
            button.addClickArea().size = {4, 4};
            button.addScript<LogScript>(log, "Button");
        });
        log.clear();
    }
    int clicks() const { return int(std::count(log.begin(), log.end(), "Button:clicked")); }
};

TEST_F(TouchPressTest, OneFingerPressesWhereItWentDownAndTwoPressNothing) {
    const Touch first{Touch::Down, 1, kOnButton}, second{Touch::Down, 2, {200, 400}};
    const Touch lift{Touch::Up, 1, kOnButton}, liftSecond{Touch::Up, 2, {200, 400}};
    struct Case {
        const char* what;
        // Frame by frame (a sixtieth of a second each), what the fingers do.
        std::vector<std::vector<Touch>> frames;
        // The frame in which the button is clicked; none: never.
        std::optional<int> clickedIn;
        bool marksHeld;  // whether the two-finger hold of the marks began
    };
    const std::vector<Case> cases = {
        {"a tap: the press comes with the lift", {{first}, {}, {lift}, {}}, 2, false},
        {"a tap within one frame is not held back", {{first, lift}, {}}, 0, false},
        {"a finger held: the press comes after the wait", {{first}, {}, {}, {}, {}, {}, {}, {}, {}, {lift}}, 6, false},
        {"a finger that goes down and slides off still presses where it went down",
         {{first}, {{Touch::Move, 1, kOffButton}}, {}, {{Touch::Up, 1, kOffButton}}}, 3, false},
        {"a second finger a frame later: the marks, no tap", {{first}, {second}, {}, {}, {}, {}, {}, {}, {lift}, {liftSecond}, {}},
         std::nullopt, true},
        {"two fingers in the same frame", {{first, second}, {}, {}, {}, {}, {}, {}, {}, {liftSecond, lift}, {}},
         std::nullopt, true},
        {"the first finger lifts before the second: still no tap",
         {{first}, {second}, {lift}, {}, {}, {}, {}, {}, {}, {liftSecond}, {}}, std::nullopt, true},
        {"a second finger after the wait: the press had been made",
         {{first}, {}, {}, {}, {}, {}, {}, {}, {second}, {}, {liftSecond}, {lift}}, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Fingers fingers;
        std::optional<int> clickedIn;
        bool marksHeld = false, pressedTwice = false, releasedWithoutPress = false;
        bool pressed = false;
        for (size_t n = 0; n < c.frames.size(); ++n) {
            const int before = clicks();
            frame(1.0 / 60, fingers.frame(c.frames[n]));
            const InputState& seen = engine.input();
            if (seen.pointerPressed) {
                pressedTwice = pressedTwice || pressed;
                pressed = true;
            }
            if (seen.pointerReleased && !pressed) releasedWithoutPress = true;
            if (clicks() > before && !clickedIn) clickedIn = int(n);
            marksHeld = marksHeld || engine.hotspots().held();
        }
        EXPECT_EQ(clickedIn, c.clickedIn);
        EXPECT_LE(clicks(), 1);
        EXPECT_FALSE(pressedTwice);
        EXPECT_FALSE(releasedWithoutPress) << "the game sees no release of a press it never saw";
        EXPECT_EQ(marksHeld, c.marksHeld);
        // Whatever happened, the next finger's tap taps.
        log.clear();
        frame(1.0 / 60, fingers.frame({{Touch::Down, 5, kOnButton}}));
        frame(1.0 / 60, fingers.frame({{Touch::Up, 5, kOnButton}}));
        EXPECT_EQ(clicks(), 1) << "the next tap";
        frames(100);  // the marks of a touch fade
    }
}

TEST_F(TouchPressTest, TheMouseAndAHeldPressGoOnAsBefore) {
    // The mouse presses at once.
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = kOnButton;
    frame(1.0 / 60, press);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(engine.input().pointerPressed);

    // A finger held past the wait drags: held, following the finger, and let
    // go with its release.
    Fingers fingers;
    frame(1.0 / 60, fingers.frame({{Touch::Down, 1, kOnButton}}));
    EXPECT_FALSE(engine.input().pointerHeld) << "not yet";
    for (int n = 0; n < 10 && !engine.input().pointerPressed; ++n) frame(1.0 / 60, fingers.frame({}));
    EXPECT_TRUE(engine.input().pointerPressed);
    EXPECT_GE(engine.time(), TouchPresses::kWait);
    frame(1.0 / 60, fingers.frame({{Touch::Move, 1, kOffButton}}));
    EXPECT_TRUE(engine.input().pointerHeld);
    EXPECT_FALSE(engine.input().pointerPressed);
    EXPECT_EQ(engine.input().pointerPosition.x, kOffButton.x);
    frame(1.0 / 60, fingers.frame({{Touch::Up, 1, kOffButton}}));
    EXPECT_TRUE(engine.input().pointerReleased);
    EXPECT_EQ(clicks(), 2);

    // A finger taken away unseen (the game paused) presses nothing later.
    frame(1.0 / 60, fingers.frame({{Touch::Down, 2, kOnButton}}));
    frames(20);
    EXPECT_EQ(clicks(), 2);
}

}  // namespace
}  // namespace vostrel
