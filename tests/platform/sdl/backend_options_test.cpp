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

// The window is drawn at the host's pixels per window pixel (a phone's page
// at its device pixels), within the budget, always at the window's shape.
TEST(BackendOptions, APixelBudgetDrawsLargeWindowsSmallerAtTheirShape) {
    struct Case {
        int width, height, budget;
        double ratio;  // 0: none given
        int drawnWidth, drawnHeight;  // 0: as many pixels as the budget, at the shape
    };
    const Case cases[] = {
        {1280, 720, 460800, 0, 0, 0},      // a desktop-sized page
        {720, 1280, 460800, 0, 0, 0},      // the same, upright
        {390, 844, 460800, 0, 390, 844},   // a phone at CSS pixels: every pixel
        {1280, 720, 0, 0, 1280, 720},      // no budget
        {390, 844, 4000000, 3, 1170, 2532},  // a phone's page at its device pixels
        {844, 390, 4000000, 3, 2532, 1170},  // the same, sideways
        {1180, 820, 4000000, 2, 0, 0},     // a tablet's page past the budget
        {1280, 720, 0, 2, 2560, 1440},     // no budget: every device pixel
        {640, 360, 4000000, std::nan(""), 640, 360},  // a ratio that is no number counts as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " budget " << c.budget << " ratio "
                                          << c.ratio);
        BackendOptions options;
        options.width = c.width;
        options.height = c.height;
        options.maxDrawPixels = c.budget;
        if (c.ratio != 0) options.pixelRatio = [r = c.ratio] { return r; };
        auto backend = open(options);
        ASSERT_TRUE(backend);
        const Screen s = backend->screen();
        if (c.drawnWidth > 0) {
            EXPECT_EQ(s.width, c.drawnWidth);
            EXPECT_EQ(s.height, c.drawnHeight);
            continue;
        }
        EXPECT_LE(double(s.width) * s.height, double(c.budget));
        EXPECT_GT(double(s.width) * s.height, 0.95 * c.budget);
        EXPECT_NEAR(double(s.width) / s.height, double(c.width) / c.height, 0.01);
    }
}

// An SVG of 8x8 pixels, black on the left and white on the right, drawn
// across a 64x64 screen: at the host's pixel ratio it is rasterised for the
// screen's pixels, so its edge stays a pixel or two wide; drawn as a desktop
// window does it is stretched from its own size, and the edge blurs.
TEST(BackendOptions, VectorPicturesAreRasterisedForTheHostsPixels) {
    const auto dir = scratchDir("ratio");
    writeFile(dir / "pictures/edge.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
              "<rect width=\"4\" height=\"8\" fill=\"#000000\"/><rect x=\"4\" width=\"4\" height=\"8\" "
              "fill=\"#ffffff\"/></svg>");
    struct Case {
        int window;
        double ratio;  // 0: none
        bool sharp;
    };
    for (const Case& c : {Case{16, 4, true}, Case{64, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << "window " << c.window << " ratio " << c.ratio);
        BackendOptions options;
        options.width = options.height = c.window;
        if (c.ratio != 0) options.pixelRatio = [r = c.ratio] { return r; };
        auto backend = open(options);
        ASSERT_TRUE(backend);
        ASSERT_EQ(backend->screen().width, 64);
        EngineConfig config;
        config.screen = backend->screen();
        config.dataDir = dir;
        Engine engine(config);
        backend->attach(engine);
        std::string error;
        Picture edge = backend->media().loadPicture(dir / "pictures/edge.svg", "pictures/edge.svg", error);
        ASSERT_TRUE(edge) << error;
        engine.registerScene("Fixture", [&](Scene& scene) {
            auto& camera = scene.createObject("Camera");
            camera.setLocalPosition({0, 0, -10});
            camera.addCamera().orthographicSize = 0.4f;  // the picture, 0.8 units, fills the height
            scene.createObject("Edge").addSprite().picture = edge;
            return true;
        });
        engine.loadScene("Fixture");
        backend->stepFrame(engine, 1.0 / 60, {});
        backend->stepFrame(engine, 1.0 / 60, {});
        const auto file = dir / "frame.png";
        ASSERT_TRUE(backend->capture(file));
        Frame frame(file);
        int blurred = 0;
        for (int x = 0; x < frame.width(); ++x) {
            const SDL_Color p = frame.at(float(x), 32);
            if (!near(p, {0, 0, 0, 255}, 24) && !near(p, {255, 255, 255, 255}, 24)) ++blurred;
        }
        if (c.sharp) EXPECT_LE(blurred, 2);
        else EXPECT_GE(blurred, 4);
        backend->detach(engine);
        engine.shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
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
