// The frame: what is drawn, collected in tree order and sorted into UI,
// layer and order, compared with the last frame drawn, and drawn when it
// changed; and the caches swept now and then.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/engine.h"
#include "platform/pointer.h"
#include "platform/sdl/scene_renderer_internal.h"

namespace vostrel {

using namespace render_detail;

namespace {

template <typename T>
void note(std::string& record, const T& value) {
    record.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void noteText(std::string& record, const std::string& text) {
    note(record, text.size());
    record.append(text);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)), text_(renderer, findFont(contentDir_)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SceneRenderer::release(CachedTexture& cached) {
    if (cached.texture) {
        forgetStretched(cached.texture);
        SDL_DestroyTexture(cached.texture);
    }
    if (cached.raster) SDL_FreeSurface(cached.raster);
    cached.texture = nullptr;
    cached.raster = nullptr;
}

SceneRenderer::~SceneRenderer() {
    dropPreparing();
    for (auto& [key, cached] : textures_) release(cached);
    for (auto& [key, kept] : stretched_)
        if (kept.copy) SDL_DestroyTexture(kept.copy);
    for (auto& [key, kept] : bakedGlows_)
        if (kept.copy) SDL_DestroyTexture(kept.copy);
    if (glow_) SDL_DestroyTexture(glow_);
    if (still_) SDL_DestroyTexture(still_);
    if (glowPixels_) SDL_FreeSurface(glowPixels_);
}

bool SceneRenderer::draw(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged) {
    struct Item {
        int ui, uiSort, layer, order;
        SceneObject* object;
        bool label;
        bool boxKnown = false;  // a sprite's box on the screen, as spriteBox finds it
        SDL_FRect box{};
    };
    std::vector<Item> items;
    std::vector<SceneObject*> lights;
    Scene* scene = engine.scene();
    const bool withScene = scene && engine.mainCamera();
    if (withScene) {
        // Tree order, top-down. Nothing below an inactive object is drawn, so
        // its subtree is skipped whole; the UI layer an object sits in is
        // handed down rather than looked up from each object.
        // Each object's place and scale in the world are its parent's, handed
        // down, with its own: reckoned as SceneObject::position() and
        // worldScale() reckon them, without walking up to the root each time.
        std::function<void(const std::vector<std::shared_ptr<SceneObject>>&, SceneObject*, const Vec3*,
                           const Vec3*)>
            collect = [&](const std::vector<std::shared_ptr<SceneObject>>& list, SceneObject* inheritedUi,
                          const Vec3* parentAt, const Vec3* parentScale) {
                for (const auto& child : list) {
                    SceneObject& object = *child;
                    if (!object.activeSelf() || object.isDestroyed()) continue;
                    const Vec3 at = parentAt ? *parentAt + *parentScale * object.localPosition() : object.localPosition();
                    const Vec3 scale = parentScale ? *parentScale * object.localScale() : object.localScale();
                    if (leaveOutPointerFeedback_ && object.pointerFeedback()) continue;
                    SceneObject* ui = object.uiLayer() ? &object : inheritedUi;
                    int isUi = ui ? 1 : 0;
                    int uiSort = ui ? ui->uiLayer()->sortOrder : 0;
                    if (Sprite* s = object.sprite(); s && s->visible) {
                        // A sprite of known size wholly off the screen draws
                        // nothing and changes nothing seen: a world of many
                        // rooms sorts and records only what the screen shows.
                        SDL_FRect box{};
                        SDL_RendererFlip flip;
                        bool sizeKnown = false;
                        const bool shows = spriteBoxAt(engine, object, at, scale, box, flip, sizeKnown);
                        if (shows || !sizeKnown)
                            items.push_back({isUi, uiSort, s->draw.layer, s->draw.order, &object, false,
                                             sizeKnown || !shows, shows ? box : SDL_FRect{}});
                    }
                    if (TextLabel* t = object.textLabel(); t && t->visible && !t->text.empty())
                        items.push_back({isUi, uiSort, t->draw.layer, t->draw.order, &object, true});
                    if (object.light() && !ui) lights.push_back(&object);
                    collect(object.children(), ui, &at, &scale);
                }
            };
        collect(scene->roots(), nullptr, nullptr, nullptr);
        // Stable: equal keys keep tree order, and an object's label stays over its sprite.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.ui != b.ui) return a.ui < b.ui;
            if (a.uiSort != b.uiSort) return a.uiSort < b.uiSort;
            if (a.layer != b.layer) return a.layer < b.layer;
            return a.order < b.order;
        });
    }

