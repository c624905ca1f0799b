// The authors' inspector: with F3 on, a right click (or Ctrl and a click) on
// an object shows its path, flags, position, scripts with their settings and
// its stored flag, built afresh each frame; such a click never taps the game.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/inspector.h"
#include "core/game_scripts.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/sdl_backend.h"
#include "playtest/game_driver.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The spine fixture on an off-screen window of 640 x 360.
class InspectorTest : public ::testing::Test {
protected:
    // The window is opened before the driver, which gets a plain pointer to it, and the driver
    // then starts the engine. A failed ASSERT returns from here at once and leaves the later
    // members null, and GoogleTest still runs TearDown after that.
    void SetUp() override {
        registerGameScripts(registry_);
        const fs::path contentDir = fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/spine";
        std::vector<std::string> faults;
        auto content = Content::read(contentDir, faults);
        ASSERT_TRUE(faults.empty()) << faults.front();
        // The process id keeps two runs of the suite at the same time out of each other's saves.
        dataDir_ = fs::temp_directory_path() / ("vostrel-inspector-" + std::to_string(getpid()));
        // A folder left behind under the same process id would bring old saves into what has to be
        // a new game.
        fs::remove_all(dataDir_);
        BackendOptions backendOptions;
        backendOptions.offscreen = true;
        backendOptions.width = 640;
        backendOptions.height = 360;
        backendOptions.audio = false;
        backendOptions.paced = false;
        backendOptions.contentDir = contentDir;
        std::string error;
        backend_ = SdlBackend::open(backendOptions, error);
        ASSERT_TRUE(backend_) << error;
        RunOptions options;
        options.dataDir = dataDir_;
        options.openBrowser = false;
        driver_ = std::make_unique<GameDriver>(content, registry_, options, backend_.get());
        engine_ = driver_->startEngine();
        // The lambda reads registry_ through this, so it may be called only while the fixture
        // lives; TearDown drops the backend before then.
        backend_->overlay().setInspector(
            [this](Engine& e, const SceneObject& o) { return inspectorLines(e, o, registry_); });
        frames(2);
    }
    // Takes things down in the reverse of the order SetUp made them, so the driver never outlives
    // the window it points to. The engine is null when SetUp gave up early. The folder goes last,
    // once its users are gone.
    void TearDown() override {
        if (engine_) driver_->stopEngine(*engine_);
        engine_.reset();
        driver_.reset();
        backend_.reset();
        fs::remove_all(dataDir_);
    }
    // Steps the engine through the driver with an idle pointer and no keys, past SDL's event
    // queue. Use windowFrames where the window's own event handling is under test.
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver_->frame(*engine_, 1.0 / 60, InputState{});
    }
    // Window frames with these events first.
    void windowFrames(std::vector<SDL_Event> events, int n = 2) {
        // SDL copies each event into its queue, so the local vector need not outlive this call.
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        for (int i = 0; i < n; ++i) backend_->runFrame(*engine_);
    }
    // Sets the button's state to match the event's type. The point is cut to whole pixels, so
    // 213.7 becomes 213.
    static SDL_Event button(Uint32 type, Vec2 at, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        return e;
    }
    static SDL_Event motion(Vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(at.x);
        e.motion.y = int(at.y);
        return e;
    }
    // Null when the scene has no object at the path. pixelOf and linesOf use the result unchecked,
    // so their path must exist.
    SceneObject* find(const std::string& path) { return engine_->scene()->findByPath(path); }
    // Gives the pixel of the object's origin, so a click there reaches the object only if its
    // click area covers that origin.
    Vec2 pixelOf(const std::string& path) { return engine_->worldToScreen(find(path)->position()); }
    Lines linesOf(const std::string& path) { return inspectorLines(*engine_, *find(path), registry_); }

    ScriptRegistry registry_;
    fs::path dataDir_;
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<GameDriver> driver_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(InspectorTest, ThePanelNamesTheObjectItsScriptsSettingsAndStoredFlagAndFollowsChanges) {
    EXPECT_EQ(linesOf("Rooms/Kitchen/DrawerClosed"),
              (Lines{"Rooms/Kitchen/DrawerClosed", "id drawer-closed", "active: own true, effective true",
                     "position: local (-20, 0, 0), world (-20, 0, 0)",
                     "stored: SaveState:Rooms:Kitchen:DrawerClosed (not in the store)", "ToggleObjectsOnClick",
                     "  toDisable = [\"drawer-closed\"]", "  toEnable = [\"drawer-open\"]", "  withItem = null",
                     "  activeObjectCondition = null", "  sound = null", "  goesToInventory = false",
                     "  isRevealingCoin = false", "  sendEvent = false"}));
    EXPECT_EQ(linesOf("Rooms/Kitchen/DoorLocked")[8], "  withItem = \"key-item\"");
    const Lines before = linesOf("Rooms/Kitchen/DrawerOpen");
    EXPECT_EQ(before[2], "active: own false, effective false");
    EXPECT_EQ(before[4], "stored: SaveState:Rooms:Kitchen:DrawerOpen (not in the store)") << "a new game, not saved yet";

    // Opened, the drawer's panel says so at once; its stored flag follows with the save.
    InputState press;
    // The first frame of a press sets both flags: pressed marks the frame it begins in, held says
    // that the button is down.
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = pixelOf("Rooms/Kitchen/DrawerClosed");
    driver_->frame(*engine_, 1.0 / 60, press);
    InputState release;
    release.pointerReleased = true;
    release.pointerPosition = press.pointerPosition;
    driver_->frame(*engine_, 1.0 / 60, release);
    EXPECT_EQ(linesOf("Rooms/Kitchen/DrawerOpen")[2], "active: own true, effective true");
    // Asks for the save now instead of waiting for a periodic one; the two frames after it let the
    // save go through before the panel is read again.
    StateSaver::ForceSave(*engine_);
    frames(2);
    EXPECT_EQ(linesOf("Rooms/Kitchen/DrawerOpen")[4], "stored: SaveState:Rooms:Kitchen:DrawerOpen = 1");
    // The key is a child of the open drawer, so its effective flag can be true only while the
    // drawer is active too.
    EXPECT_EQ(linesOf("Rooms/Kitchen/DrawerOpen/Key")[2], "active: own true, effective true");
}

