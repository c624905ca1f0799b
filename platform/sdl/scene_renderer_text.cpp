// Text: a label's rendered text, kept while its size drifts little, drawn in
// its box.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sdl/scene_renderer_internal.h"

namespace vostrel {

using namespace render_detail;

namespace {

// How far a label's size may move from the size its text was rendered at
// before it is rendered again while its scale is still moving.
constexpr float kLabelDrift = 1.25f;

}  // namespace

bool SceneRenderer::layOutLabel(Engine& engine, SceneObject& object, LabelLayout& out) {
    out = {};
    const TextLabel& label = *object.textLabel();
    if (label.color.a <= 0) return false;
    Vec3 centre = object.position();
    Vec3 scale = object.worldScale();
    if (!finite(centre) || !finite(scale)) return false;
    Vec2 at = engine.worldToScreen(centre);
    Vec2 right = engine.worldToScreen({centre.x + 1, centre.y, centre.z});
    Vec2 up = engine.worldToScreen({centre.x, centre.y + 1, centre.z});
    float pixelsPerUnitX = std::fabs(right.x - at.x), pixelsPerUnitY = std::fabs(up.y - at.y);
    float linePixels = label.fontSize * std::fabs(scale.y) * pixelsPerUnitY;
    if (!(linePixels >= 1) || !std::isfinite(linePixels)) return false;
    float wrapPixels = label.wrapWidth > 0 ? label.wrapWidth * std::fabs(scale.x) * pixelsPerUnitX : 0;
    if (!std::isfinite(wrapPixels)) wrapPixels = 0;
    // Very large text is rendered at the renderer's largest size and stretched.
    int line = int(std::lround(std::min(linePixels, 1024.0f)));
    float stretch = linePixels / float(line);
    int wrap = int(std::lround(wrapPixels / stretch));
    out.sized = true;
    out.linePixels = linePixels;
    // While only the label's scale moves (a pulse, a pop-in), the text drawn
    // in the last frame is stretched to the new size rather than rendered at
    // every step; once the scale rests, or it has drifted far, the text is
    // rendered at its own size again.
    auto it = labelsShown_.find(&label);
    if (it != labelsShown_.end()) {
        const LabelShown& shown = it->second;
        if (repeatPass_ && shown.frame == frame_ + 1 && shown.line > 0) {
            // A frame's later rectangle draws the label as its first did.
            out.repeated = true;
            line = shown.line;
            wrap = shown.wrap;
            stretch = linePixels / float(line);
        } else {
            out.sameLabel = shown.frame == frame_ && shown.text == label.text && shown.fontSize == label.fontSize &&
                            shown.wrapWidth == label.wrapWidth && shown.align == label.align &&
                            shown.color.r == label.color.r && shown.color.g == label.color.g &&
                            shown.color.b == label.color.b;
            const float drift = shown.line > 0 ? linePixels / float(shown.line) : 0;
            if (out.sameLabel && linePixels != shown.linePixels && drift > 1 / kLabelDrift && drift < kLabelDrift) {
                out.keptSize = true;
                line = shown.line;
                wrap = shown.wrap;
                stretch = drift;
            }
        }
    }
    out.line = line;
    out.wrap = wrap;
    auto rendered = text_.render(label.text, line, label.color, wrap, label.align);
    if (!rendered.texture) return false;
    out.texture = rendered.texture;
    // The label's box is centred on the object and wrapWidth wide (or as wide
    // as the text); the lines are aligned inside it.
    float w = float(rendered.width) * stretch, h = float(rendered.height) * stretch;
    float boxWidth = std::max(w, wrapPixels);
    float left = at.x - boxWidth / 2;
    if (label.align == TextLabel::Align::Center) left = at.x - w / 2;
    if (label.align == TextLabel::Align::Right) left = at.x + boxWidth / 2 - w;
    out.box = {left, at.y - h / 2, w, h};
    return onScreen(out.box, engine.screen());
}

void SceneRenderer::drawLabel(Engine& engine, SceneObject& object) {
    const TextLabel& label = *object.textLabel();
    LabelLayout layout;
    const bool shows = layOutLabel(engine, object, layout);
    if (!layout.sized) return;
    LabelShown& shown = labelsShown_[&label];
    if (!layout.repeated) {
        if (!layout.keptSize) {
            shown.line = layout.line;
            shown.wrap = layout.wrap;
            if (!layout.sameLabel) {
                shown.text = label.text;
                shown.fontSize = label.fontSize;
                shown.wrapWidth = label.wrapWidth;
                shown.align = label.align;
                shown.color = label.color;
            }
        }
        shown.linePixels = layout.linePixels;
        shown.frame = frame_ + 1;
    }
    if (!shows) return;
    shown.box = layout.box;
    shown.boxFrame = frame_ + 1;
    SDL_SetTextureColorMod(layout.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(layout.texture, byte(label.color.a));
    // Text textures come and go with the text cache: none of them is kept stretched.
    copyTexture(layout.texture, nullptr, layout.box, SDL_FLIP_NONE, engine.screen(), nullptr, false);
    ++stats_.labels;
}

}  // namespace vostrel
