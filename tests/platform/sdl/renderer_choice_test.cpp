// The window's renderer: chosen from what the driver says of itself, and the
// player's word over it.
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

TEST(RendererChoice, SoftwareOpenGlTakesTheSoftwareRendererAndTheOverrideHolds) {
    struct Case {
        const char* environment;
        const char* option;
        bool accelerated;
        const char* name;
        const char* glRenderer;
        RendererKind expected;
    };
    const Case cases[] = {
        // Chosen from the driver.
        {"", "", true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
        {"", "", true, "opengl", "softpipe", RendererKind::Software},
        {"", "", true, "opengles2", "Google SwiftShader", RendererKind::Software},
        {"", "", true, "opengl", "Mesa X11 Software Rasterizer", RendererKind::Software},
        {"", "", true, "opengl", "GDI Generic", RendererKind::Software},
        {"", "", false, "", "", RendererKind::Software},  // no OpenGL at all
        {"", "", true, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Gpu},
        {"", "", true, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", RendererKind::Gpu},
        {"", "", true, "direct3d11", "", RendererKind::Gpu},
        {"auto", "", true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
        // The player's word holds over the driver's, the environment over the option.
        {"gpu", "", true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Gpu},
        {"GPU", "software", true, "opengl", "llvmpipe", RendererKind::Gpu},
        {"software", "", true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", RendererKind::Software},
        {"", "software", true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", RendererKind::Software},
        {"", "gpu", true, "opengl", "llvmpipe", RendererKind::Gpu},
        {"auto", "gpu", true, "opengl", "llvmpipe", RendererKind::Software},
        // A word that is no renderer is left out; a GPU asked for where there is none is not there.
        {"fast", "software", true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", RendererKind::Software},
        {"fast", "", true, "opengl", "llvmpipe", RendererKind::Software},
        {"gpu", "", false, "", "", RendererKind::Software},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "env '" << c.environment << "' option '" << c.option << "' "
                                          << c.name << " '" << c.glRenderer << "'");
        const RendererChoice choice = chooseRenderer(c.environment, c.option, c.accelerated, c.name, c.glRenderer);
        EXPECT_EQ(choice.kind, c.expected) << choice.why;
        EXPECT_FALSE(choice.why.empty());
    }
}

// A window on this machine, whose OpenGL (when SDL finds one) is Mesa's
// software rasteriser: it draws with SDL's software renderer, unless the
// environment asks for the GPU.
TEST(RendererChoice, AWindowOnSoftwareOpenGlDrawsWithTheSoftwareRenderer) {
    struct Case {
        const char* environment;  // null: unset
        bool software;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"software", true}, Case{"gpu", false}}) {
        SCOPED_TRACE(c.environment ? c.environment : "unset");
        if (c.environment) setenv("VOSTREL_RENDERER", c.environment, 1);
        else unsetenv("VOSTREL_RENDERER");
        // A window, not the off-screen backend; SDL's off-screen video
        // driver stands in for the display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        BackendOptions options;
        options.audio = false;
        options.contentDir = testing_sdl::sharedContent();
        std::string error;
        auto backend = SdlBackend::open(options, error);
        unsetenv("VOSTREL_RENDERER");
        ASSERT_TRUE(backend) << error;
        const std::string name = backend->rendererName();
        if (!c.software && name == "software") GTEST_SKIP() << "no OpenGL for the off-screen driver here";
        EXPECT_EQ(name == "software", c.software) << name;
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// A window in which nothing moves draws its picture once and then no frame
// at all; a change, and only a change, draws one again.
TEST(StillScreen, DrawsNoFrameUntilThePictureChanges) {
    std::string error;
    auto backend = openBackend(320, 180, error, "Still");
    ASSERT_TRUE(backend) << error;
    SceneOnBackend shown(*backend, [](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& box = scene.createObject("Box").addSprite();
        box.size = {2, 2};
        box.color = {0, 1, 0, 1};
    });
    Engine& engine = shown.engine;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->runFrame(engine));
    const uint64_t settled = backend->framesDrawn();
    EXPECT_GE(settled, 1u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(backend->runFrame(engine));
    EXPECT_EQ(backend->framesDrawn(), settled) << "a still screen drew frames";
    SceneObject* box = engine.scene()->findByPath("Box");
    ASSERT_NE(box, nullptr);
    box->setLocalPosition({1, 0, 0});
    ASSERT_TRUE(backend->runFrame(engine));
    EXPECT_EQ(backend->framesDrawn(), settled + 1) << "the moved box was not drawn";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->runFrame(engine));
    EXPECT_EQ(backend->framesDrawn(), settled + 1);
}

}  // namespace
}  // namespace vostrel
