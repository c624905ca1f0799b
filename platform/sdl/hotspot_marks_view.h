#pragma once
// The marks of what can be tapped (hotspot_marks.h), drawn over the frame: a
// soft round ring at the point where a tap reaches each target, and an arrow
// in the ring of each way out, pointing from the middle of the screen towards
// it. Drawn only while the marks show and never part of the scene.
#include <SDL.h>

#include <vector>

#include "platform/math.h"

namespace vostrel {

class Engine;

struct HotspotMarkLook {
    Vec2 point;
    float radius = 0;
    bool wayOut = false;
    friend bool operator==(const HotspotMarkLook&, const HotspotMarkLook&) = default;
};

// What the marks show now, in the engine's screen pixels; empty while hidden.
std::vector<HotspotMarkLook> hotspotMarksLook(const Engine& engine);

// Draws them into the current render target.
void drawHotspotMarks(SDL_Renderer* renderer, const std::vector<HotspotMarkLook>& marks, const Engine& engine);

}  // namespace vostrel
