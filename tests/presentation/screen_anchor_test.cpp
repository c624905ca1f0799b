// HUD controls held at the screen's corners: on every screen shape, turned
// mid-game, during a glide, and inside the edges the device covers.
#include "presentation/screen_anchor.h"

#include <gtest/gtest.h>

#include "platform/safe_area.h"
#include "presentation/screen_fit.h"
#include "rooms/camera_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

// As the game's scene: the camera rig (its view 81 units tall), a HUD layer
// in world units with the cog at its top left and the bar at its bottom
// left, and the hint button at the top right of an object that follows the
// rig.
class ScreenAnchorTest : public GameFixture {
protected:
    struct Control {
        const char* path;
        const char* corner;
        Vec2 offset;
    };
    const std::vector<Control> controls{
        {"HUD/Cog", "TopLeft", {8, -7.5f}},
        {"HUD/Bar", "BottomLeft", {5, 7.5f}},
        {"Follower/Hint", "TopRight", {-10, -10.5f}},
        {"HUD/Corner", "BottomRight", {-4, 4}},
    };

    void loadHud(Screen screen) {
        config.screen = screen;
        makeEngine(std::make_unique<WriteLogStore>());
        scenes_.clear();
        loadGame([&](Scene& s) {
            addCameraRig(s);
            s.roots().front()->child(0)->camera()->orthographicSize = 40.5f;
            SceneObject& follower = s.createObject("Follower");
            follower.addScript<FollowCamera>().camera = refTo(s.roots().front().get());
            SceneObject& hud = s.createObject("HUD");
            hud.addUiLayer().matchWidthOrHeight = 1;
            hud.addScript<CanvasCameraScaler>();
            for (const Control& c : controls) {
                SceneObject& parent = std::string(c.path).rfind("HUD", 0) == 0 ? hud : follower;
                const std::string name = std::string(c.path).substr(std::string(c.path).find('/') + 1);
                auto& anchor = s.createObject(name, &parent).addScript<ScreenAnchor>();
                anchor.corner = c.corner;
                anchor.offset = c.offset;
            }
        });
        step();
    }

    // Each control lies at its offset from its corner, in screen pixels of
    // the view (81 units tall), inside the covered edges.
    void expectAtCorners(const SafeArea& edges = {}) {
        const Screen s = engine().screen();
        const float pixelsPerUnit = float(s.height) / (2 * engine().mainCamera()->orthographicSize);
        for (const Control& c : controls) {
            SCOPED_TRACE(c.path);
            const std::string corner = c.corner;
            const bool right = corner.find("Right") != std::string::npos;
            const bool bottom = corner.find("Bottom") != std::string::npos;
            const float x = (right ? s.width - edges.right : edges.left) + c.offset.x * pixelsPerUnit;
            const float y = (bottom ? s.height - edges.bottom : edges.top) - c.offset.y * pixelsPerUnit;
            const Vec2 at = engine().worldToScreen(find(c.path)->position());
            EXPECT_NEAR(at.x, x, 0.05f);
            EXPECT_NEAR(at.y, y, 0.05f);
        }
    }
};

TEST_F(ScreenAnchorTest, ControlsKeepTheirCornersOnEveryScreenAndWhenTurned) {
    const Screen screens[] = {{1280, 720}, {2532, 1170}, {1170, 2532}, {2360, 1640}, {1640, 2360}, {3440, 1440}};
    for (const Screen& first : screens) {
        SCOPED_TRACE(::testing::Message() << "loaded at " << first.width << "x" << first.height);
        loadHud(first);
        expectAtCorners();
        // Turned mid-game: one frame later everything is in its corner again.
        for (const Screen& turned : screens) {
            SCOPED_TRACE(::testing::Message() << "turned to " << turned.width << "x" << turned.height);
            engine().screen() = turned;
            step();
            expectAtCorners();
        }
    }
}

// On a 16:9 screen the corners are where the scene's own layout puts them
// (the cog at -64, 33 of a 144 x 81 view).
TEST_F(ScreenAnchorTest, OnTheScenesOwnShapeTheLayoutIsThatOfTheScene) {
    loadHud({1280, 720});
    const Vec3 cog = find("HUD/Cog")->localPosition();
    EXPECT_NEAR(cog.x, -64, 1e-3);
    EXPECT_NEAR(cog.y, 33, 1e-3);
    const Vec3 hint = find("Follower/Hint")->localPosition();
    EXPECT_NEAR(hint.x, 62, 1e-3);
    EXPECT_NEAR(hint.y, 30, 1e-3);
}

TEST_F(ScreenAnchorTest, ControlsStayClearOfTheCoveredEdges) {
    loadHud({2532, 1170});
    const SafeArea notch{141, 0, 141, 63};  // a phone held sideways: the notch on the left, the home bar below
    engine().services().set<SafeArea>(std::make_shared<SafeArea>(notch));
    step();
    expectAtCorners(notch);
}

TEST_F(ScreenAnchorTest, DuringAGlideTheControlsKeepTheirCorners) {
    loadHud({2532, 1170});
    engine().tweens().move(*find("CameraRig"), {300, 0, 0}, 1.0f);
    for (int i = 0; i < 30; ++i) {
        step();
        if (i == 10) engine().screen() = {1170, 2532};  // turned mid-glide
        if (i == 11 || i == 25) expectAtCorners();
    }
    expectAtCorners();
}

TEST_F(ScreenAnchorTest, AnUnknownCornerLeavesTheObjectWhereItIs) {
    loadGame([](Scene& s) {
        s.createObject("Camera").addCamera().orthographicSize = 40.5f;
        SceneObject& hud = s.createObject("HUD");
        hud.addUiLayer();
        SceneObject& stray = s.createObject("Stray", &hud);
        stray.setLocalPosition({3, 4, 0});
        stray.addScript<ScreenAnchor>().corner = "Middle";
    });
    step();
    EXPECT_EQ(find("HUD/Stray")->localPosition().x, 3);
    EXPECT_EQ(find("HUD/Stray")->localPosition().y, 4);
}

}  // namespace
}  // namespace vostrel
