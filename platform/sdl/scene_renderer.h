#pragma once
// Draws the engine's active scene with an SDL renderer: sprites, text labels,
// lights and the game's own pointer, through the main camera.
//
// Order, bottom to top: world objects, then their lights, then UI layers (by
// their sort order); inside each, by drawing layer, then order within the
// layer, then tree order. This is the order the engine's click dispatch calls
// "topmost", so what is drawn on top is what gets the click.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/media.h"
#include "platform/sdl/sdl_media_loader.h"
#include "platform/sdl/text_renderer.h"

namespace vostrel {

class Engine;
class SceneObject;

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the current render target and draws the scene into it. The
    // pointer picture (if a script set one) is drawn at `pointer` when
    // `pointerInside`.
    void draw(Engine& engine, Vec2 pointer, bool pointerInside) { draw(engine, pointer, pointerInside, false); }
    // As above; with `onlyIfChanged`, a frame that would look exactly as the
    // last one drawn (same objects, places, pictures, colours, texts, lights,
    // camera, screen and pointer) is not drawn. Returns whether it was drawn.
    bool draw(Engine& engine, Vec2 pointer, bool pointerInside, bool onlyIfChanged);
    // The texture for a picture, made on first use; null when it has no pixels.
    SDL_Texture* textureOf(const Picture& picture);
    // The decoded pixels of a picture (read from the content folder when it
    // came without); null when there are none. Kept alive by the picture.
    const SDL_Surface* surfaceOf(const Picture& picture) {
        const SdlPictureData* pixels = pixelsOf(picture, nullptr);
        return pixels ? pixels->surface() : nullptr;
    }