    // Everything the drawing below reads, in the order it is drawn.
    showing_.clear();
    note(showing_, engine.screen().width);
    note(showing_, engine.screen().height);
    note(showing_, withScene);
    if (withScene) {
        // The camera, through the conversion the drawing uses.
        note(showing_, engine.worldToScreen({0, 0, 0}));
        note(showing_, engine.worldToScreen({1, 1, 0}));
    }
    headerShowing_ = showing_.size();
    partsShowing_.clear();
    auto part = [&](size_t begin, bool boxKnown, SDL_FRect box, SceneObject* label = nullptr) {
        partsShowing_.push_back({begin, showing_.size(), boxKnown, box, label, label ? label->textLabel() : nullptr});
    };
    // What lies wholly off the screen (the rooms beside the one shown, with
    // their flickering fires) changes nothing that is seen.
    showingEnds_.clear();
    for (const Item& item : items) {
        SceneObject& object = *item.object;
        // Where each item's record ends: the items that lead the drawing as
        // they led it in the last frame are found from where the records part.
        struct End {
            std::vector<size_t>& ends;
            const std::string& record;
            ~End() { ends.push_back(record.size()); }
        } end{showingEnds_, showing_};
        // A sprite that draws nothing covers nothing.
        const SDL_FRect box = item.box;
        const bool boxKnown = item.boxKnown;
        const size_t begin = showing_.size();
        note(showing_, item.object);
        note(showing_, item.label);
        note(showing_, object.position());
        note(showing_, object.worldScale());
        if (item.label) {
            const TextLabel& t = *object.textLabel();
            noteText(showing_, t.text);
            note(showing_, t.color);
            note(showing_, t.fontSize);
            note(showing_, t.wrapWidth);
            note(showing_, t.align);
        } else {
            const Sprite& s = *object.sprite();
            note(showing_, s.picture.get());
            note(showing_, s.color);
            note(showing_, s.size);
        }
        part(begin, boxKnown, box, item.label ? &object : nullptr);
    }
    for (SceneObject* object : lights) {
        const Light& l = *object->light();
        if (lightOffScreen(engine, *object)) continue;
        const size_t begin = showing_.size();
        note(showing_, object);
        note(showing_, object->position());
        note(showing_, object->worldScale());
        note(showing_, l.intensity);
        note(showing_, l.color);
        note(showing_, l.radius);
        // As drawLight reckons its glow.
        const Vec3 scale = object->worldScale();
        const float radius = l.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        const SDL_FRect box = screenBox(engine, object->position(), radius, radius, nullptr);
        part(begin, std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h), box);
    }
    const size_t pointerBegin = showing_.size();
    note(showing_, pointerInside);
    if (pointerInside) {
        const PointerPicture* p = engine.services().get<PointerPicture>();
        note(showing_, p ? p->picture.get() : nullptr);
        if (p && p->picture) {
            note(showing_, pointer);
            note(showing_, p->hotspot);
        }
    }
    part(pointerBegin, false, {});
    if (onlyIfChanged && showing_ == shown_) return false;
    std::vector<SDL_Rect> rects;
    const bool partial = partialRedraw_ && onlyIfChanged && changedRects(engine, rects);
    // The sprites at the bottom of the drawing, below the first thing that
    // changed since the last frame drawn (no label, nothing of the UI).
    size_t still = 0;
    if (software_ && withScene && !partial) {
        const size_t parted = size_t(std::mismatch(showing_.begin(), showing_.end(), shown_.begin(), shown_.end()).first -
                                     showing_.begin());
        while (still < items.size() && showingEnds_[still] <= parted && !items[still].label && !items[still].ui) ++still;
    }
    shown_.swap(showing_);
    partsShown_.swap(partsShowing_);
    headerShown_ = headerShowing_;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!partial) SDL_RenderClear(renderer_);
    stats_ = {};
    stats_.rects = partial ? int(rects.size()) : 0;
    if (withScene) {
        // The pictures this frame shows for the first time are rasterised
        // side by side before anything is drawn.
        std::vector<SceneObject*> sprites;
        for (const Item& item : items)
            if (!item.label) sprites.push_back(item.object);
        rasteriseAhead(engine, sprites);
    }
    // The whole scene, or the scene inside each changed rectangle in turn.
    const size_t passes = partial ? rects.size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        repeatPass_ = pass > 0;
        if (partial) {
            // The clip rectangle holds every drawing inside it; a clear
            // would not keep to it, so the black beneath is a fill.
            SDL_RenderSetClipRect(renderer_, &rects[pass]);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &rects[pass]);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        if (!withScene) continue;
        // Inside the changed rectangles nothing is still: it is all drawn.
        const size_t from = drawStill(still, [&](size_t i) { drawSprite(engine, *items[i].object); });
        bool lightsDrawn = false;
        auto drawLights = [&] {
            if (lightsDrawn) return;
            lightsDrawn = true;
            for (SceneObject* object : lights) drawLight(engine, *object);
        };
        for (size_t i = from; i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.ui) drawLights();
            if (item.label)
                drawLabel(engine, *item.object);
            else
                drawSprite(engine, *item.object);
        }
        drawLights();
    }
    repeatPass_ = false;
    if (partial) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Counted once, as a whole frame would count them.
        stats_.sprites /= int(passes);
        stats_.labels /= int(passes);
        stats_.lights /= int(passes);
        stats_.bakedLights /= int(passes);
    }
    if (pointerInside) drawPointer(engine, pointer);
    dropRasterisedAhead();
    sweepStretched();
    text_.endFrame();
    if (++frame_ % 120 == 0) sweep();
    return true;
}

