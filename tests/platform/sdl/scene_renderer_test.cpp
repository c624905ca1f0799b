// The software renderer's shortcuts: pictures kept stretched from one frame
// to the next, opaque pictures kept without an alpha channel, and the first
// frame's pictures rasterised ahead of the drawing. Each must show what the
// plain drawing shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/pointer.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_media_loader.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

// Every pixel of the last frame, as captured.
std::vector<Uint32> frameOf(SdlBackend& backend, const std::filesystem::path& file) {
    std::vector<Uint32> pixels;
    if (!backend.capture(file)) return pixels;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return pixels;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return pixels;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
        pixels.insert(pixels.end(), row, row + rgba->w);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

// A 20 x 20 picture of four coloured quarters with a soft, half-clear edge
// all round: stretching it blends neighbouring texels, colour and alpha.
Picture quarters(SdlBackend& backend, const std::filesystem::path& dir, const std::string& name, Uint8 red) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool edge = x == 0 || y == 0 || x == 19 || y == 19;
            const Uint8 g = x < 10 ? 200 : 40, b = y < 10 ? 30 : 220;
            SDL_Rect px{x, y, 1, 1};
            SDL_FillRect(s, &px, SDL_MapRGBA(s->format, red, g, b, edge ? 128 : 255));
        }
    IMG_SavePNG(s, (dir / name).string().c_str());
    SDL_FreeSurface(s);
    std::string error;
    Picture p = backend.media().loadPicture(dir / name, name, error);
    EXPECT_TRUE(p) << error;
    return p;
}

// A sprite drawn stretched (to a fraction of a pixel) over a grey ground:
// from its third frame on it is copied from the stretch kept since its
// second, and every frame shows the same pixels as the first, in which it
// was stretched in place. A new tint or alpha, and another picture, show
// at once.
TEST(SceneRenderer, KeptStretchesShowWhatTheStretchShowed) {
    SdlBackend& backend = sharedBackend();
    auto dir = scratchDir("kept-stretch");
    struct Look {
        const char* what;
        Color tint;
        bool other;  // the other picture
    };
    const Look looks[] = {
        {"untinted", {1, 1, 1, 1}, false},
        {"tinted and half clear", {0.5f, 1, 0.25f, 0.5f}, false},
        {"another picture", {1, 1, 1, 1}, true},
    };
    // Each look drawn fresh: a picture of its own, so nothing is kept yet.
    std::vector<std::vector<Uint32>> fresh;
    for (const Look& look : looks) {
        Picture picture = quarters(backend, dir, std::string("fresh-") + look.what + ".png", look.other ? 250 : 90);
        SceneOnBackend shown(backend, [&](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& ground = scene.createObject("Ground");
            ground.addSprite().size = {40, 20};
            ground.sprite()->color = {0.5f, 0.5f, 0.5f, 1};
            auto& thing = scene.createObject("Thing");
            thing.setLocalPosition({0.13f, -0.41f, 0});
            thing.setLocalScale({2.37f, 1.61f, 1});
            thing.addSprite().picture = picture;
            thing.sprite()->color = look.tint;
        });
        backend.stepFrame(shown.engine, 1.0 / 60, {});
        fresh.push_back(frameOf(backend, dir / "fresh.png"));
        ASSERT_FALSE(fresh.back().empty());
    }
    // The same looks one after the other on one sprite, several frames each.
    Picture first = quarters(backend, dir, "first.png", 90), other = quarters(backend, dir, "other.png", 250);
    SceneObject* thing = nullptr;
    SceneOnBackend shown(backend, [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& ground = scene.createObject("Ground");
        ground.addSprite().size = {40, 20};
        ground.sprite()->color = {0.5f, 0.5f, 0.5f, 1};
        thing = &scene.createObject("Thing");
        thing->setLocalPosition({0.13f, -0.41f, 0});
        thing->setLocalScale({2.37f, 1.61f, 1});
        thing->addSprite().picture = first;
    });
    for (size_t i = 0; i < std::size(looks); ++i) {
        SCOPED_TRACE(looks[i].what);
        for (int frame = 1; frame <= 3; ++frame) {
            if (frame == 1 && thing) {  // the scene is built in the first frame, with the first look
                thing->sprite()->color = looks[i].tint;
                thing->sprite()->picture = looks[i].other ? other : first;
            }
            backend.stepFrame(shown.engine, 1.0 / 60, {});
            EXPECT_TRUE(frameOf(backend, dir / "frame.png") == fresh[i]) << "frame " << frame;
        }
    }
}

