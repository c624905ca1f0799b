// Every room looks the same whichever renderer the window draws with: the
// accelerated one (here OpenGL, as the off-screen driver offers it) and
// SDL's software renderer, which the window takes where OpenGL runs in
// software.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "playtest/game_driver.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

const fs::path& contentDir() {
    static const fs::path dir = fs::path(VOSTREL_SOURCE_DIR) / "content";
    return dir;
}

// Each room's frame as the window drew it with `renderer`, in `folder`;
// the renderer's own name (empty when the window did not open).
std::string shootEveryRoom(const std::string& renderer, const fs::path& folder, std::vector<std::string>& rooms) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    BackendOptions backendOptions;
    backendOptions.audio = false;
    backendOptions.renderer = renderer;
    backendOptions.contentDir = contentDir();
    std::string error;
    auto backend = SdlBackend::open(backendOptions, error);
    EXPECT_TRUE(backend) << error;
    if (!backend) return "";
    ScriptRegistry registry;
    registerGameScripts(registry);
    std::vector<std::string> faults;
    auto content = Content::read(contentDir(), faults);
    EXPECT_TRUE(faults.empty());
    RunOptions options;
    options.dataDir = folder / "data";
    fs::create_directories(options.dataDir);
    options.openBrowser = false;
    options.seed = 3;
    options.screen = backend->screen();
    GameDriver driver(content, registry, options, backend.get());
    auto engine = driver.startEngine();
    engine->loadScene("Game");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) driver.frame(*engine, 1.0 / 60, {});
    };
    frames(8 * 60);  // past the wake-up intro
    SceneObject* all = engine->scene() ? engine->scene()->findByPath("Rooms") : nullptr;
    CameraManager* camera = CameraManager::Instance(*engine);
    EXPECT_TRUE(all && camera);
    rooms.clear();
    if (all && camera)
        for (const auto& child : all->children()) {
            if (!child->getScript<Room>()) continue;
            camera->MoveToRoomImmediately(child.get());
            frames(3);
            EXPECT_TRUE(backend->capture(folder / (child->name() + ".png")));
            rooms.push_back(child->name());
        }
    driver.stopEngine(*engine);
    return backend->rendererName();
}

TEST(RendererScreens, EveryRoomLooksTheSameUnderBothRenderers) {
    unsetenv("VOSTREL_RENDERER");
    const fs::path dir = fs::temp_directory_path() / ("vostrel-renderers-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::vector<std::string> rooms, softwareRooms;
    const std::string gpu = shootEveryRoom("gpu", dir / "gpu", rooms);
    if (gpu == "software") {
        fs::remove_all(dir);
        GTEST_SKIP() << "no accelerated renderer for the off-screen driver here";
    }
    ASSERT_EQ(shootEveryRoom("software", dir / "software", softwareRooms), "software");
    ASSERT_EQ(rooms, softwareRooms);
    ASSERT_FALSE(rooms.empty());
    for (const std::string& room : rooms) {
        SCOPED_TRACE(room + " (" + gpu + " against software)");
        testing_sdl::Frame a(dir / "gpu" / (room + ".png")), b(dir / "software" / (room + ".png"));
        ASSERT_TRUE(a.ok() && b.ok());
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        // Blends round differently by a level, and a picture drawn larger or
        // smaller than its pixels is filtered a little otherwise (OpenGL's
        // bilinear sampling against SDL's own stretch): a few levels along
        // its edges. A picture misplaced by a pixel, missing or of another
        // colour differs by far more.
        constexpr int kScaledFiltering = 8;
        int worst = 0;
        long differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const SDL_Color p = a.at(float(x), float(y)), q = b.at(float(x), float(y));
                const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                worst = std::max(worst, d);
                if (d > 1) ++differing;
            }
        EXPECT_LE(worst, kScaledFiltering) << differing << " pixels differ by more than 1/255";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vostrel
