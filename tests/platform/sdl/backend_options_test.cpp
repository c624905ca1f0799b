// The backend's choices for hosts other than a desktop window: a budget of
// drawn pixels, drawing straight to the screen, and opaque pictures drawn
// without blending only while they are drawn opaque.
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

// Opens off-screen backends with the options under test and checks their effect on draw size,
// captures and pixels. open() overwrites the off-screen, audio and content settings, so callers
// choose only the rest; a failed open is reported here and returns null, which callers must check.
// Tests that draw attach the backend to an engine, step frames, and detach while both still exist.
// The blending test uses the shared backend and reads its result back from a captured file.
std::unique_ptr<SdlBackend> open(BackendOptions options) {
    options.offscreen = true;
    options.audio = false;
    options.contentDir = sharedContent();
    std::string error;
    auto backend = SdlBackend::open(options, error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

TEST(BackendOptions, APixelBudgetDrawsLargeWindowsSmallerAtTheirShape) {
    struct Case {
        int width, height, budget;
        bool shrinks;
    };
    // 1280 x 720 is 921600 pixels, twice the budget, so each side shrinks by about the square root
    // of 2, to roughly 905 x 509. 390 x 844 is 329160, already below it. A budget of 0 sets no
    // limit.
    const Case cases[] = {
        {1280, 720, 460800, true},   // a desktop-sized page
        {720, 1280, 460800, true},   // the same, upright
        {390, 844, 460800, false},   // a phone: every pixel
        {1280, 720, 0, false},       // no budget
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " budget " << c.budget);
        BackendOptions options;
        options.width = c.width;
        options.height = c.height;
        options.maxDrawPixels = c.budget;
        auto backend = open(options);
        ASSERT_TRUE(backend);
        const Screen s = backend->screen();
        if (!c.shrinks) {
            EXPECT_EQ(s.width, c.width);
            EXPECT_EQ(s.height, c.height);
            continue;
        }
        EXPECT_LE(double(s.width) * s.height, double(c.budget));
        // The lower bound, 437760 pixels here, catches shrinking further than the budget requires;
        // whole-pixel sides make an exact hit unlikely.
        EXPECT_GT(double(s.width) * s.height, 0.95 * c.budget);
        EXPECT_NEAR(double(s.width) / s.height, double(c.width) / c.height, 0.01);
    }
}

TEST(BackendOptions, DrawingStraightToTheScreenKeepsNoFrameToCapture) {
    BackendOptions options;
    options.width = 64;
    options.height = 64;
    options.keepFrame = false;
    auto backend = open(options);
    ASSERT_TRUE(backend);
    Engine engine(EngineConfig{});
    backend->attach(engine);
    backend->stepFrame(engine, 1.0 / 60, {});
    const auto file = scratchDir("direct") / "frame.png";
    // With no frame kept there is nothing to read back, so capture() has to return false and must
    // not leave a file behind.
    EXPECT_FALSE(backend->capture(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    backend->detach(engine);
}

// A white picture (opaque in every pixel) over a red box: drawn opaque it
// covers the box; drawn half transparent the red shows through.
TEST(BackendOptions, OpaquePicturesBlendWhenTheirSpriteIsTranslucent) {
    SdlBackend& backend = sharedBackend();
    const auto dataDir = scratchDir("opaque");
    EngineConfig config;
    // worldToScreen() below picks the pixel to sample, so the engine needs the same screen size as
    // the backend.
    config.screen = backend.screen();
    config.dataDir = dataDir;
    Engine engine(config);
    backend.attach(engine);
    std::string error;
    Picture white = backend.media().loadPicture(sharedContent() / "pictures/white.png", "pictures/white.png", error);
    ASSERT_TRUE(white) << error;
    Sprite* cover = nullptr;
    engine.registerScene("Fixture", [&](Scene& scene) {
        auto& camera = scene.createObject("Camera");
        camera.setLocalPosition({0, 0, -10});
        camera.addCamera().orthographicSize = 5;
        auto& box = scene.createObject("Red");
        box.addSprite().size = {4, 4};
        box.sprite()->color = {1, 0, 0, 1};
        auto& picture = scene.createObject("White");
        cover = &picture.addSprite();
        cover->picture = white;
        cover->size = {2, 2};
        // Places the picture above the box, which is larger, so red lies under all of it.
        cover->draw.order = 1;
        return true;
    });
    engine.loadScene("Fixture");
    struct Case {
        float alpha;
        SDL_Color expected;
    };
    // At alpha 0.5 white over red keeps red at 255, while green and blue become 0.5 * 255, about
    // 128. Alpha 1 comes again last to show that blending does not linger once the sprite is
    // opaque.
    for (const Case& c : {Case{1, {255, 255, 255, 255}}, Case{0.5f, {255, 128, 128, 255}}, Case{1, {255, 255, 255, 255}}}) {
        SCOPED_TRACE(c.alpha);
        // cover is null until the scene setup has run, so a frame is stepped before it is used.
        // The second step draws the new alpha, and that is the frame captured.
        backend.stepFrame(engine, 1.0 / 60, {});
        cover->color.a = c.alpha;
        backend.stepFrame(engine, 1.0 / 60, {});
        const auto file = dataDir / "frame.png";
        ASSERT_TRUE(backend.capture(file));
        Frame frame(file);
        const Vec2 centre = engine.worldToScreen({0, 0, 0});
        EXPECT_TRUE(near(frame.at(centre.x, centre.y), c.expected, 4)) << str(frame.at(centre.x, centre.y));
    }
    backend.detach(engine);
    engine.shutdown();
    std::error_code ec;
    // Taking an error code keeps a failed clean-up from throwing and failing the test.
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace
}  // namespace vostrel
