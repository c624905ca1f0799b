#pragma once
// Where a click area can be tapped: the parts of it on the screen that no
// area above it covers, found with the engine's own rule for the topmost
// area under a point.
#include <string>
#include <vector>

#include "platform/math.h"

namespace vostrel {

class Engine;
class SceneObject;

struct TapRegion {
    Vec2 pixel;          // where a tap on this part lands
    Vec2 world;          // the same point in the world (as a playtest's tap-at gives it)
    bool middle = false;  // the area's middle is in this part (the tap a playtest's `tap` makes)
};

struct VisibleParts {
    // Each connected part of the area that shows, the one with the middle first.
    std::vector<TapRegion> regions;
    // Some of the area is on the screen (visible or covered).
    bool onScreen = false;
    // The objects whose areas cover what of it is on the screen, by path.
    std::vector<std::string> coveredBy;
};

// The visible parts of `object`'s click area. A part thinner than a pixel
// is no part: no finger lands there.
VisibleParts visibleParts(Engine& engine, const SceneObject& object);

}  // namespace vostrel
