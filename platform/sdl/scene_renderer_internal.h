#pragma once
// The drawing helpers that the scene renderer's files share: the frame
// (scene_renderer.cpp), pictures (scene_renderer_pictures.cpp), pictures
// rasterised ahead (scene_renderer_raster.cpp), text and lights. Only those
// files include it.
#include <SDL.h>

#include "platform/math.h"

namespace vostrel {

class Engine;
class SceneObject;
struct Screen;

namespace render_detail {

// A colour channel of 0..1 as a byte; NaN is 0.
Uint8 byte(float v);

bool finite(Vec3 v);

// The screen rectangle of a box centred on `centre` with half extents (hx, hy)
// in world units, through the engine's own conversion so that drawing and
// click dispatch agree. Negative extents (a mirrored object) come back as flips.
SDL_FRect screenBox(const Engine& engine, Vec3 centre, float hx, float hy, SDL_RendererFlip* flip);

bool onScreen(const SDL_FRect& r, const Screen& screen);

// Where a sprite goes on the screen. `sizeKnown` is false for a picture whose
// size is known only once it is decoded; the box is then empty. False when
// nothing of it is drawn (clear, bad numbers, or known to lie off the screen).
bool spriteBox(Engine& engine, const SceneObject& object, SDL_FRect& box, SDL_RendererFlip& flip,
               bool& sizeKnown);
// The same, for an object whose place and scale in the world are known (the
// drawing hands them down the tree as it walks it).
bool spriteBoxAt(Engine& engine, const SceneObject& object, Vec3 centre, Vec3 scale, SDL_FRect& box,
                 SDL_RendererFlip& flip, bool& sizeKnown);

// The pixels a vector picture is rasterised at along one side of its box:
// the box's, within reason.
int drawnPixels(float extent, int screenExtent);

// A whole vector picture of `ownW` x `ownH` pixels is rasterised at this size
// for a box of `drawnW` x `drawnH` (0: its own size): in its own shape (the
// rasteriser keeps it), at the scale that leaves neither side short of its
// box, and never above `oversize` times its own size: a picture drawn larger
// is stretched, as any other picture (a shade of a few pixels across the screen).
void rasterSize(int ownW, int ownH, int drawnW, int drawnH, float oversize, int& w, int& h);

// A sprite whose picture is known to draw nothing on the screen.
bool offScreen(Engine& engine, const SceneObject& object);
// A light whose glow lies wholly off the screen (as the drawing reckons it).
bool lightOffScreen(const Engine& engine, const SceneObject& object);

// True when no pixel of the surface lets anything behind it show.
bool allOpaque(const SDL_Surface* surface);

}  // namespace render_detail

}  // namespace vostrel