TEST_F(InspectorTest, ARightOrCtrlClickInspectsWithoutTappingTheGameAndThePanelIsDrawn) {
    AuthorOverlay& overlay = backend_->overlay();
    overlay.setShown(true);
    const Vec2 drawer = pixelOf("Rooms/Kitchen/DrawerClosed");
    SceneObject* closed = find("Rooms/Kitchen/DrawerClosed");
    // The motion goes first, so that the pointer is already over the drawer when the button goes
    // down.
    windowFrames({motion(drawer), button(SDL_MOUSEBUTTONDOWN, drawer, SDL_BUTTON_RIGHT),
                  button(SDL_MOUSEBUTTONUP, drawer, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(overlay.inspected(*engine_), closed);
    EXPECT_TRUE(closed->activeSelf()) << "the inspecting click did not tap the drawer";

    // Tab: the next object under the pointer, the kitchen's wall; then round again.
    SDL_Event tab{};
    tab.type = SDL_KEYDOWN;
    tab.key.keysym.sym = SDLK_TAB;
    windowFrames({tab});
    EXPECT_EQ(overlay.inspected(*engine_), find("Rooms/Kitchen/Wall"));
    windowFrames({tab});
    EXPECT_EQ(overlay.inspected(*engine_), closed);

    // A click with Ctrl held inspects too, and its release is no tap either.
    SDL_SetModState(KMOD_LCTRL);
    windowFrames({button(SDL_MOUSEBUTTONDOWN, drawer, SDL_BUTTON_LEFT)});
    // Ctrl is let go before the button, so the release arrives looking like a plain left one. SDL
    // keeps one modifier state for the whole process, and leaving Ctrl set would turn the plain
    // click further down into an inspecting one.
    SDL_SetModState(KMOD_NONE);
    windowFrames({button(SDL_MOUSEBUTTONUP, drawer, SDL_BUTTON_LEFT)});
    EXPECT_EQ(overlay.inspected(*engine_), closed);
    EXPECT_TRUE(closed->activeSelf());

    // The panel stands in the right half: its first line, the path, in yellow.
    auto yellowInPanel = [&] {
        const fs::path file = testing_sdl::scratchDir("inspector") / "panel.png";
        backend_->capture(file);
        testing_sdl::Frame frame(file);
        int yellow = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = frame.width() / 2; x < frame.width(); ++x) {
                const SDL_Color c = frame.at(float(x), float(y));
                // Each comparison adds 1 or 0. White text does not count, because its blue of 255
                // is not below 120.
                yellow += c.r > 200 && c.g > 170 && c.b < 120;
            }
        fs::remove_all(file.parent_path());
        return yellow;
    };
    EXPECT_GT(yellowInPanel(), 30);

    // A plain click plays; the panel follows the drawer as it opens.
    windowFrames({button(SDL_MOUSEBUTTONDOWN, drawer, SDL_BUTTON_LEFT), button(SDL_MOUSEBUTTONUP, drawer, SDL_BUTTON_LEFT)}, 3);
    EXPECT_FALSE(closed->activeSelf()) << "a plain click still taps the game";
    // No inspecting click came since the one with Ctrl, so the changed line shows the panel still
    // holding the same object and reading it anew.
    EXPECT_EQ(overlay.panelLines(*engine_)[2], "active: own false, effective false");

    // F3 hides the overlay and closes the panel.
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    windowFrames({f3});
    EXPECT_FALSE(overlay.shown());
    EXPECT_EQ(overlay.inspected(*engine_), nullptr);
    // With the panel gone the count is zero, so the game's own picture has no such yellow there
    // and the earlier count came from the panel.
    EXPECT_EQ(yellowInPanel(), 0);
}

}  // namespace
}  // namespace vostrel