// A picture without a clear pixel is kept without an alpha channel and
// copied without blending when drawn opaque. Faded or tinted it still blends
// with what lies under it, as a picture with clear pixels does, and as the
// pointer it shows.
TEST(SceneRenderer, OpaquePicturesShowOpaqueFadedAndAsThePointer) {
    SdlBackend& backend = sharedBackend();
    auto dir = scratchDir("opaque");
    writePng(dir / "blue.png", 20, 20, {0, 0, 255, 255});
    writePng(dir / "clear-blue.png", 20, 20, {0, 0, 255, 128});
    std::string error;
    Picture opaque = backend.media().loadPicture(dir / "blue.png", "blue.png", error);
    Picture clear = backend.media().loadPicture(dir / "clear-blue.png", "clear-blue.png", error);
    ASSERT_TRUE(opaque && clear) << error;
    struct Case {
        const char* what;
        Picture picture;
        float alpha;
        SDL_Color expected;  // over a white ground
    };
    const Case cases[] = {
        {"opaque", opaque, 1, {0, 0, 255, 255}},
        {"opaque, faded to half", opaque, 0.5f, {127, 127, 255, 255}},
        {"opaque, tinted and faded", opaque, 0.5f, {127, 127, 191, 255}},
        {"half clear", clear, 1, {127, 127, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneOnBackend shown(backend, [&](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            scene.createObject("Ground").addSprite().size = {40, 20};
            auto& thing = scene.createObject("Thing");
            thing.addSprite().picture = c.picture;
            thing.sprite()->color = {1, 1, std::string(c.what).find("tinted") != std::string::npos ? 0.5f : 1.0f,
                                     c.alpha};
        });
        for (int frame = 0; frame < 3; ++frame) backend.stepFrame(shown.engine, 1.0 / 60, {});
        ASSERT_TRUE(backend.capture(dir / "frame.png"));
        Frame f(dir / "frame.png");
        const Vec2 centre = shown.engine.worldToScreen({0, 0, 0});
        EXPECT_TRUE(near(f.at(centre.x, centre.y), c.expected)) << str(f.at(centre.x, centre.y));
    }
    // The pointer picture, drawn into the frame by the off-screen window.
    SceneOnBackend shown(backend, [&](Scene& scene) { scene.createObject("Camera").addCamera().orthographicSize = 5; });
    shown.engine.services().set(std::make_shared<PointerPicture>(PointerPicture{opaque, {0, 0}}));
    InputState input;
    input.pointerPosition = {100, 100};
    backend.stepFrame(shown.engine, 1.0 / 60, input);
    ASSERT_TRUE(backend.capture(dir / "pointer.png"));
    Frame f(dir / "pointer.png");
    EXPECT_TRUE(near(f.at(110, 110), {0, 0, 255, 255})) << str(f.at(110, 110));
}

// A picture of one opaque colour (a fade's black) is filled rather than
// copied: every pixel of the frame is what a copy of the same colour gives,
// tinted, faded, and stretched over more than the screen. The copy is of a
// picture that differs in its top-left texel only, which keeps it a copy;
// the pixels about that texel are left out of the comparison.
TEST(SceneRenderer, OneColourPicturesFillWhatTheirCopyShowed) {
    SdlBackend& backend = sharedBackend();
    auto dir = scratchDir("one-colour");
    writePng(dir / "one.png", 20, 20, {30, 200, 90, 255});
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 200, 90, 255));
        SDL_Rect corner{0, 0, 1, 1};
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 0, 255));
        IMG_SavePNG(s, (dir / "almost.png").string().c_str());
        SDL_FreeSurface(s);
    }
    std::string error;
    Picture one = backend.media().loadPicture(dir / "one.png", "one.png", error);
    Picture almost = backend.media().loadPicture(dir / "almost.png", "almost.png", error);
    ASSERT_TRUE(one && almost) << error;
    struct Case {
        const char* what;
        Color tint;
        float scale;
    };
    const Case cases[] = {
        {"opaque", {1, 1, 1, 1}, 1.3f},
        {"faded", {1, 1, 1, 0.37f}, 2.1f},
        {"tinted and faded", {0.6f, 0.2f, 0.9f, 0.71f}, 1.7f},
        {"a fade over more than the screen", {0, 0, 0, 0.07f}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Uint32> frames[2];
        float cornerX = 0, cornerY = 0, texel = 0;
        int width = 0;
        for (int i = 0; i < 2; ++i) {
            SceneOnBackend shown(backend, [&](Scene& scene) {
                scene.createObject("Camera").addCamera().orthographicSize = 5;
                auto& ground = scene.createObject("Ground");
                ground.addSprite().size = {40, 20};
                ground.sprite()->picture = quarters(backend, dir, "ground.png", 160);
                auto& thing = scene.createObject("Thing");
                thing.setLocalPosition({0.31f, -0.17f, 0});
                thing.setLocalScale({c.scale, c.scale, 1});
                thing.addSprite().picture = i == 0 ? one : almost;
                thing.sprite()->color = c.tint;
            });
            // The third frame is drawn from the stretches kept.
            for (int frame = 0; frame < 3; ++frame) backend.stepFrame(shown.engine, 1.0 / 60, {});
            frames[i] = frameOf(backend, dir / "frame.png");
            ASSERT_FALSE(frames[i].empty());
            width = Frame(dir / "frame.png").width();
            const float unit = c.scale / shown.engine.config().pixelsPerUnit, half = 10 * unit;
            const Vec2 corner = shown.engine.worldToScreen({0.31f - half, -0.17f + half, 0});
            const Vec2 next = shown.engine.worldToScreen({0.31f - half + unit, -0.17f + half - unit, 0});
            cornerX = corner.x;
            cornerY = corner.y;
            texel = next.x - corner.x;
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        ASSERT_GT(width, 0);
        int differing = 0;
        for (size_t p = 0; p < frames[0].size(); ++p) {
            const float x = float(p % size_t(width)), y = float(p / size_t(width));
            // The stretch rounds where a texel ends: two texels' room.
            const bool underCorner = x >= cornerX - 2 && x <= cornerX + 2 * texel + 2 && y >= cornerY - 2 &&
                                     y <= cornerY + 2 * texel + 2;
            if (!underCorner && frames[0][p] != frames[1][p]) ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
}

// The sprites at the bottom that stand still are copied from the texture
// they were drawn into together: every frame shows what drawing each sprite
// anew shows, while a sprite above them moves, and at once when one of them
// changes (tinted) or goes.
TEST(SceneRenderer, StillSpritesCopiedTogetherShowWhatDrawingThemShowed) {
    SdlBackend& backend = sharedBackend();
    auto dir = scratchDir("still-sprites");
    Picture ground = quarters(backend, dir, "ground.png", 160), thing = quarters(backend, dir, "thing.png", 30),
            mover = quarters(backend, dir, "mover.png", 250);
    struct State {
        const char* what;
        float moverX;
        Color thingTint;
        bool thingShown;
    };
    const State states[] = {
        {"first", -1.3f, {1, 1, 1, 1}, true},
        {"the mover moved", 0.4f, {1, 1, 1, 1}, true},
        {"moved again", 1.7f, {1, 1, 1, 1}, true},
        {"a still sprite tinted", 1.7f, {0.3f, 1, 0.6f, 0.8f}, true},
        {"the mover moved over it", 0.2f, {0.3f, 1, 0.6f, 0.8f}, true},
        {"a still sprite gone", 0.2f, {0.3f, 1, 0.6f, 0.8f}, false},
        {"the mover moved once more", -0.9f, {0.3f, 1, 0.6f, 0.8f}, false},
    };
    SceneObject* things[2] = {nullptr, nullptr};
    auto build = [&](Scene& scene, const State& state) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& g = scene.createObject("Ground");
        g.addSprite().picture = ground;
        g.setLocalScale({4, 4, 1});
        auto& t = scene.createObject("Thing");
        t.addSprite().picture = thing;
        t.setLocalPosition({0.5f, 0.3f, 0});
        t.sprite()->color = state.thingTint;
        t.setActive(state.thingShown);
        auto& m = scene.createObject("Mover");
        m.addSprite().picture = mover;
        m.sprite()->draw.order = 1;
        m.setLocalPosition({state.moverX, -0.2f, 0});
        things[0] = &t;
        things[1] = &m;
    };
    // Each state drawn fresh, in a scene of its own.
    std::vector<std::vector<Uint32>> fresh;
    for (const State& state : states) {
        SceneOnBackend shown(backend, [&](Scene& scene) { build(scene, state); });
        for (int frame = 0; frame < 3; ++frame) backend.stepFrame(shown.engine, 1.0 / 60, {});
        fresh.push_back(frameOf(backend, dir / "fresh.png"));
        ASSERT_FALSE(fresh.back().empty());
    }
    // The states one after another in one scene, several frames each.
    SceneOnBackend shown(backend, [&](Scene& scene) { build(scene, states[0]); });
    for (size_t i = 0; i < std::size(states); ++i) {
        SCOPED_TRACE(states[i].what);
        if (i > 0) {  // the scene is built in the first frame, in the first state
            things[0]->sprite()->color = states[i].thingTint;
            things[0]->setActive(states[i].thingShown);
            things[1]->setLocalPosition({states[i].moverX, -0.2f, 0});
        }
        for (int frame = 1; frame <= 3; ++frame) {
            backend.stepFrame(shown.engine, 1.0 / 60, {});
            EXPECT_TRUE(frameOf(backend, dir / "frame.png") == fresh[i]) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// A frame is drawn only when what it shows changes: a flickering light and
// a sprite that changes colour in a room beside the one shown change
// nothing on the screen; the same on the screen, or coming onto it, do.
TEST(SceneRenderer, ChangesOffTheScreenDrawNoFrame) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SceneRenderer drawing(renderer, {});
        EngineConfig config;
        config.screen = {64, 64};
        Engine engine(config);
        engine.registerScene("Rooms", [](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& here = scene.createObject("Here");
            here.addSprite().size = {2, 2};
            auto& beside = scene.createObject("Beside");
            beside.setLocalPosition({300, 0, 0});
            beside.addSprite().size = {2, 2};
            auto& fire = scene.createObject("Fire");
            fire.setLocalPosition({300, 0, 0});
            fire.addLight().radius = 5;
            return true;
        });
        engine.loadScene("Rooms");
        engine.step(1.0 / 60, {});
        ASSERT_TRUE(drawing.draw(engine, {}, false, true));
        EXPECT_FALSE(drawing.draw(engine, {}, false, true)) << "nothing changed";
        Scene& scene = *engine.scene();
        struct Case {
            const char* what;
            std::function<void()> change;
            bool drawn;
        };
        const Case cases[] = {
            {"a light beside flickers", [&] { scene.findByPath("Fire")->light()->intensity = 1.4f; }, false},
            {"a sprite beside changes colour", [&] { scene.findByPath("Beside")->sprite()->color = {1, 0, 0, 1}; }, false},
            {"the sprite here changes colour", [&] { scene.findByPath("Here")->sprite()->color = {0, 1, 0, 1}; }, true},
            {"the sprite beside comes onto the screen", [&] { scene.findByPath("Beside")->setLocalPosition({3, 0, 0}); },
             true},
            {"the light comes onto the screen", [&] { scene.findByPath("Fire")->setLocalPosition({-3, 0, 0}); }, true},
            {"and flickers there", [&] { scene.findByPath("Fire")->light()->intensity = 0.9f; }, true},
            {"the sprite leaves the screen", [&] { scene.findByPath("Beside")->setLocalPosition({300, 0, 0}); }, true},
        };
        for (const Case& c : cases) {
            c.change();
            EXPECT_EQ(drawing.draw(engine, {}, false, true), c.drawn) << c.what;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Where the screen keeps its last frame, a frame in which a few things
// changed is drawn again only around them, and shows exactly what a frame
// drawn whole shows: a sprite that changes colour or moves under another,
// a flickering light, a label that pulses or changes its text, all in
// rectangles; a sprite that comes into being is drawn whole.
TEST(SceneRenderer, PartialRedrawsShowWhatWholeFramesShow) {
    sharedBackend();  // the video and text libraries started
    const auto contentDir = std::filesystem::path(VOSTREL_SOURCE_DIR) / "content";
    auto surfaceAndRenderer = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32);
        return std::make_pair(surface, SDL_CreateSoftwareRenderer(surface));
    };
    auto [partialSurface, partialRenderer] = surfaceAndRenderer();
    auto [wholeSurface, wholeRenderer] = surfaceAndRenderer();
    ASSERT_NE(partialRenderer, nullptr) << SDL_GetError();
    ASSERT_NE(wholeRenderer, nullptr) << SDL_GetError();
    auto pixels = [](SDL_Surface* s) {
        const auto* p = static_cast<const Uint32*>(s->pixels);
        return std::vector<Uint32>(p, p + s->w * s->h);
    };
    {
        SceneRenderer partial(partialRenderer, contentDir), whole(wholeRenderer, contentDir);
        partial.setPartialRedraw(true);
        EngineConfig config;
        config.screen = {160, 90};
        Engine engine(config);
        engine.registerScene("Room", [](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 4.5f;
            auto& ground = scene.createObject("Ground");
            ground.addSprite().size = {16, 9};
            ground.sprite()->color = {0.3f, 0.4f, 0.5f, 1};
            auto& box = scene.createObject("Box");
            box.setLocalPosition({-4, 1, 0});
            box.addSprite().size = {2, 2};
            box.sprite()->color = {0.9f, 0.2f, 0.1f, 1};
            auto& over = scene.createObject("Over");
            over.setLocalPosition({-3.5f, 1.5f, 0});
            over.addSprite().size = {1.5f, 1.5f};
            over.sprite()->color = {0.1f, 0.8f, 0.2f, 0.6f};
            over.sprite()->draw.order = 1;
            auto& candle = scene.createObject("Candle");
            candle.setLocalPosition({4, -2, 0});
            candle.addLight().radius = 1.5f;
            auto& word = scene.createObject("Word");
            word.setLocalPosition({1, 2.5f, 0});
            TextLabel& label = word.addTextLabel();
            label.text = "Start";
            label.fontSize = 1.2f;
            label.color = {1, 0.95f, 0.8f, 1};
            return true;
        });
        engine.loadScene("Room");
        engine.step(1.0 / 60, {});
        ASSERT_TRUE(partial.draw(engine, {}, false, true));
        Scene& scene = *engine.scene();
        struct Case {
            const char* what;
            std::function<void()> change;
            bool inRects;
        };
        const Case cases[] = {
            {"a sprite changes colour", [&] { scene.findByPath("Box")->sprite()->color = {0.2f, 0.2f, 0.9f, 1}; }, true},
            {"a sprite moves under another", [&] { scene.findByPath("Box")->setLocalPosition({-3.2f, 1.3f, 0}); }, true},
            {"a light flickers", [&] { scene.findByPath("Candle")->light()->intensity = 1.6f; }, true},
            {"a label pulses", [&] { scene.findByPath("Word")->setLocalScale({1.08f, 1.08f, 1}); }, true},
            {"and pulses back", [&] { scene.findByPath("Word")->setLocalScale({1.02f, 1.02f, 1}); }, true},
            {"a label's text changes", [&] { scene.findByPath("Word")->textLabel()->text = "Continue"; }, true},
            {"a sprite and a light at once",
             [&] {
                 scene.findByPath("Over")->sprite()->color = {0.9f, 0.9f, 0.1f, 0.8f};
                 scene.findByPath("Candle")->light()->intensity = 0.7f;
             },
             true},
            {"a sprite comes into being",
             [&] {
                 auto& more = scene.createObject("More");
                 more.addSprite().size = {1, 1};
             },
             false},
        };
        for (const Case& c : cases) {
            c.change();
            ASSERT_TRUE(partial.draw(engine, {}, false, true)) << c.what;
            EXPECT_EQ(partial.stats().rects > 0, c.inRects) << c.what;
            ASSERT_TRUE(whole.draw(engine, {}, false, false)) << c.what;
            EXPECT_TRUE(pixels(partialSurface) == pixels(wholeSurface)) << c.what;
        }
    }
    SDL_DestroyRenderer(partialRenderer);
    SDL_DestroyRenderer(wholeRenderer);
    SDL_FreeSurface(partialSurface);
    SDL_FreeSurface(wholeSurface);
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// A glow is added from its passes kept added together once it stood still
// for a frame, and at once when it changes after standing still: every
// frame shows, to the pixel, what the glow's passes showed when drawn one by
// one by a renderer that kept nothing. Lights of one, two and four passes,
// tinted, over dark and near-white ground (where adding stops at full),
// partly off the screen, two lights alike at once, and a light that changes
// in every frame.
TEST(SceneRenderer, GlowsAddedTogetherShowWhatTheirPassesShowed) {
    sharedBackend();  // the video library started
    struct Look {
        const char* what;
        float intensity;
        Color color;
        Vec3 at;
        Color ground;
        bool twin;  // a second light alike beside it
    };
    const Look looks[] = {
        {"one pass, tinted", 0.7f, {1, 0.6f, 0.2f, 1}, {0.3f, -0.2f, 0}, {0.2f, 0.25f, 0.3f, 1}, false},
        {"two passes over near white", 1.5f, {1, 0.55f, 0.2f, 1}, {0.3f, -0.2f, 0}, {0.9f, 0.85f, 0.8f, 1}, false},
        {"four passes, faded", 3.6f, {0.4f, 0.8f, 1, 0.9f}, {-1.1f, 0.4f, 0}, {0.2f, 0.25f, 0.3f, 1}, false},
        {"partly off the screen", 1.2f, {1, 0.6f, 0.2f, 1}, {-4.6f, 2.1f, 0}, {0.2f, 0.25f, 0.3f, 1}, false},
        {"two alike", 1.3f, {1, 0.7f, 0.3f, 1}, {-0.9f, 0, 0}, {0.2f, 0.25f, 0.3f, 1}, true},
    };
    const int width = 240, height = 140;
    struct Drawing {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ~Drawing() {
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
        std::vector<Uint32> pixels() const {
            std::vector<Uint32> out;
            for (int y = 0; y < surface->h; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
                out.insert(out.end(), row, row + surface->w);
            }
            return out;
        }
    };
    struct Room {
        Engine engine;
        explicit Room(const EngineConfig& config) : engine(config) {}
        void show(const Look& look) {
            Scene& scene = *engine.scene();
            scene.findByPath("Ground")->sprite()->color = look.ground;
            for (const char* name : {"Lamp", "Twin"}) {
                SceneObject& lamp = *scene.findByPath(name);
                lamp.light()->intensity = look.intensity;
                lamp.light()->color = look.color;
                lamp.setLocalPosition(name[0] == 'L' ? look.at : look.at + Vec3{2.2f, 0.3f, 0});
                lamp.setActive(name[0] == 'L' || look.twin);
            }
        }
    };
    EngineConfig config;
    config.screen = {width, height};
    auto build = [](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 2.5f;
        scene.createObject("Ground").addSprite().size = {20, 20};
        for (const char* name : {"Lamp", "Twin"}) scene.createObject(name).addLight().radius = 1.37f;
        return true;
    };
    // Each look drawn once by a renderer of its own: nothing kept.
    std::vector<std::vector<Uint32>> fresh;
    for (const Look& look : looks) {
        Drawing once;
        ASSERT_NE(once.renderer, nullptr) << SDL_GetError();
        SceneRenderer drawing(once.renderer, {});
        Room room(config);
        room.engine.registerScene("Room", build);
        room.engine.loadScene("Room");
        room.engine.step(1.0 / 60, {});
        room.show(look);
        ASSERT_TRUE(drawing.draw(room.engine, {}, false, false));
        EXPECT_EQ(drawing.stats().bakedLights, 0) << look.what;
        fresh.push_back(once.pixels());
    }
    // The looks one after another, several frames each, by one renderer.
    Drawing kept;
    SceneRenderer drawing(kept.renderer, {});
    Room room(config);
    room.engine.registerScene("Room", build);
    room.engine.loadScene("Room");
    room.engine.step(1.0 / 60, {});
    for (size_t i = 0; i < std::size(looks); ++i) {
        SCOPED_TRACE(looks[i].what);
        room.show(looks[i]);
        for (int frame = 1; frame <= 4; ++frame) {
            ASSERT_TRUE(drawing.draw(room.engine, {}, false, false));
            EXPECT_EQ(drawing.stats().bakedLights > 0, frame >= 2 || i > 0) << "frame " << frame;
            EXPECT_TRUE(kept.pixels() == fresh[i]) << "frame " << frame;
        }
    }
    // A new look in every frame: from the second change running it is drawn
    // pass by pass, but for the look whose passes it still holds added.
    for (int frame = 0; frame < 2 * int(std::size(looks)); ++frame) {
        const size_t i = size_t(frame) % std::size(looks);
        SCOPED_TRACE(looks[i].what);
        room.show(looks[i]);
        ASSERT_TRUE(drawing.draw(room.engine, {}, false, false));
        EXPECT_EQ(drawing.stats().bakedLights > 0, i == 0) << "frame " << frame;
        EXPECT_TRUE(kept.pixels() == fresh[i]) << "frame " << frame;
    }
}

}  // namespace
}  // namespace vostrel
