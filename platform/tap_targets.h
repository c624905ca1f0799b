#pragma once
// Tap targets: what a tap on the current screen can reach, by the same rule
// a real press follows (the topmost enabled click area of an effectively
// active object at that point). Keyboard and pad play move between them,
// and marks of what can be tapped are drawn from them.
//
//   for (const TapTarget& t : engine.tapTargets())
//       ...  // a press at t.point reaches t.object this frame
//
// The list is made for the view of the moment: after the tree, the camera
// or the screen changes, ask again. The object pointers stay valid until
// the end of the frame.
#include <optional>
#include <vector>

#include "platform/math.h"

namespace vostrel {

class SceneObject;

struct TapTarget {
    SceneObject* object = nullptr;
    // A screen pixel where a press reaches the object: the centre of its
    // click area when nothing covers it there, else the uncovered spot of
    // the area nearest to that centre.
    Vec2 point;
    // The click area on the screen, in pixels: its top left and bottom
    // right corners (it may reach past the screen's edges).
    Vec2 topLeft, bottomRight;
};

// The four ways a highlight moves, in screen terms (up is towards the top
// of the screen).
enum class TapDirection { Up, Down, Left, Right };

// The candidate that a move from `from` towards `direction` goes to: the
// nearest one whose direction from `from` lies within 60 degrees of the
// move's, where a candidate off the line counts as farther (its distance
// times 1 + 1.5 x its angle in radians). Candidates at `from` itself are
// never chosen; of equal scores the earlier one wins. -1 when none lies in
// that direction.
int nearestInDirection(Vec2 from, TapDirection direction, const std::vector<Vec2>& candidates);

// The candidate nearest to `at`, the earlier of equals; -1 when there is none.
int nearestTo(Vec2 at, const std::vector<Vec2>& candidates);

}  // namespace vostrel
