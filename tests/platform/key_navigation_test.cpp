// Play without a pointer: the tap targets a press can reach, the choice of
// the next one in a direction, and the highlight that keys move and press.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/tap_targets.h"

namespace vostrel {
namespace {

using testing::CallLog;
using testing::EngineTest;
using testing::LogScript;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each case starts at the origin and works in screen pixels, where y grows downwards, so a
// candidate with negative y lies above the start.
TEST(DirectionRule, NearestWithinTheConeCountingTheAngle) {
    struct Case {
        const char* what;
        TapDirection direction;
        std::vector<Vec2> candidates;
        // An index into candidates, or -1 when none lies in that direction.
        int expected;
    };
    // Distance alone does not decide. {30, 20} is about 36.06 away and {36, 0} is 36, so the angle
    // settles it, yet {20, 15} at 25 and about 37 degrees off still beats {100, 0}. For the edge
    // case, {10, 17.3} lies at about 59.97 degrees, just inside the cone, while {10, -30} is at
    // about 71.6 and drops out.
    const Case cases[] = {
        {"straight on beats as near off the line", TapDirection::Right, {{30, 20}, {36, 0}}, 1},
        {"far straight on loses to much nearer off the line", TapDirection::Right, {{100, 0}, {20, 15}}, 1},
        {"outside the cone never, however near", TapDirection::Right, {{10, -30}, {200, 0}}, 1},
        {"the cone's edge at 60 degrees still counts", TapDirection::Right, {{10, 17.3f}}, 0},
        {"behind is no way forward", TapDirection::Right, {{-10, 0}, {-50, 5}}, -1},
        {"up is towards the top of the screen", TapDirection::Up, {{0, 40}, {0, -40}}, 1},
        {"down", TapDirection::Down, {{0, 40}, {0, -40}}, 0},
        {"left", TapDirection::Left, {{40, 0}, {-40, 0}}, 1},
        {"the spot it starts from is skipped", TapDirection::Right, {{0, 0}, {50, 0}}, 1},
        {"of equal scores the earlier one", TapDirection::Down, {{10, 30}, {-10, 30}}, 0},
        {"nothing at all", TapDirection::Up, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nearestInDirection({0, 0}, c.direction, c.candidates), c.expected);
    }
    // Without a direction only distance counts: {-3, 0} and {3, 0} are both 3 away and the earlier
    // index wins, while {5, 5} is about 7.07 away.
    EXPECT_EQ(nearestTo({0, 0}, {{5, 5}, {-3, 0}, {3, 0}}), 1);
    EXPECT_EQ(nearestTo({0, 0}, {}), -1);
}

// The fixture's screen is 1000 x 500 pixels; the camera shows 20 x 10 world
// units, so a unit is 50 pixels and the world's origin is the middle.
class KeyPlay : public EngineTest {
protected:
    // The name doubles as the log label, which is why a tap reads as "Right:clicked". With a
    // parent, the position is relative to it.
    SceneObject& button(Scene& s, const char* name, Vec3 at, Vec2 size = {1, 1}, SceneObject* parent = nullptr) {
        SceneObject& o = s.createObject(name, parent);
        o.setLocalPosition(at);
        o.addClickArea().size = size;
        o.addScript<LogScript>(log, name);
        return o;
    }
    // Presses a key for a single frame without listing it as held, so the next frame already
    // counts as its release.
    void key(const char* name) {
        InputState in;
        in.keysDown = {name};
        frame(1.0 / 60, in);
    }
    SceneObject* highlighted() { return engine.keys().target(); }
    // The log is not emptied between steps, so this returns every click since the test began, in
    // order.
    std::vector<std::string> clicks() {
        std::vector<std::string> out;
        for (const auto& entry : log)
            if (entry.ends_with(":clicked")) out.push_back(entry);
        return out;
    }
};

TEST_F(KeyPlay, TapTargetsAreWhatAPressReachesWithAPointWhereItDoes) {
    SceneObject *open = nullptr, *partly = nullptr, *covered = nullptr, *off = nullptr, *disabled = nullptr,
                *cover = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        open = &button(s, "Open", {-6, 0, 0});
        partly = &button(s, "Partly", {0, 0, 0}, {4, 2});
        covered = &button(s, "Covered", {5, 0, 0});
        off = &button(s, "OffScreen", {15, 0, 0});
        disabled = &button(s, "Disabled", {-6, 3, 0});
        // Only the click area is switched off; the object itself stays active.
        disabled->clickArea()->enabled = false;
        // Later in the tree: on top. It covers the middle of Partly and all of Covered.
        cover = &button(s, "Cover", {1, 0, 0}, {2, 2});
        // Spans x 4 to 6 and so swallows Covered, which spans 4.5 to 5.5, leaving no point where a
        // press could reach it.
        button(s, "CoverOfCovered", {5, 0, 0}, {2, 2});
    });
    const std::vector<TapTarget> targets = engine.tapTargets();
    std::vector<std::string> names;
    for (const TapTarget& t : targets) {
        names.push_back(t.object->name());
        // The rule itself: a press at the point reaches the object.
        EXPECT_EQ(engine.clickableAt(t.point), t.object) << t.object->name();
    }
    EXPECT_THAT(names, ElementsAre("Open", "Partly", "Cover", "CoverOfCovered"));
    const TapTarget& p = targets[1];
    // Partly's own middle lies under Cover: its point is the nearest uncovered spot, left of it.
    EXPECT_LT(p.point.x, engine.worldToScreen({0, 0, 0}).x);
    // The corners describe the whole area, covered part included: x from -2 is 500 - 2 * 50 = 400,
    // and the lower edge at y -1 is 250 + 50 = 300.
    EXPECT_NEAR(p.topLeft.x, 400, 0.01);
    EXPECT_NEAR(p.bottomRight.y, 300, 0.01);
    // Nothing lies over Cover, so its point is simply its own middle.
    EXPECT_EQ(engine.tapTargetOf(*cover)->point, engine.worldToScreen({1, 0, 0}));
    for (SceneObject* none : {covered, off, disabled}) EXPECT_FALSE(engine.tapTargetOf(*none)) << none->name();
}

