#pragma once
// What content authors see over the game (F3, or --overlay): the outlines of
// the click areas (green) and contact areas (orange) in view, the path of the
// object a press at the pointer would reach, and the frame time. Notes (the
// faults of scene data that a watching game refused to load) are shown in red
// whether or not the overlay is on, the first of them kept in view.
//
// The inspector: with the overlay shown, a right click (or a click with Ctrl
// held) on an object opens a panel about it, and Tab goes on to the next of
// the objects under the pointer. Such a click never reaches the game; a plain
// click plays as always. The panel is built afresh every frame, so it follows
// the object's changes; a click of that kind on nothing closes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/math.h"

namespace vostrel {

class Engine;
class SceneObject;
class TextRenderer;

// How many notes, whose bands are `heights` pixels high in their order, are
// shown in `room` pixels: all of them when they fit; else as many of the
// first as leave room for one more band, `counterHeight` high, that counts
// the rest.
size_t notesShown(const std::vector<int>& heights, int room, int counterHeight);

// The objects whose click area, contact area or sprite lies under the screen
// point, effectively active ones only: first the one a press there would
// reach, then the others, the later in the tree first.
std::vector<SceneObject*> objectsAt(Engine& engine, Vec2 pixel);

// The lines of the inspector's panel for an object.
using InspectorLines = std::function<std::vector<std::string>(Engine&, const SceneObject&)>;
// What the overlay itself knows of an object: its path, flags and position
// (the game's command adds its scripts' settings and its stored flag).
std::vector<std::string> basicInspectorLines(Engine& engine, const SceneObject& object);
// The first of those: the path, the id (if any), the flags and the position.
std::vector<std::string> inspectorHead(const SceneObject& object);

class AuthorOverlay {
public:
    bool shown() const { return shown_; }
    // Hiding the overlay also closes the inspector's panel.
    void setShown(bool shown) {
        shown_ = shown;
        if (!shown) inspect(nullptr);
    }
    void setNotes(std::vector<std::string> notes) { notes_ = std::move(notes); }
    const std::vector<std::string>& notes() const { return notes_; }
    void setInspector(InspectorLines lines) { lines_ = std::move(lines); }
    // Asks to inspect what lies under the pixel, or to go on to the next
    // object under the pointer; done at the next draw, which knows the scene.
    void inspectAt(Vec2 pixel) { pick_ = pixel; picking_ = true; }
    void inspectNext() { cycling_ = true; }
    // Inspects that object (null: none) from now on.
    void inspect(SceneObject* object);
    // The object inspected now, found again by its path after a reload.
    SceneObject* inspected(Engine& engine);
    // The panel's lines for the object inspected now (empty: none).
    std::vector<std::string> panelLines(Engine& engine);
    // Draws into the current render target, over the scene. `frameSeconds`
    // is the time the last frame took.
    void draw(SDL_Renderer* renderer, TextRenderer& text, Engine& engine, Vec2 pointer, bool pointerInside,
              double frameSeconds);

private:
    void resolveRequests(Engine& engine, Vec2 pointer, bool pointerInside);
    bool shown_ = false;
    std::vector<std::string> notes_;
    InspectorLines lines_;
    std::weak_ptr<SceneObject> inspected_;
    std::string inspectedPath_;
    Vec2 pick_;
    bool picking_ = false;
    bool cycling_ = false;
};

}  // namespace vostrel
