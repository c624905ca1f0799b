/*
 * Checks that the Hourglass script shows its object's sprite while camera movement is locked with
 * the hourglass asked for, and hides it otherwise. A second test expects one logged error naming
 * the object when there is no sprite to show.
 */
#include "rooms/hourglass.h"

#include <gtest/gtest.h>

#include "rooms/camera_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

class HourglassTest : public GameFixture {};

TEST_F(HourglassTest, ShowsOnlyWhileALockUsesIt) {
    loadGame([](Scene& s) {
        addCameraRig(s);
        SceneObject& glass = s.createObject("Hourglass");
        glass.addSprite();
        glass.addScript<Hourglass>();
    });
    CameraManager& camera = *CameraManager::Instance(engine());
    Sprite& sprite = *find("Hourglass")->sprite();
    step();
    EXPECT_FALSE(sprite.visible);

    struct Case {
        bool lockWithHourglass;
        bool thenEnable;
        bool visible;
    };
    // The cases share one camera, so their order matters: the last one locks with the hourglass
    // and then enables movement, which leaves the state that the checks after the loop read.
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        camera.DisableMovement(c.lockWithHourglass);
        if (c.thenEnable) camera.EnableMovement();
        step();
        EXPECT_EQ(sprite.visible, c.visible) << c.lockWithHourglass << c.thenEnable;
    }
    // Movement enabled, the hourglass flag still set: hidden.
    ASSERT_TRUE(camera.IsShowHourglass());
    EXPECT_FALSE(sprite.visible);
}

TEST_F(HourglassTest, WithoutASpriteItIsReported) {
    loadGame([](Scene& s) {
        addCameraRig(s);
        s.createObject("Glass").addScript<Hourglass>();
    });
    step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Glass"), std::string::npos);
}

}  // namespace
}  // namespace vostrel