TEST_F(KeyPlay, ArrowsMoveTheHighlightAndReturnTapsThere) {
    SceneObject *left = nullptr, *right = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        left = &button(s, "Left", {-4, 0, 0});
        button(s, "Middle", {0.5f, 0, 0});
        right = &button(s, "Right", {4, 0, 0});
        button(s, "Above", {0.5f, 3, 0});
        button(s, "Top", {0.5f, 4.5f, 0});
    });
    key("Left");  // the first key only shows the highlight, nearest to the middle
    EXPECT_TRUE(engine.keys().shown());
    EXPECT_EQ(highlighted()->name(), "Middle");
    key("Left");
    EXPECT_EQ(highlighted(), left);
    key("Left");  // nothing further that way
    EXPECT_EQ(highlighted(), left);
    key("Right");
    key("Right");
    EXPECT_EQ(highlighted(), right);
    EXPECT_THAT(clicks(), IsEmpty());
    // Return acts through the pointer: the engine's input for this frame shows a press at the
    // highlighted target, here pixel (700, 250).
    key("Return");
    EXPECT_THAT(clicks(), ElementsAre("Right:clicked"));
    EXPECT_EQ(engine.clickTarget(), right);
    EXPECT_TRUE(engine.input().pointerPressed);
    EXPECT_EQ(engine.input().pointerPosition, engine.worldToScreen({4, 0, 0}));
    frame();  // the key is up again: the press ends where it began
    EXPECT_TRUE(engine.input().pointerReleased);
    EXPECT_EQ(engine.input().pointerPosition, engine.worldToScreen({4, 0, 0}));
    // Held, an arrow goes on once it has been held for a while.
    InputState hold;
    // keysDown marks the frame a key goes down and keysHeld every frame it stays down, so the
    // first frame needs both and the later ones only keysHeld.
    hold.keysDown = {"Up"};
    hold.keysHeld = {"Up"};
    frame(1.0 / 60, hold);
    // From Right at (700, 250), Above at (525, 100) is about 49 degrees off straight up, still
    // within the cone, and nearer than Top at (525, 25).
    EXPECT_EQ(highlighted()->name(), "Above");
    hold.keysDown.clear();
    // The repeat must wait out these 22 frames, about 0.37 seconds, and come within the next
    // three, by about 0.42 seconds.
    for (int i = 0; i < 22; ++i) frame(1.0 / 60, hold);
    EXPECT_EQ(highlighted()->name(), "Above");
    for (int i = 0; i < 3; ++i) frame(1.0 / 60, hold);
    EXPECT_EQ(highlighted()->name(), "Top");
}

