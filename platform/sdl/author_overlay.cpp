/*
 * Draws the authoring layer over a finished scene and keeps track of the object being inspected.
 * Input only records requests; draw() resolves them against the current scene and then builds the
 * panel, so a pick shows in the same frame. The selection is held as a weak pointer plus a path,
 * which lets it outlive the object it was made on. Notes are laid out separately and appear even
 * when the overlay is hidden.
 */
#include "platform/sdl/author_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/sdl/text_renderer.h"

namespace vostrel {

namespace {

// The screen rectangle of a box given in an object's own units.
SDL_FRect screenBox(Engine& engine, const SceneObject& object, Vec2 size, Vec2 offset) {
    // Size and offset are scaled with the object: at x 10 with scale 2, a width of 3 and an offset
    // of 1 give centre 12 and half width 3, so the box runs from 9 to 15. The absolute values keep
    // a mirrored object (negative scale) from producing a negative half size.
    const Vec3 p = object.position();
    const Vec3 s = object.worldScale();
    const Vec3 center{p.x + offset.x * s.x, p.y + offset.y * s.y, p.z};
    const Vec3 half{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2, 0};
    const Vec2 a = engine.worldToScreen({center.x - half.x, center.y + half.y, center.z});
    const Vec2 b = engine.worldToScreen({center.x + half.x, center.y - half.y, center.z});
    // The minimum and the absolute differences give a proper rectangle whichever way the screen
    // axes run relative to the world's.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool inView(const SDL_FRect& r, const Screen& screen) {
    return r.x + r.w >= 0 && r.y + r.h >= 0 && r.x <= float(screen.width) && r.y <= float(screen.height);
}

void outline(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    // Two pixels wide so it shows over busy pictures.
    SDL_RenderDrawRectF(renderer, &r);
    // The second rectangle lies one pixel further in; the clamp keeps boxes under two pixels from
    // getting a negative size.
    const SDL_FRect inner{r.x + 1, r.y + 1, std::max(0.f, r.w - 2), std::max(0.f, r.h - 2)};
    SDL_RenderDrawRectF(renderer, &inner);
}

// One line of text on a dark band at (x, y) pixels, wrapped at `wrap` pixels
// (0: never); returns the band's height.
int line(SDL_Renderer* renderer, TextRenderer& text, const std::string& words, int x, int y, int pixels,
         Color color, int wrap = 0) {
    const auto rendered = text.render(words, pixels, color, wrap, TextLabel::Align::Left);
    // Even when nothing was rendered, a row height is returned so that the caller's layout moves
    // on; draw() measures notes by the same rule.
    if (!rendered.texture) return pixels;
    // The band is translucent only under alpha blending, which draw() switches on before calling
    // this.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 170);
    const SDL_Rect band{x - 4, y - 2, rendered.width + 8, rendered.height + 4};
    SDL_RenderFillRect(renderer, &band);
    const SDL_Rect at{x, y, rendered.width, rendered.height};
    SDL_SetTextureAlphaMod(rendered.texture, 255);
    SDL_RenderCopy(renderer, rendered.texture, nullptr, &at);
    // The 4 matches the band's padding of 2 above and below, so stacked bands meet exactly: text
    // 20 high at y covers y - 2 to y + 22, and the next line at y + 24 starts its band at y + 22.
    return rendered.height + 4;
}

bool inside(const SDL_FRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

std::string number(float v) {
    char text[32];
    // Values that are practically zero are printed as 0, which avoids output such as "-0" or
    // "1e-05" after rounding errors.
    std::snprintf(text, sizeof text, "%g", double(std::abs(v) < 5e-5f ? 0.f : v));
    return text;
}

std::string vec(Vec3 v) { return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")"; }

}  // namespace

std::vector<SceneObject*> objectsAt(Engine& engine, Vec2 pixel) {
    std::vector<SceneObject*> found;
    if (!engine.scene()) return found;
    // The engine decides which object a press reaches; the walk below skips that one so it is not
    // listed twice.
    SceneObject* first = engine.clickableAt(pixel);
    engine.scene()->forEach([&](SceneObject& o) {
        if (&o == first || !o.activeInHierarchy() || o.isDestroyed()) return;
        bool hit = false;
        // Areas are tested whether or not they are enabled, so a switched-off area can still be
        // picked although draw() does not outline it.
        if (const ClickArea* click = o.clickArea()) hit = inside(screenBox(engine, o, click->size, click->offset), pixel);
        if (const ContactArea* contact = o.contactArea(); !hit && contact)
            hit = inside(screenBox(engine, o, contact->size, contact->offset), pixel);
        if (const Sprite* sprite = o.sprite(); !hit && sprite && sprite->size.x > 0 && sprite->size.y > 0)
            hit = inside(screenBox(engine, o, sprite->size, {}), pixel);
        if (hit) found.push_back(&o);
    });
    // With tree order A, B, C and B taking the press, the walk finds A, C; reversed that is C, A,
    // and the result is B, C, A.
    std::reverse(found.begin(), found.end());
    if (first) found.insert(found.begin(), first);
    return found;
}

std::vector<std::string> inspectorHead(const SceneObject& object) {
    std::vector<std::string> lines{object.path()};
    if (!object.id().empty()) lines.push_back("id " + object.id());
    lines.push_back(std::string("active: own ") + (object.activeSelf() ? "true" : "false") + ", effective " +
                    (object.activeInHierarchy() ? "true" : "false"));
    lines.push_back("position: local " + vec(object.localPosition()) + ", world " + vec(object.position()));
    return lines;
}

std::vector<std::string> basicInspectorLines(Engine&, const SceneObject& object) {
    std::vector<std::string> lines = inspectorHead(object);
    for (const ObjectScript* script : object.scripts())
        if (script) lines.push_back(script->kindName() + (script->isEnabled() ? "" : " (switched off)"));
    return lines;
}

void AuthorOverlay::inspect(SceneObject* object) {
    // A weak pointer, so inspecting never keeps an object alive. Null clears the path too;
    // otherwise inspected() would find the old object again.
    inspected_ = object ? object->weak_from_this() : std::weak_ptr<SceneObject>();
    inspectedPath_ = object ? object->path() : std::string();
}

SceneObject* AuthorOverlay::inspected(Engine& engine) {
    // A destroyed object can still be locked until it is freed, so its flag is checked as well.
    if (auto o = inspected_.lock(); o && !o->isDestroyed()) return o.get();
    // Reloaded data builds new objects: the same path is the same object.
    if (inspectedPath_.empty() || !engine.scene()) return nullptr;
    SceneObject* again = engine.scene()->findByPath(inspectedPath_);
    // Only the pointer is renewed; the path remains the one recorded by inspect(), even if the
    // object is later renamed or moved.
    if (again) inspected_ = again->weak_from_this();
    return again;
}

std::vector<std::string> AuthorOverlay::panelLines(Engine& engine) {
    SceneObject* o = inspected(engine);
    if (!o) return {};
    return lines_ ? lines_(engine, *o) : basicInspectorLines(engine, *o);
}

void AuthorOverlay::resolveRequests(Engine& engine, Vec2 pointer, bool pointerInside) {
    // The pick comes before the cycling, so when both are pending in one frame, the step to the
    // next object starts from the new pick.
    if (picking_) {
        picking_ = false;
        const auto under = objectsAt(engine, pick_);
        inspect(under.empty() ? nullptr : under.front());
    }
    if (cycling_) {
        // Cleared before the early returns, so a request made with the pointer outside is dropped
        // rather than carried out later.
        cycling_ = false;
        if (!pointerInside) return;
        const auto under = objectsAt(engine, pointer);
        if (under.empty()) return;
        const SceneObject* now = inspected(engine);
        auto it = std::find(under.begin(), under.end(), now);
        // Goes round: with A, B, C under the pointer, A leads to B and C back to A. If the
        // inspected object is not among them, or there is none, it starts at the front.
        inspect(it == under.end() || std::next(it) == under.end() ? under.front() : *std::next(it));
    }
}

size_t notesShown(const std::vector<int>& heights, int room, int counterHeight) {
    long long all = 0;
    for (int h : heights) all += h;
    if (all <= room) return heights.size();
    size_t shown = 0;
    // The counter's row is reserved up front. Heights 20, 20, 20 in a room of 50 with a counter of
    // 20 total 60, which is too much; 20 + 20 fits and 20 + 20 + 20 does not, so one note is
    // shown. The result is 0 if not even the first fits.
    long long used = counterHeight;
    while (shown < heights.size() && used + heights[shown] <= room) used += heights[shown++];
    return shown;
}

void AuthorOverlay::draw(SDL_Renderer* renderer, TextRenderer& text, Engine& engine, Vec2 pointer,
                         bool pointerInside, double frameSeconds) {
    if (!shown_ && notes_.empty()) return;
    const Screen screen = engine.screen();
    // Text size follows the window height within limits: 1080 gives 27, while 400 would give 10
    // and is raised to 12.
    const int pixels = std::clamp(screen.height / 40, 12, 28);
    // The renderer is shared with the rest of the drawing, so its blend mode is saved here and
    // restored at the end.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (shown_ && engine.scene()) {
        engine.scene()->forEach([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (const ClickArea* click = o.clickArea(); click && click->enabled) {
                const SDL_FRect r = screenBox(engine, o, click->size, click->offset);
                if (inView(r, screen)) outline(renderer, r, {60, 230, 90, 255});
            }
            if (const ContactArea* contact = o.contactArea(); contact && contact->enabled) {
                const SDL_FRect r = screenBox(engine, o, contact->size, contact->offset);
                if (inView(r, screen)) outline(renderer, r, {255, 150, 40, 255});
            }
        });
        int y = 6;
        char timing[64];
        std::snprintf(timing, sizeof timing, "frame %.1f ms", frameSeconds * 1000.0);
        y += line(renderer, text, timing, 8, y, pixels, {1, 1, 1, 1});
        const SceneObject* under = pointerInside ? engine.clickableAt(pointer) : nullptr;
        line(renderer, text, under ? under->path() : std::string("(nothing to tap here)"), 8, y, pixels,
             {0.6f, 1, 0.6f, 1});
        if (const SceneObject* hovered = under) {
            const ClickArea* click = hovered->clickArea();
            if (click) outline(renderer, screenBox(engine, *hovered, click->size, click->offset), {255, 255, 255, 255});
        }
        // Must run before the inspected object is looked up, or a new pick would appear one frame
        // late.
        resolveRequests(engine, pointer, pointerInside);
        if (SceneObject* o = inspected(engine)) {
            // The panel in the right half, its first line (the path) in yellow;
            // the object's own box outlined in yellow.
            const SDL_Color yellow{255, 220, 60, 255};
            if (const ClickArea* click = o->clickArea())
                outline(renderer, screenBox(engine, *o, click->size, click->offset), yellow);
            else if (const Sprite* sprite = o->sprite(); sprite && sprite->size.x > 0)
                outline(renderer, screenBox(engine, *o, sprite->size, {}), yellow);
            const auto lines = panelLines(engine);
            const int x = screen.width / 2 + 4;
            // The lower bound keeps a usable wrap width in narrow windows; at width 1280 the panel
            // starts at 644 and wraps at 624.
            const int wrap = std::max(screen.width - x - 12, 6 * pixels);
            int py = 6;
            // Stops once no full row is left above the bottom edge, so a long panel is cut off.
            for (size_t i = 0; i < lines.size() && py < screen.height - pixels; ++i)
                py += line(renderer, text, lines[i], x, py, pixels, i == 0 ? Color{1, 0.86f, 0.24f, 1} : Color{1, 1, 1, 1},
                           wrap);
        }
    }
    if (!notes_.empty()) {
        // The notes stand in their order above the bottom edge, each wrapped
        // to the screen's width: the first (what is wrong, and the cause of
        // what follows) stay in view, and a last line counts those left out.
        const Color red{1, 0.45f, 0.4f, 1};
        const int wrap = std::max(screen.width - 16, 8 * pixels);
        std::vector<int> heights;
        heights.reserve(notes_.size());
        for (const auto& note : notes_) {
            // Measured with the same size and wrap width that line() gets below; a difference
            // would make the notes overlap or leave gaps.
            const auto rendered = text.render(note, pixels, red, wrap, TextLabel::Align::Left);
            heights.push_back(rendered.texture ? rendered.height + 4 : pixels);  // as line() counts it
        }
        // Keeps the notes clear of the two status lines at the top: with 27 pixel text that is 2 *
        // 31 + 10 = 72.
        const int top = shown_ ? 2 * (pixels + 4) + 10 : 6;
        const size_t count = notesShown(heights, screen.height - 8 - top, pixels + 4);
        int y = screen.height - 8;
        // Moves up by the height of everything shown, then draws downwards. On a 720 high screen
        // two notes of 30 start at 712 - 60 = 652 and are drawn at 652 and 682.
        for (size_t i = 0; i < count; ++i) y -= heights[i];
        const std::string more = count < notes_.size()
                                     ? "... and " + std::to_string(notes_.size() - count) + " more, in the terminal"
                                     : std::string();
        // The same height that was passed to notesShown as the counter's, so the extra row stays
        // within the room it reserved.
        if (!more.empty()) y -= pixels + 4;
        for (size_t i = 0; i < count; ++i) y += line(renderer, text, notes_[i], 8, y, pixels, red, wrap);
        if (!more.empty()) line(renderer, text, more, 8, y, pixels, red);
    }
    SDL_SetRenderDrawBlendMode(renderer, mode);
}

}  // namespace vostrel
