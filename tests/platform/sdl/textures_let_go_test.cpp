// Pictures no frame has shown for a while let go of their textures and
// pixels, and come back as they were when shown again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/scene_renderer.h"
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

}  // namespace
}  // namespace vostrel