TEST_F(KeyPlay, APointerMoveOrPressHidesTheHighlightAndTheFirstKeyShowsItAgain) {
    SceneObject* only = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        only = &button(s, "Only", {2, 1, 0});
    });
    // The first frame settles where the pointer rests, so the unchanged position in the next one
    // does not count as a move.
    InputState still;
    still.pointerPosition = {10, 10};
    frame(1.0 / 60, still);
    still.keysDown = {"Down"};
    frame(1.0 / 60, still);
    EXPECT_EQ(highlighted(), only);
    InputState moved;
    // A single pixel is enough to count as a move.
    moved.pointerPosition = {11, 10};
    frame(1.0 / 60, moved);
    EXPECT_FALSE(engine.keys().shown());
    EXPECT_FALSE(engine.keys().highlighted());
    EXPECT_EQ(engine.input().pointerPosition, (Vec2{11, 10}));  // the pointer is the player's again
    moved.keysDown = {"Return"};
    frame(1.0 / 60, moved);  // shows, taps nothing
    EXPECT_TRUE(engine.keys().shown());
    EXPECT_THAT(clicks(), IsEmpty());
    InputState touch;
    // Same position as before, so it is the press alone that hides the highlight.
    touch.pointerPosition = {11, 10};
    touch.pointerPressed = touch.pointerHeld = true;
    frame(1.0 / 60, touch);
    EXPECT_FALSE(engine.keys().shown());
}

TEST_F(KeyPlay, ReturnHeldDragsWithTheArrowsAndLetsGoWhenReleased) {
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        button(s, "Knot", {0, 0, 0});
    });
    // Only brings up the highlight on Knot, since a first key neither moves nor taps.
    key("Up");
    const Vec2 at = engine.worldToScreen({0, 0, 0});
    InputState in;
    in.keysDown = {"Return"};
    in.keysHeld = {"Return"};
    frame(1.0 / 60, in);
    EXPECT_THAT(clicks(), ElementsAre("Knot:clicked"));
    in.keysDown = {"Right"};
    in.keysHeld = {"Return", "Right"};
    frame(1.0 / 60, in);
    // The drag step is a share of the screen's height, 500 pixels in this fixture.
    const float step = KeyNavigation::kDragStep * 500;
    EXPECT_TRUE(engine.input().pointerHeld);
    EXPECT_FALSE(engine.input().pointerPressed);
    EXPECT_NEAR(engine.input().pointerPosition.x, at.x + step, 0.01);
    // Held on, the pointer glides.
    in.keysDown.clear();
    for (int i = 0; i < 30; ++i) frame(1.0 / 60, in);
    EXPECT_GT(engine.input().pointerPosition.x, at.x + 2 * step);
    // The release has to happen where the drag ended, not where it began, or a dragged thing would
    // jump back on letting go.
    const Vec2 lastAt = engine.input().pointerPosition;
    frame(1.0 / 60, InputState{});
    EXPECT_TRUE(engine.input().pointerReleased);
    EXPECT_FALSE(engine.input().pointerHeld);
    EXPECT_EQ(engine.input().pointerPosition, lastAt);
    // The whole drag is one press, so Knot is clicked once.
    EXPECT_THAT(clicks(), ElementsAre("Knot:clicked"));
}

TEST_F(KeyPlay, IGoesIntoTheBarAndBackAndAGoneTargetGivesWayToTheNearest) {
    SceneObject *bar = nullptr, *first = nullptr, *door = nullptr, *lamp = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        door = &button(s, "Door", {-2, 1, 0});
        lamp = &button(s, "Lamp", {3, 1, 0});
        bar = &s.createObject("Bar");
        bar->setLocalPosition({0, -4, 0});
        // Created before First but further right, so picking the bar's first child instead of its
        // leftmost would fail below.
        button(s, "Second", {2, 0, 0}, {1, 1}, bar);
        first = &button(s, "First", {-3, 0, 0}, {1, 1}, bar);
    });
    engine.keys().setBar(bar);
    // Door at (400, 200) is about 112 pixels from the middle of the screen and Lamp at (650, 200)
    // about 158, so Door is shown first.
    key("Up");
    EXPECT_EQ(highlighted(), door);
    key("I");
    EXPECT_EQ(highlighted(), first);  // the bar's leftmost
    key("I");
    EXPECT_EQ(highlighted(), door);   // back where it came from
    // The highlight moves on during the next frame, hence the frame() before each check. From
    // Door's place Lamp is 250 pixels away and First, at (350, 450), about 255: a narrow win, so
    // moving any of these buttons can change the result.
    door->setActive(false);
    frame();
    EXPECT_EQ(highlighted(), lamp);   // the nearest to where it stood
    lamp->setActive(false);
    frame();
    EXPECT_EQ(highlighted()->parent(), bar);
}

}  // namespace
}  // namespace vostrel
