#pragma once
// What content authors see over the game (F3, or --overlay): the outlines of
// the click areas (green) and contact areas (orange) in view, the path of the
// object a press at the pointer would reach, and the frame time. Notes (the
// faults of scene data that a watching game refused to load) are shown in red
// whether or not the overlay is on, the first of them kept in view.
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/math.h"

namespace vostrel {

class Engine;
class TextRenderer;

// How many notes, whose bands are `heights` pixels high in their order, are
// shown in `room` pixels: all of them when they fit; else as many of the
// first as leave room for one more band, `counterHeight` high, that counts
// the rest.
size_t notesShown(const std::vector<int>& heights, int room, int counterHeight);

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
