#pragma once
// What content authors see over the game (F3, or --overlay): the outlines of
// the click areas (green) and contact areas (orange) in view, the path of the
// object a press at the pointer would reach, and the frame time. Notes (the
// faults of scene data that a watching game refused to load) are shown in red
// whether or not the overlay is on.
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/math.h"

namespace vostrel {

class Engine;
class TextRenderer;

class AuthorOverlay {
public:
    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    void setNotes(std::vector<std::string> notes) { notes_ = std::move(notes); }
    const std::vector<std::string>& notes() const { return notes_; }
    // Draws into the current render target, over the scene. `frameSeconds`
    // is the time the last frame took.
    void draw(SDL_Renderer* renderer, TextRenderer& text, Engine& engine, Vec2 pointer, bool pointerInside,
              double frameSeconds);

private:
    bool shown_ = false;
    std::vector<std::string> notes_;
};

}  // namespace vostrel
