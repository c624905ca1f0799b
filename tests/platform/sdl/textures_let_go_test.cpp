// Pictures no frame has shown for a while let go of their textures and
// pixels, and come back as they were when shown again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_media_loader.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

std::vector<Uint32> pixelsOf(const std::filesystem::path& png) {
    std::vector<Uint32> pixels;
    Frame frame(png);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const SDL_Color c = frame.at(float(x), float(y));
            pixels.push_back(Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a);
        }
    return pixels;
}

TEST(TexturesLetGo, APictureLongUnseenIsLetGoAndMadeAgainAsItWas) {
    const auto dir = scratchDir("let-go");
    std::string error;
    auto backend = openBackend(320, 180, error, "LetGo");
    ASSERT_TRUE(backend) << error;
    // A vector picture (rasterised when drawn) and a decoded one.
    writeFile(dir / "ring.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
              "<circle cx=\"32\" cy=\"32\" r=\"24\" fill=\"none\" stroke=\"#c83\" stroke-width=\"9\"/></svg>");
    writePng(dir / "block.png", 8, 8, {40, 90, 200, 255});
    Picture ring = backend->media().loadPicture(dir / "ring.svg", "ring.svg", error);
    ASSERT_TRUE(ring) << error;
    Picture block = backend->media().loadPicture(dir / "block.png", "block.png", error);
    ASSERT_TRUE(block) << error;
    SceneOnBackend shown(*backend, [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& a = scene.createObject("Ring");
        a.addSprite().picture = ring;
        a.sprite()->size = {4, 4};
        auto& b = scene.createObject("Block");
        b.setLocalPosition({4, 0, 0});
        b.addSprite().picture = block;
        b.sprite()->size = {2, 2};
    });
    Engine& engine = shown.engine;
    auto draw = [&](int frames) {
        for (int i = 0; i < frames; ++i) backend->stepFrame(engine, 1.0 / 60, InputState{});
    };
    draw(2);
    ASSERT_TRUE(backend->capture(dir / "before.png"));
    const size_t kept = backend->texturesKept();
    EXPECT_GE(kept, 2u);

    SceneObject* ring_ = engine.scene()->findByPath("Ring");
    SceneObject* block_ = engine.scene()->findByPath("Block");
    ring_->setActive(false);
    block_->setActive(false);
    // Out of sight for a little less than the time (the renderer looks every
    // 120 drawn frames): both still kept.
    draw(150);
    ASSERT_LT(150u, SceneRenderer::kLetGoAfterFrames);
    EXPECT_EQ(backend->texturesKept(), kept);
    draw(250);
    EXPECT_EQ(backend->texturesKept(), kept - 2) << "pictures long unseen kept their textures";

    ring_->setActive(true);
    block_->setActive(true);
    draw(1);
    EXPECT_EQ(backend->texturesKept(), kept);
    ASSERT_TRUE(backend->capture(dir / "after.png"));
    const auto before = pixelsOf(dir / "before.png"), after = pixelsOf(dir / "after.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == after) << "the pictures made again look otherwise";
    std::filesystem::remove_all(dir);
}

// The pictures of the room beside the one shown (within a screen of it) are
// made ahead, a slice at a time, at the size they are drawn at: a glide
// there then makes none, and shows what a picture made as it shows would
// show. They are kept while they lie there, however long; a room two screens
// off waits.
TEST(TexturesLetGo, TheRoomBesideIsMadeAheadAndKept) {
    const auto dir = scratchDir("made-ahead");
    writeFile(dir / "wall.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"18\">"
              "<rect width=\"32\" height=\"18\" fill=\"#4a6\"/><circle cx=\"16\" cy=\"9\" r=\"6\" fill=\"#c83\"/></svg>");
    writeFile(dir / "far.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\"#36c\"/></svg>");
    writePng(dir / "chair.png", 8, 8, {200, 90, 40, 255});
    SdlMediaLoader loader;
    std::string error;
    Picture wall = loader.loadPicture(dir / "wall.svg", "wall.svg", error);
    Picture far = loader.loadPicture(dir / "far.svg", "far.svg", error);
    Picture chair = loader.loadPicture(dir / "chair.png", "chair.png", error);
    ASSERT_TRUE(wall && far && chair) << error;
    EngineConfig config;
    config.screen = {320, 180};
    Engine engine(config);
    // The view is 17.8 x 10 units; the next room lies 20 units to the right.
    engine.registerScene("Rooms", [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& here = scene.createObject("Here");
        here.addSprite().size = {2, 2};
        auto& next = scene.createObject("NextWall");
        next.setLocalPosition({20, 0, 0});
        next.addSprite().picture = wall;
        next.sprite()->size = {17.8f, 10};
        auto& seat = scene.createObject("NextChair");
        seat.setLocalPosition({22, -2, 0});
        seat.addSprite().picture = chair;
        seat.sprite()->size = {2, 2};
        auto& away = scene.createObject("FarOff");
        away.setLocalPosition({60, 0, 0});
        away.addSprite().picture = far;
        away.sprite()->size = {2, 2};
        return true;
    });
    engine.loadScene("Rooms");
    engine.step(1.0 / 60, {});
    auto surfaceAndRenderer = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA32);
        return std::make_pair(surface, SDL_CreateSoftwareRenderer(surface));
    };
    auto [aheadSurface, aheadRenderer] = surfaceAndRenderer();
    auto [plainSurface, plainRenderer] = surfaceAndRenderer();
    ASSERT_TRUE(aheadRenderer && plainRenderer) << SDL_GetError();
    {
        SceneRenderer ahead(aheadRenderer, {}), plain(plainRenderer, {});
        ASSERT_TRUE(ahead.draw(engine, {}, false, false));
        const size_t before = ahead.texturesKept();
        // A slice at a time: a budget of nothing makes nothing, and says what is left.
        EXPECT_TRUE(ahead.prepareNearby(engine, 0));
        EXPECT_EQ(ahead.texturesKept(), before);
        for (int i = 0; i < 100 && ahead.prepareNearby(engine, 0.5); ++i) {}
        EXPECT_FALSE(ahead.prepareNearby(engine, 50)) << "the next room is not all made";
        EXPECT_EQ(ahead.texturesKept(), before + 2) << "the next room's wall and chair, not the room far off";
        // Long after, while the camera has not moved: still kept.
        for (int i = 0; i < int(SceneRenderer::kLetGoAfterFrames) + 150; ++i) {
            ahead.draw(engine, {}, false, false);
            ahead.prepareNearby(engine, 0);
        }
        EXPECT_EQ(ahead.texturesKept(), before + 2);
        SDL_Texture* made = ahead.textureOf(wall);
        // The glide's end: the next room shows, with the textures made ahead.
        SceneObject* camera = engine.scene()->findByPath("Camera");
        camera->setLocalPosition({20, 0, camera->localPosition().z});
        ASSERT_TRUE(ahead.draw(engine, {}, false, false));
        EXPECT_EQ(ahead.textureOf(wall), made) << "a picture made ahead was made again as it showed";
        ASSERT_TRUE(plain.draw(engine, {}, false, false));
        const auto* a = static_cast<const Uint32*>(aheadSurface->pixels);
        const auto* b = static_cast<const Uint32*>(plainSurface->pixels);
        EXPECT_TRUE(std::equal(a, a + 320 * 180, b)) << "a picture made ahead looks otherwise";
    }
    SDL_DestroyRenderer(aheadRenderer);
    SDL_DestroyRenderer(plainRenderer);
    SDL_FreeSurface(aheadSurface);
    SDL_FreeSurface(plainSurface);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vostrel
