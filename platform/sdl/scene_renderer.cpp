// The frame: what is drawn, collected in tree order and sorted into UI,
// layer and order, compared with the last frame drawn, and drawn when it
// changed; and the caches swept now and then.
#include "platform/sdl/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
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
    for (auto& [key, cached] : textures_) release(cached);
    for (auto& [key, kept] : stretched_)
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
    };
    std::vector<Item> items;
    std::vector<SceneObject*> lights;
    Scene* scene = engine.scene();
    const bool withScene = scene && engine.mainCamera();
    if (withScene) {
        // Tree order, top-down. Nothing below an inactive object is drawn, so
        // its subtree is skipped whole; the UI layer an object sits in is
        // handed down rather than looked up from each object.
        std::function<void(const std::vector<std::shared_ptr<SceneObject>>&, SceneObject*)> collect =
            [&](const std::vector<std::shared_ptr<SceneObject>>& list, SceneObject* inheritedUi) {
                for (const auto& child : list) {
                    SceneObject& object = *child;
                    if (!object.activeSelf() || object.isDestroyed()) continue;
                    if (leaveOutPointerFeedback_ && object.pointerFeedback()) continue;
                    SceneObject* ui = object.uiLayer() ? &object : inheritedUi;
                    int isUi = ui ? 1 : 0;
                    int uiSort = ui ? ui->uiLayer()->sortOrder : 0;
                    if (Sprite* s = object.sprite(); s && s->visible)
                        items.push_back({isUi, uiSort, s->draw.layer, s->draw.order, &object, false});
                    if (TextLabel* t = object.textLabel(); t && t->visible && !t->text.empty())
                        items.push_back({isUi, uiSort, t->draw.layer, t->draw.order, &object, true});
                    if (object.light() && !ui) lights.push_back(&object);
                    collect(object.children(), ui);
                }
            };
        collect(scene->roots(), nullptr);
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
        if (!item.label && offScreen(engine, object)) continue;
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
    }
    for (SceneObject* object : lights) {
        const Light& l = *object->light();
        if (lightOffScreen(engine, *object)) continue;
        note(showing_, object);
        note(showing_, object->position());
        note(showing_, object->worldScale());
        note(showing_, l.intensity);
        note(showing_, l.color);
        note(showing_, l.radius);
    }
    note(showing_, pointerInside);
    if (pointerInside) {
        const PointerPicture* p = engine.services().get<PointerPicture>();
        note(showing_, p ? p->picture.get() : nullptr);
        if (p && p->picture) {
            note(showing_, pointer);
            note(showing_, p->hotspot);
        }
    }
    if (onlyIfChanged && showing_ == shown_) return false;
    // The sprites at the bottom of the drawing, below the first thing that
    // changed since the last frame drawn (no label, nothing of the UI).
    size_t still = 0;
    if (software_ && withScene) {
        const size_t parted = size_t(std::mismatch(showing_.begin(), showing_.end(), shown_.begin(), shown_.end()).first -
                                     showing_.begin());
        while (still < items.size() && showingEnds_[still] <= parted && !items[still].label && !items[still].ui) ++still;
    }
    shown_.swap(showing_);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    stats_ = {};
    if (withScene) {
        // The pictures this frame shows for the first time are rasterised
        // side by side before anything is drawn.
        std::vector<SceneObject*> sprites;
        for (const Item& item : items)
            if (!item.label) sprites.push_back(item.object);
        rasteriseAhead(engine, sprites);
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
    if (pointerInside) drawPointer(engine, pointer);
    dropRasterisedAhead();
    sweepStretched();
    text_.endFrame();
    if (++frame_ % 120 == 0) sweep();
    return true;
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
