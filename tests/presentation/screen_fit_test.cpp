// Fitting the presentation: the UI layer in world units on any screen, an
// object that keeps its offset from the gliding camera, the room's covering
// sprite fading away, and drawing layers set from scene data.
#include "presentation/screen_fit.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

class ScreenFitTest : public GameFixture {};

// The layer is exactly as tall as the view whatever the screen's shape:
// a child one orthographic size above the layer's centre sits on the top
// edge of the screen, one unit of the layer is one world unit.
TEST_F(ScreenFitTest, TheScaledLayerSpansTheViewHeightInWorldUnits) {
    struct Case {
        int width, height;
        float orthographicSize;
    };
    for (const Case& c : {Case{1280, 720, 40.5f}, Case{2400, 1080, 40.5f}, Case{1080, 1920, 128},
                          Case{2048, 1536, 54}, Case{1280, 800, 5}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        config.screen = {c.width, c.height};
        makeEngine(std::make_unique<WriteLogStore>());
        scenes_.clear();
        loadGame([&](Scene& s) {
            SceneObject& camera = s.createObject("Camera");
            camera.setPosition({300, 20, 0});
            camera.addCamera().orthographicSize = c.orthographicSize;
            SceneObject& ui = s.createObject("UI");
            ui.addUiLayer().matchWidthOrHeight = 0;  // by width, until the scaler says otherwise
            ui.addScript<CanvasCameraScaler>();
            s.createObject("Top", &ui).setLocalPosition({0, c.orthographicSize, 0});
            s.createObject("Corner", &ui).setLocalPosition({-2, -3, 0});
        });
        step();
        const Vec2 top = engine().worldToScreen(find("UI/Top")->position());
        EXPECT_NEAR(top.y, 0, 0.01);
        EXPECT_NEAR(top.x, c.width / 2.0f, 0.01);
        const Vec3 corner = find("UI/Corner")->position();
        EXPECT_NEAR(corner.x, 298, 1e-3);
        EXPECT_NEAR(corner.y, 17, 1e-3);
        EXPECT_NEAR(engine().uiUnitsPerPixel(*find("UI")->uiLayer()), 1, 1e-5);
    }
}

TEST_F(ScreenFitTest, ANewCameraSizeIsFollowedWithinAFrame) {
    loadGame([](Scene& s) {
        s.createObject("Camera").addCamera().orthographicSize = 10;
        SceneObject& ui = s.createObject("UI");
        ui.addUiLayer();
        ui.addScript<CanvasCameraScaler>();
        s.createObject("Top", &ui).setLocalPosition({0, 10, 0});
    });
    find("Camera")->camera()->orthographicSize = 20;
    step();
    EXPECT_EQ(find("UI")->uiLayer()->referenceScreen, (Vec2{1, 40}));
    EXPECT_NEAR(engine().worldToScreen(find("UI/Top")->position()).y, config.screen.height / 4.0f, 0.01);
}

// An object 3 units above the rig stays 3 units above it through a glide
// and a jump, checked after every frame.
TEST_F(ScreenFitTest, AFollowerKeepsItsOffsetWhileTheCameraMoves) {
    loadGame([](Scene& s) {
        addCameraRig(s, 150);
        SceneObject& rooms = s.createObject("Rooms");
        addRoom(s, rooms, "Kitchen", {0, 0, 0});
        addRoom(s, rooms, "Hall", {300, 0, 0});
        SceneObject& follower = s.createObject("Follower");
        follower.setPosition({0, 3, 1});
        follower.addScript<FollowCamera>().camera = refTo(s.findByPath("CameraRig"));
    });
    SceneObject& rig = *find("CameraRig");
    SceneObject& follower = *find("Follower");
    const Vec3 delta = follower.position() - rig.position();
    EXPECT_NEAR(delta.y, 3, 1e-4);
    CameraManager::Instance(engine())->MoveToRoom(find("Rooms/Hall"));
    for (int frame = 0; frame < 150; ++frame) {
        step();
        const Vec3 now = follower.position() - rig.position();
        ASSERT_NEAR(now.x, delta.x, 1e-3) << "frame " << frame;
        ASSERT_NEAR(now.y, delta.y, 1e-3) << "frame " << frame;
        ASSERT_NEAR(now.z, delta.z, 1e-3) << "frame " << frame;
    }
    EXPECT_GT(rig.position().x, 299);
    CameraManager::Instance(engine())->MoveToRoomImmediately(find("Rooms/Kitchen"));
    step();
    EXPECT_NEAR(follower.position().x - rig.position().x, delta.x, 1e-3);
    EXPECT_NEAR(follower.position().y - rig.position().y, 3, 1e-3);
}

// The cover fades out over 1.5 s on the out-quad curve, whether the room is
// there from the start or switched on later.
TEST_F(ScreenFitTest, TheCoverFadesAwayWhenTheLighterFirstRuns) {
    loadGame([](Scene& s) {
        for (const char* name : {"Kitchen", "Cellar"}) {
            SceneObject& room = s.createObject(name);
            SceneObject& cover = s.createObject("Cover", &room);
            cover.addSprite();
            room.addScript<RoomLighter>().toLight = refTo(cover.sprite());
        }
        s.findByPath("Cellar")->setActive(false);
    });
    Sprite& kitchen = *find("Kitchen/Cover")->sprite();
    Sprite& cellar = *find("Cellar/Cover")->sprite();
    EXPECT_NEAR(kitchen.color.a, 1 - applyEase(Ease::OutQuad, float(kFrame / 1.5)), 1e-3);
    runFor(0.75 - kFrame);
    EXPECT_NEAR(kitchen.color.a, 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(cellar.color.a, 1) << "an inactive room is not lit";
    find("Cellar")->setActive(true);
    runFor(0.75);
    EXPECT_FLOAT_EQ(kitchen.color.a, 0);
    EXPECT_NEAR(cellar.color.a, 0.25f, 0.02f);
    runFor(0.8);
    EXPECT_FLOAT_EQ(cellar.color.a, 0);
}

TEST_F(ScreenFitTest, TheExposerPutsASpriteOrATextIntoItsLayer) {
    config.layers = {"Background", "Default", "Items", "Effects"};
    makeEngine(std::make_unique<WriteLogStore>());
    struct Case {
        const char* object;
        const char* layerName;
        int order, expectedLayer;
    };
    const Case cases[] = {{"Lamp", "Effects", 7, 3}, {"Caption", "Items", -2, 2}, {"Stray", "Nowhere", 4, 1}};
    loadGame([&](Scene& s) {
        for (const Case& c : cases) {
            SceneObject& o = s.createObject(c.object);
            if (std::string(c.object) == "Caption")
                o.addTextLabel().draw = {1, 0};
            else
                o.addSprite().draw = {1, 0};
            auto& exposer = o.addScript<SortingLayerExposer>();
            exposer.SortingLayerName = c.layerName;
            exposer.SortingOrder = c.order;
        }
    });
    for (const Case& c : cases) {
        SceneObject& o = *find(c.object);
        const DrawOrder draw = o.sprite() ? o.sprite()->draw : o.textLabel()->draw;
        EXPECT_EQ(draw.layer, c.expectedLayer) << c.object;
        EXPECT_EQ(draw.order, c.order) << c.object;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Stray"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("SortingLayerName"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace vostrel
