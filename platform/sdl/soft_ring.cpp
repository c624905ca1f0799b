// Soft rings: rounded outlines side by side, filled as bands of triangles.
#include "platform/sdl/soft_ring.h"

#include <cmath>
#include <numbers>

namespace vostrel {

namespace {

constexpr int kArcSteps = 8;  // segments of each rounded corner

}  // namespace

// Four corners of nine points give 36 for whatever `grow`, which lets addBand pair two outlines by
// index.
std::vector<SDL_FPoint> roundedOutline(SDL_FRect box, float radius, float grow) {
    std::vector<SDL_FPoint> out;
    const SDL_FPoint centres[4] = {{box.x + radius, box.y + radius},
                                   {box.x + box.w - radius, box.y + radius},
                                   {box.x + box.w - radius, box.y + box.h - radius},
                                   {box.x + radius, box.y + box.h - radius}};
    const float r = radius + grow;
    for (int corner = 0; corner < 4; ++corner) {
        // With y growing downwards, rising angles run clockwise: corner 0 sweeps from pointing
        // left to pointing up.
        const float start = std::numbers::pi_v<float> * (1.0f + 0.5f * float(corner));
        for (int i = 0; i <= kArcSteps; ++i) {
            const float a = start + std::numbers::pi_v<float> * 0.5f * float(i) / kArcSteps;
            out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
    return out;
}

// Joins a[i] to b[i], so `b` needs at least as many points as `a`; the modulo closes the loop. A
// 36-point outline adds 216 vertices.
void addBand(std::vector<SDL_Vertex>& vertices, const std::vector<SDL_FPoint>& a, SDL_Color ca,
             const std::vector<SDL_FPoint>& b, SDL_Color cb) {
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const SDL_Vertex quad[4] = {{a[i], ca, {}}, {b[i], cb, {}}, {a[j], ca, {}}, {b[j], cb, {}}};
        for (int k : {0, 1, 2, 2, 1, 3}) vertices.push_back(quad[k]);
    }
}

void addSoftRing(std::vector<SDL_Vertex>& vertices, SDL_FRect box, float radius, float line, SDL_Color colour,
                 Uint8 shadowAlpha) {
    // Same red, green and blue at zero alpha, so the fade changes opacity without darkening the
    // line.
    const SDL_Color clear{colour.r, colour.g, colour.b, 0};
    const SDL_Color shadow{40, 28, 20, shadowAlpha}, noShadow{40, 28, 20, 0};
    // With `line` 4 the outlines lie at -4, 0, 4 and 10; each band starts in the colour the one
    // before ended on, so no step shows.
    const auto inner = roundedOutline(box, radius, -line), middle = roundedOutline(box, radius, 0),
               edge = roundedOutline(box, radius, line), outer = roundedOutline(box, radius, line * 2.5f);
    addBand(vertices, inner, clear, middle, colour);
    addBand(vertices, middle, colour, edge, shadow);
    addBand(vertices, edge, shadow, outer, noShadow);
}

void addStroke(std::vector<SDL_Vertex>& vertices, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color colour) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Coinciding ends have no direction to divide by; the negated test also turns away a NaN
    // length.
    if (!(length > 0)) return;
    // Half the width, at right angles to the stroke: (0, 0) to (10, 0) at width 4 gives (0, 2), so
    // corners at y 2 and -2.
    const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    const SDL_Vertex quad[4] = {{{a.x + nx, a.y + ny}, colour, {}},
                                {{a.x - nx, a.y - ny}, colour, {}},
                                {{b.x + nx, b.y + ny}, colour, {}},
                                {{b.x - nx, b.y - ny}, colour, {}}};
    for (int k : {0, 1, 2, 2, 1, 3}) vertices.push_back(quad[k]);
}

}  // namespace vostrel