    TextRenderer& text() { return text_; }
    const TextRenderer& text() const { return text_; }
    // The pixel formats pictures are kept in: `opaque` for those every pixel
    // of which is opaque (the frame's own format), `withAlpha` for the others.
    void setTextureFormats(Uint32 opaque, Uint32 withAlpha) {
        opaqueFormat_ = opaque;
        alphaFormat_ = withAlpha;
    }
    // How many times its own size a vector picture may be rasterised at, where
    // it is drawn larger: 1 (the default) stretches it beyond its own size; a
    // screen of more pixels than the window's size (a phone's page) asks for
    // as many more, so that pictures stay sharp there.
    void setVectorOversize(float times) { vectorOversize_ = std::max(1.0f, times); }
    // Where the screen keeps its picture from one frame to the next (a page's
    // canvas that preserves its drawing buffer), a frame in which only a few
    // sprites or lights changed is drawn again only inside the rectangles
    // they covered in the last frame and cover now; the rest of the screen
    // keeps its pixels. Off (the default): every drawn frame is drawn whole.
    void setPartialRedraw(bool on) { partialRedraw_ = on; }
    // Statistics of the last draw, for tests and benchmarks.
    struct Stats {
        int sprites = 0;
        int labels = 0;
        int lights = 0;
        int bakedLights = 0;  // lights added from their glow's kept passes (see bakedGlow)
        int rects = 0;  // the rectangles drawn again; 0 when the frame was drawn whole
    };
    const Stats& stats() const { return stats_; }
    // How many pictures have a texture now.
    size_t texturesKept() const { return textures_.size(); }
    // A picture no drawn frame has shown for this many drawn frames (about
    // three seconds) lets go of its texture and, for a vector picture, its
    // pixels: the rooms the camera left cost nothing until it comes back,
    // and then they are rasterised ahead, side by side, as at their first
    // showing.
    static constexpr uint64_t kLetGoAfterFrames = 180;
    // Makes, a slice at a time, the textures of the pictures that lie off the
    // screen but within a screen of it (the rooms beside the one shown, where
    // a glide goes next), at the size they will be drawn at, so that no frame
    // of a glide waits for them; and keeps those already made while they lie
    // there. Spends about `budgetMs` (0: only keeps them). Returns whether
    // something is left to make.
    bool prepareNearby(Engine& engine, double budgetMs);
    // While set, the draws leave out the pointer's feedback (objects marked
    // as such, with what lies below them): a frame the game captures of
    // itself shows the game alone.
    void setLeavingOutPointerFeedback(bool leaveOut) { leaveOutPointerFeedback_ = leaveOut; }

private:
    // The software renderer keeps the sprites at the bottom of the drawing
    // that no frame has changed since (a room's background and what stands
    // still on it) drawn together in a texture of the frame's size, and
    // copies that instead of drawing them again. `still`: how many items
    // lead this frame's drawing as they led the last one's; returns how
    // many of them the copy drew (0: none, draw them all).
    size_t drawStill(size_t still, const std::function<void(size_t)>& drawItem);
    void drawSprite(Engine& engine, SceneObject& object);
    void drawLabel(Engine& engine, SceneObject& object);
    // Where a label's text goes this frame and at what size, as drawLabel
    // draws it (the text rendered if it is not yet). `sized` is set once the
    // label has a size on the screen; true when the text shows.
    struct LabelLayout {
        bool sized = false, sameLabel = false, keptSize = false, repeated = false;
        int line = 0, wrap = 0;
        float linePixels = 0;
        SDL_Texture* texture = nullptr;
        SDL_FRect box{};
    };
    bool layOutLabel(Engine& engine, SceneObject& object, LabelLayout& out);
    void drawLight(Engine& engine, SceneObject& object);
    void drawPointer(Engine& engine, Vec2 pointer);
    // The rectangles (in screen pixels) to draw again, from what changed
    // between the last frame's parts and this one's; false when the frame is
    // to be drawn whole.
    bool changedRects(Engine& engine, std::vector<SDL_Rect>& rects);
    // As the public one, and `surface` (when given) is set to the pixels behind
    // the texture. A vector picture is rasterised, in its own shape, large
    // enough to fill `drawnWidth` x `drawnHeight` pixels but never above its
    // own size (0: its own size), once; again only when it is later drawn
    // more than a quarter larger. `opaque`, when given, tells whether every
    // pixel of the picture is opaque. `uniform`, when given, is set to the
    // picture's one colour when every pixel has it and is opaque (else null).
    SDL_Texture* textureOf(const Picture& picture, const SDL_Surface** surface, bool* opaque = nullptr,
                           int drawnWidth = 0, int drawnHeight = 0, const SDL_Color** uniform = nullptr);
    // The decoded pixels behind a picture (read by name from the content
    // folder when it came without), and who keeps them alive.
    const SdlPictureData* pixelsOf(const Picture& picture, std::shared_ptr<void>* owner);
    // `surface` (may be null) holds the texture's pixels; `region` (may be
    // null: all of it) is the part of the texture that is copied.
    // `keepStretched`: the texture lives as long as its entry in textures_ (or
    // the glow), so a stretched copy of it may be kept (see below).
    void copyTexture(SDL_Texture* texture, const SDL_Surface* surface, SDL_FRect box, SDL_RendererFlip flip,
                     const Screen& screen, const SDL_Rect* region = nullptr, bool keepStretched = true);
    // One copy to the renderer, through a kept stretched copy where there is one.
    void copy(SDL_Texture* texture, const SDL_Rect* region, const SDL_FRect& box, SDL_RendererFlip flip,
              const Screen& screen, bool keepStretched);
    // The kept copy of `from` of `texture` stretched to `width` x `height`,
    // made when the same stretch was drawn in the last frame too, or at once
    // when `atOnce`; null until then.
    SDL_Texture* stretched(SDL_Texture* texture, const SDL_Rect& from, int width, int height, bool atOnce = false);
    void forgetStretched(SDL_Texture* texture);
    // Lets go of the stretched copies that this frame did not draw.
    void sweepStretched();
    SDL_Texture* glow();
    // The software renderer adds a light's glow through its slowest blend,
    // tinted and faded, once per pass. A glow drawn with the same size, tint
    // and passes in two frames running is added instead from a texture of
    // its box into which those passes were added once, over black: adding
    // never goes below what it adds to and stops only at full, so adding that
    // sum gives the same pixels in one untinted pass. A light that changes
    // now and then (a fire's flicker) has its texture made again at once in
    // the frame it changes; one that changes in every frame (a pulse) is
    // drawn as before while it does. Null where it is not (yet) kept: the
    // glow is drawn as before.
    SDL_Texture* bakedGlow(const void* light, SDL_Texture* glow, const SDL_FRect& box, const Uint8 tint[3],
                           const Uint8* alphas, int passes, const Screen& screen);
    // A texture of the surface's pixels, blending unless `opaque` (every pixel is).
    SDL_Texture* makeTexture(SDL_Surface* surface, bool opaque);
    void sweep();

