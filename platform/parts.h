#pragma once
// The optional parts of a scene object. Each part is owned by its object and
// knows it; scripts keep Ref<Part> to parts of other objects.
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/media.h"

namespace vostrel {

class SceneObject;
class Engine;

class Part : public std::enable_shared_from_this<Part> {
public:
    virtual ~Part() = default;
    SceneObject& object() const { return *owner_; }

private:
    friend class SceneObject;
    friend bool refTargetGone(const Part* target);
    friend bool refTargetGoneForGood(const Part* target);
    SceneObject* owner_ = nullptr;
};

// Where a picture or label is drawn: layers are indices into the game's list
// of drawing layers (content/game.json); higher layers draw on top, then
// higher order within a layer, then later in tree order.
struct DrawOrder {
    int layer = 0;
    int order = 0;
};

class Sprite : public Part {
public:
    Picture picture;
    Color color;
    DrawOrder draw;
    bool visible = true;  // drawing on/off; a hidden sprite keeps its object active
    // Size in world units at scale 1. Zero means: the picture's pixels divided
    // by the game's pixels per unit.
    Vec2 size;
};

class TextLabel : public Part {
public:
    std::string text;   // may carry "<color=NAME>...</color>" mark-up and line breaks
    // The text's id in the string tables (content/texts/), without its "@";
    // empty for a literal text. The engine sets `text` from it when the
    // label's scene or template copy is built and at every change of
    // language; a script that writes a literal text clears it.
    std::string textId;
    Color color;
    DrawOrder draw;
    float fontSize = 4;  // height of a line in world units at scale 1
    float wrapWidth = 0; // world units; 0 means no wrapping
    enum class Align { Left, Center, Right } align = Align::Center;
    bool visible = true;
    // The box the text must fit in, in world units at the label's scale,
    // centred on the object; zero: no box (`check` measures nothing). Only
    // `check` reads it.
    Vec2 box;
};

// A box, centred on the object's world position plus offset, sized in the
// object's own units (it scales with the object).
class ClickArea : public Part {
public:
    Vec2 size{1, 1};
    Vec2 offset;
    bool enabled = true;
};

// A box that reports to the scripts of its object when another contact area
// begins to overlap it. Between two checks the box is taken to have moved in
// a straight line from where it was at the last check, so an area that a
// fast move carries right through another still reports the contact.
class ContactArea : public Part {
public:
    Vec2 size{1, 1};
    Vec2 offset;
    bool enabled = true;
    // The box was put where it is, not moved there (a piece sent back to its
    // start): the next check does not sweep it along the way it jumped.
    void placed() { hasLast_ = false; }

private:
    friend class Engine;
    Vec2 lastCentre_;       // the box's centre at the last check
    bool hasLast_ = false;  // it was checked last time (enabled and active)
};

class AudioSource : public Part {
public:
    SoundClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnStart = false;  // starts playing when its object is first active
    bool playing = false;      // the backend plays `clip` while this is set
    void play() { playing = true; restart = true; }
    void stop() { playing = false; }
    // Plays `sound` once over whatever this source plays, at this source's volume.
    void playOneShot(const SoundClip& sound);
    bool restart = false;      // set by play(); the backend clears it when it starts over

private:
    friend class Engine;
    bool playOnStartDone_ = false;  // playOnStart acts on the first activation only
};

class Light : public Part {
public:
    float intensity = 1;
    Color color;
    float radius = 10;  // world units at scale 1
};

class Camera : public Part {
public:
    float orthographicSize = 5;  // half the visible height, in world units
    bool enabled = true;
};

// Marks an object as a screen UI layer. Its children are laid out in
// reference-screen pixels (content/game.json), origin at the screen's centre,
// y up. At the start of every frame the engine puts the layer's object on the
// main camera and sets its scale so one reference pixel covers the right number
// of world units for the current screen (scale with screen size), so clicks and
// drawing treat UI like any other object. UI subtrees draw over the world.
class UiLayer : public Part {
public:
    // 0: scale with the width, 1: with the height, between: a blend.
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // This layer's reference screen in pixels; zero (the default) uses the
    // game's. A layer may set it to (1, 2 x the camera's orthographic size)
    // to measure in world units.
    Vec2 referenceScreen;
    // A box of this size in the layer's reference pixels, centred on the
    // screen, that always stays whole on it: where scaling with the screen
    // would push it past an edge (a portrait screen, a very wide one) the
    // layer is scaled down until it fits. Zero (the default): no such box.
    Vec2 keepWhole;
};

}  // namespace vostrel