bool SceneRenderer::changedRects(Engine& engine, std::vector<SDL_Rect>& rects) {
    const Screen& screen = engine.screen();
    // At most this many rectangles are drawn again (each one draws the
    // scene's parts over it), and never more than this share of the screen:
    // past it one whole frame costs less.
    constexpr size_t kMostRects = 6;
    constexpr double kMostShare = 0.5;
    constexpr int kMargin = 2;  // pixels around a box: filtering reaches past its edge
    rects.clear();
    if (shown_.empty() || partsShown_.size() != partsShowing_.size() || headerShown_ != headerShowing_ ||
        shown_.compare(0, headerShown_, showing_, 0, headerShowing_) != 0)
        return false;
    auto add = [&](const SDL_FRect& box) {
        if (!(box.w > 0) || !(box.h > 0)) return;
        SDL_Rect r{int(std::floor(box.x)) - kMargin, int(std::floor(box.y)) - kMargin, 0, 0};
        r.w = int(std::ceil(box.x + box.w)) + kMargin - r.x;
        r.h = int(std::ceil(box.y + box.h)) + kMargin - r.y;
        const SDL_Rect all{0, 0, screen.width, screen.height};
        SDL_Rect cut;
        if (SDL_IntersectRect(&r, &all, &cut)) rects.push_back(cut);
    };
    for (size_t i = 0; i < partsShown_.size(); ++i) {
        const PartShown& was = partsShown_[i];
        const PartShown& now = partsShowing_[i];
        if (was.end - was.begin == now.end - now.begin &&
            shown_.compare(was.begin, was.end - was.begin, showing_, now.begin, now.end - now.begin) == 0)
            continue;
        if (was.labelKey && now.label) {
            // A label covered the box it was drawn in, and covers the one
            // its text is laid out in now.
            const auto shown = labelsShown_.find(was.labelKey);
            if (shown != labelsShown_.end() && shown->second.boxFrame == frame_) add(shown->second.box);
            LabelLayout layout;
            if (layOutLabel(engine, *now.label, layout)) add(layout.box);
            continue;
        }
        if (!was.boxKnown || !now.boxKnown) return false;
        add(was.box);
        add(now.box);
    }
    auto area = [](const SDL_Rect& r) { return double(r.w) * double(r.h); };
    // Rectangles that overlap become one, and then the two whose union adds
    // least, until few enough are left.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < rects.size() && !merged; ++a)
            for (size_t b = a + 1; b < rects.size() && !merged; ++b)
                if (SDL_HasIntersection(&rects[a], &rects[b])) {
                    SDL_UnionRect(&rects[a], &rects[b], &rects[a]);
                    rects.erase(rects.begin() + long(b));
                    merged = true;
                }
        if (!merged && rects.size() > kMostRects) {
            size_t bestA = 0, bestB = 1;
            double best = -1;
            for (size_t a = 0; a < rects.size(); ++a)
                for (size_t b = a + 1; b < rects.size(); ++b) {
                    SDL_Rect u;
                    SDL_UnionRect(&rects[a], &rects[b], &u);
                    const double added = area(u) - area(rects[a]) - area(rects[b]);
                    if (best < 0 || added < best) best = added, bestA = a, bestB = b;
                }
            SDL_UnionRect(&rects[bestA], &rects[bestB], &rects[bestA]);
            rects.erase(rects.begin() + long(bestB));
            merged = true;
        }
    }
    double covered = 0;
    for (const SDL_Rect& r : rects) covered += area(r);
    return !rects.empty() && covered <= kMostShare * double(screen.width) * double(screen.height);
}