    struct CachedTexture {
        std::weak_ptr<void> owner;
        SDL_Texture* texture = nullptr;
        // A vector picture's pixels at the size they were rasterised, owned.
        SDL_Surface* raster = nullptr;
        int rasterWidth = 0, rasterHeight = 0;  // the size it was asked for
        bool opaque = false;  // drawn without blending when its sprite is opaque too
        // Every pixel opaque and of this one colour (a fade's black, a
        // shade): the software renderer fills its box instead of copying it.
        bool uniform = false;
        SDL_Color colour{};
        uint64_t lastDrawn = 0;  // the drawn frame that last asked for it
    };
    // Sets `uniform` and `colour` from the pixels behind the texture.
    static void noteUniform(CachedTexture& cached, const SDL_Surface* pixels);
    // Destroys its texture (and every stretch kept of it) and its pixels.
    void release(CachedTexture& cached);
    // Whether a vector picture's entry wants rasterising at w x h.
    static bool needsRaster(const CachedTexture& cached, int w, int h);
    // The vector pictures that these sprites (in drawing order) show for the
    // first time, or far larger than before, rasterised side by side and
    // left in rasterised_ for textureOf; a picture that fails is left for
    // textureOf to rasterise and report.
    void rasteriseAhead(Engine& engine, const std::vector<SceneObject*>& sprites);
    void dropRasterisedAhead();
    struct Rasterised {
        int width = 0, height = 0;       // the size asked for
        SDL_Surface* raster = nullptr;   // RGBA, owned until textureOf takes it
        SDL_Surface* converted = nullptr;  // the same in its texture's format, or null
        bool opaque = false;
    };
    std::unordered_map<const SdlPictureData*, Rasterised> rasterised_;
    // The vector picture prepareNearby is rasterising, band by band.
    struct Preparing {
        const SdlPictureData* pixels = nullptr;
        std::weak_ptr<void> owner;
        int width = 0, height = 0;  // asked for
        SDL_Surface* raster = nullptr;  // RGBA, rows [0, done) drawn
        int done = 0;
    };
    Preparing preparing_;
    void dropPreparing();
    // The software renderer stretches a texture anew at every scaled copy (a
    // room's background drawn larger than its pixels, a picture at a
    // fraction of a pixel off its size), which is most of a frame's time.
    // A stretch drawn from the same texels at the same size in two frames
    // running is kept, in the texture's own format and made by the renderer
    // itself, so the same pixels come out; from then on it is copied as it is,
    // tinted and blended as the texture would be.
    struct StretchKey {
        SDL_Texture* texture;
        int x, y, w, h;        // the texels
        int width, height;     // the size drawn, in whole pixels as the renderer takes it
        bool operator==(const StretchKey& o) const {
            return texture == o.texture && x == o.x && y == o.y && w == o.w && h == o.h && width == o.width &&
                   height == o.height;
        }
    };
    struct StretchKeyHash {
        size_t operator()(const StretchKey& k) const {
            size_t h = std::hash<const void*>()(k.texture);
            for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    struct Stretched {
        SDL_Texture* copy = nullptr;  // owned; null until the stretch is seen again
        uint64_t frame = 0;           // the last drawn frame that used it
    };
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
    struct GlowKey {
        int width = 0, height = 0;
        Uint32 tint = 0;    // r, g, b
        Uint32 alphas = 0;  // one byte per pass
        int passes = 0;
        bool operator==(const GlowKey& o) const {
            return width == o.width && height == o.height && tint == o.tint && alphas == o.alphas &&
                   passes == o.passes;
        }
    };
    // Each light's glow as it was last drawn, and its passes added together.
    struct BakedGlow {
        GlowKey drawn;          // as the last drawn frame that drew it drew it
        bool changed = false;   // and whether that was a change
        uint64_t frame = 0;     // that frame
        GlowKey baked;          // what `copy` holds
        SDL_Texture* copy = nullptr;  // owned
    };
    // Swept with the kept stretches.
    std::unordered_map<const void*, BakedGlow> bakedGlows_;
    // The still sprites' texture (see drawStill), how many items it holds,
    // their sprites' count and the pictures they show.
    SDL_Texture* still_ = nullptr;
    int stillWidth_ = 0, stillHeight_ = 0;
    Uint32 stillFormat_ = 0;
    size_t stillItems_ = 0;
    int stillSprites_ = 0;
    std::vector<std::pair<const void*, SDL_Texture*>> stillPictures_;
    std::vector<size_t> showingEnds_;
    float vectorOversize_ = 1;
    bool software_ = false;  // stretches are kept only for the software renderer
    SDL_Renderer* renderer_;
    std::filesystem::path contentDir_;
    TextRenderer text_;
    SdlMediaLoader loader_;
    SDL_Texture* glow_ = nullptr;
    SDL_Surface* glowPixels_ = nullptr;
    std::unordered_map<const void*, CachedTexture> textures_;
    // Pictures that came without pixels (a plain loader's entries) are read
    // again by name from the content folder, once.
    std::unordered_map<std::string, Picture> byName_;
    std::unordered_set<std::string> reported_;
    // For each label drawn in the last frame: what it showed, the sizes its
    // text was rendered at, and its size on screen.
    struct LabelShown {
        std::string text;
        Color color;
        float fontSize = 0, wrapWidth = 0, linePixels = 0;
        TextLabel::Align align{};
        int line = 0, wrap = 0;
        uint64_t frame = 0;  // the drawn frame's number, plus one
        SDL_FRect box{};        // where it was drawn, in the frame boxFrame names (plus one)
        uint64_t boxFrame = 0;
    };
    std::unordered_map<const TextLabel*, LabelShown> labelsShown_;
    uint64_t frame_ = 0;
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_UNKNOWN, alphaFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    bool leaveOutPointerFeedback_ = false;
    // What the last drawn frame showed, field by field, and this frame's.
    std::string shown_, showing_;
    // The same record cut into the parts drawn (a sprite, a label, a light,
    // the pointer), each with the screen box it covers where that is known.
    struct PartShown {
        size_t begin = 0, end = 0;  // its bytes in the record
        bool boxKnown = false;
        SDL_FRect box{};
        // A label's object (this frame's only: read while it is alive) and
        // the label itself, the key of what was drawn of it.
        SceneObject* label = nullptr;
        const TextLabel* labelKey = nullptr;
    };
    std::vector<PartShown> partsShown_, partsShowing_;
    size_t headerShown_ = 0, headerShowing_ = 0;  // the record's bytes before the first part
    bool partialRedraw_ = false;
    bool repeatPass_ = false;  // drawing the frame's second or later rectangle
    Stats stats_;
};

}  // namespace vostrel
