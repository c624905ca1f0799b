#pragma once
// Soft rings drawn over the frame: the keys' highlight and the marks of what
// can be tapped. Each is a rounded box whose line is bright in its middle and
// fades to nothing inside, with a dark soft edge outside that keeps it seen
// on light pictures. Vertices are appended for one SDL_RenderGeometry call.
#include <SDL.h>

#include <vector>

namespace vostrel {

// The outline of a box with rounded corners, grown by `grow` (corners keep
// their centres, so outlines of several `grow` run side by side), clockwise
// from the top left corner's arc.
std::vector<SDL_FPoint> roundedOutline(SDL_FRect box, float radius, float grow);

// A band between two outlines of the same box, each with its own colour.
void addBand(std::vector<SDL_Vertex>& vertices, const std::vector<SDL_FPoint>& a, SDL_Color ca,
             const std::vector<SDL_FPoint>& b, SDL_Color cb);

// A ring on `box`'s outline: `line` is half the bright line's width, and the
// dark edge outside it is `shadowAlpha` at its darkest.
void addSoftRing(std::vector<SDL_Vertex>& vertices, SDL_FRect box, float radius, float line, SDL_Color colour,
                 Uint8 shadowAlpha = 110);

// A straight stroke from `a` to `b`, `width` wide, of one colour.
void addStroke(std::vector<SDL_Vertex>& vertices, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color colour);

}  // namespace vostrel