size_t SceneRenderer::drawStill(size_t still, const std::function<void(size_t)>& drawItem) {
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    int w = 0, h = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    // Only where the frame is a texture of its own, and worth it: a room's
    // background and something on it.
    if (!frame || still < 2 || SDL_QueryTexture(frame, &format, nullptr, &w, &h) != 0) {
        stillItems_ = 0;
        return 0;
    }
    bool kept = still_ && stillItems_ > 0 && stillItems_ <= still && stillWidth_ == w && stillHeight_ == h &&
                stillFormat_ == format;
    // Every picture in it still has the texture it was drawn from (none let
    // go, drawn again larger, or another picture's at a reused address).
    for (size_t i = 0; kept && i < stillPictures_.size(); ++i) {
        auto it = textures_.find(stillPictures_[i].first);
        kept = it != textures_.end() && !it->second.owner.expired() && it->second.texture == stillPictures_[i].second;
    }
    if (kept) {
        // Their pictures count as drawn, so none is let go while it shows.
        for (const auto& [data, texture] : stillPictures_) textures_[data].lastDrawn = frame_;
        stats_.sprites += stillSprites_;
    } else {
        if (!still_ || stillWidth_ != w || stillHeight_ != h || stillFormat_ != format) {
            if (still_) SDL_DestroyTexture(still_);
            still_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
            stillWidth_ = w;
            stillHeight_ = h;
            stillFormat_ = format;
        }
        if (!still_ || SDL_SetRenderTarget(renderer_, still_) != 0) {
            if (still_) SDL_SetRenderTarget(renderer_, frame);
            stillItems_ = 0;
            return 0;
        }
        // Drawn as into the frame: on the same black, by the same calls.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const int before = stats_.sprites;
        for (size_t i = 0; i < still; ++i) drawItem(i);
        SDL_SetRenderTarget(renderer_, frame);
        stillItems_ = still;
        stillSprites_ = stats_.sprites - before;
        stillPictures_.clear();
        for (auto& [key, cached] : textures_)
            if (cached.lastDrawn == frame_) stillPictures_.emplace_back(key, cached.texture);
    }
    SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, still_, nullptr, nullptr);
    return stillItems_;
}

void SceneRenderer::drawPointer(Engine& engine, Vec2 pointer) {
    const PointerPicture* pointerPicture = engine.services().get<PointerPicture>();
    if (!pointerPicture || !pointerPicture->picture) return;
    SDL_Texture* texture = textureOf(pointerPicture->picture);
    if (!texture) return;
    // A vector picture's texture may have been rasterised larger for a sprite.
    const PictureData& picture = *pointerPicture->picture;
    int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || !picture.region.empty()) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_FRect box{pointer.x - pointerPicture->hotspot.x, pointer.y - pointerPicture->hotspot.y, float(w), float(h)};
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopyF(renderer_, texture, nullptr, &box);
}

void SceneRenderer::sweep() {
    for (auto it = labelsShown_.begin(); it != labelsShown_.end();)
        it = it->second.frame < frame_ ? labelsShown_.erase(it) : std::next(it);
    bool letGo = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        const bool unseen = it->second.lastDrawn + kLetGoAfterFrames < frame_;
        if (it->second.owner.expired() || unseen) {
            letGo = letGo || unseen;
            release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
#if defined(__GLIBC__)
    // Pictures are large blocks; the heap keeps them unless asked.
    if (letGo) malloc_trim(0);
#endif
}

}  // namespace vostrel
