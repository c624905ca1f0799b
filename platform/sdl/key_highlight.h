#pragma once
// The highlight of play without a pointer (key_navigation.h), drawn over
// the frame: a soft ring round the highlighted target's click area, and a
// dot where the pressed pointer is while Return (or a pad's A) holds it.
// It is drawn only while the highlight shows and is never part of the scene.
// The marks of what can be tapped (hotspot_marks_view.h) are drawn with it,
// beneath the ring: both are the player's feedback over the frame, and the
// game's own captures leave both out.
#include <SDL.h>

#include <vector>

#include "platform/math.h"
#include "platform/sdl/hotspot_marks_view.h"

namespace vostrel {

class Engine;

// What the highlight shows now: a frame whose highlight looks otherwise
// than the last one drawn must be drawn again, whatever the scene shows.
struct KeyHighlightLook {
    bool shown = false;
    Vec2 topLeft, bottomRight;
    bool pressing = false;
    Vec2 pointer;
    std::vector<HotspotMarkLook> marks;
    friend bool operator==(const KeyHighlightLook&, const KeyHighlightLook&) = default;
};
KeyHighlightLook keyHighlightLook(const Engine& engine);

// Draws into the current render target, in the engine's screen pixels.
void drawKeyHighlight(SDL_Renderer* renderer, const Engine& engine);

}  // namespace vostrel
