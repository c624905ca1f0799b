// The pointer picture and its hot spot, and the tap wave under every press.
#include "presentation/pointer_scripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/pointer.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

// Fills in the name and dimensions only and leaves the rest of PictureData at its defaults. That
// is enough here, because the expected hot spots follow from the width and height alone.
Picture pictureOf(int width, int height) {
    auto data = std::make_shared<PictureData>();
    data->name = "pictures/pointer.png";
    data->width = width;
    data->height = height;
    return data;
}

class PointerTest : public GameFixture {};

// Counts the clicks delivered to its own object, so a test can tell that a press got through to
// the button as well as making a wave.
struct ClickCounter : ObjectScript {
    int clicks = 0;
    void clicked() override { ++clicks; }
};

TEST_F(PointerTest, ThePointerPictureTakesItsHotSpotByTheRule) {
    struct Case {
        const char* what;
        int width, height;
        bool autoCenter, mobile;
        Vec2 custom;
        bool shown;
        Vec2 hotSpot;
    };
    // Centring halves both sides, so 64 x 32 gives {32, 16} and the custom {5, 5} in that row is
    // ignored. The 15 x 9 row expects {7.5, 4.5}, which pins down that the half is not rounded to
    // a whole pixel. With centring off the custom value is taken as it stands. The phone row
    // expects no PointerPicture service at all.
    for (const Case& c : {Case{"centred", 64, 32, true, false, {5, 5}, true, {32, 16}},
                          Case{"centred, odd size", 15, 9, true, false, {}, true, {7.5f, 4.5f}},
                          Case{"custom", 64, 32, false, false, {3, 28}, true, {3, 28}},
                          Case{"custom by default", 64, 32, false, false, {}, true, {0, 0}},
                          Case{"on a phone", 64, 32, true, true, {}, false, {}}}) {
        SCOPED_TRACE(c.what);
        config.mobile = c.mobile;
        // A new engine for each row keeps a PointerPicture published by an earlier row from being
        // found in the phone row, which must find none.
        makeEngine(std::make_unique<WriteLogStore>());
        scenes_.clear();
        loadGame([&](Scene& s) {
            auto& cursor = s.createObject("Pointer").addScript<CursorManager>();
            cursor.cursorTexture = pictureOf(c.width, c.height);
            cursor.autoCenterHotSpot = c.autoCenter;
            cursor.hotSpotCustom = c.custom;
        });
        const PointerPicture* shown = engine().services().get<PointerPicture>();
        // Has to be an ASSERT: the lines below dereference the pointer, and only the phone row may
        // leave it null.
        ASSERT_EQ(shown != nullptr, c.shown);
        if (!shown) continue;
        EXPECT_EQ(shown->hotspot, c.hotSpot);
        EXPECT_EQ(shown->picture->width, c.width);
    }
}

// A camera rig gliding from the kitchen to the hall, a menu button in the
// way, and a wave template that only shows where it was made.
class TapWaveTest : public GameFixture {
protected:
    void SetUp() override {
        // The wave is created under whatever parent the caller passes, so finding it among the
        // camera's children later shows which parent was chosen.
        engine().registerTemplate("TapWave", [](Scene& scene, SceneObject* parent) {
            SceneObject& wave = scene.createObject("TapWave", parent);
            wave.addSprite();
            return &wave;
        });
        loadGame([](Scene& s) {
            addCameraRig(s, 150);
            SceneObject& rooms = s.createObject("Rooms");
            addRoom(s, rooms, "Kitchen", {0, 0, 0});
            addRoom(s, rooms, "Hall", {300, 0, 0});
            auto& waves = s.createObject("Waves").addScript<MouseManager>();
            waves.tapWave = "TapWave";
            // The camera is looked up by path, so the rig has to be in the scene before this line
            // runs.
            waves._camera = refTo(s.findByPath("CameraRig/Camera")->camera());
            SceneObject& button = s.createObject("Button");
            button.addClickArea().size = {20, 20};
            button.addScript<ClickCounter>();
        });
    }
    SceneObject& camera() { return *find("CameraRig/Camera"); }
    // Looks only at direct children of the camera and skips those already marked destroyed. Waves
    // come back in child order, and the test takes back() as the newest one.
    std::vector<SceneObject*> waves() {
        std::vector<SceneObject*> found;
        for (const auto& child : camera().children())
            if (child->name() == "TapWave" && !child->isDestroyed()) found.push_back(child.get());
        return found;
    }
};

TEST_F(TapWaveTest, EveryPressLeavesAWaveUnderThePointerThatTravelsWithTheCamera) {
    step(5);
    EXPECT_TRUE(waves().empty()) << "no press, no wave";
    // Starts a 300 unit glide at speed 150, about 2 s long, so the presses below land while the
    // camera is moving.
    CameraManager::Instance(engine())->MoveToRoom(find("Rooms/Hall"));
    // The centre pixel appears twice on purpose: the same screen point must give a second wave at
    // a new world position once the camera has moved on.
    const Vec2 pixels[] = {{100, 100}, {640, 360}, {1200, 700}, {640, 360}};
    std::vector<Vec3> offsets;
    for (Vec2 pixel : pixels) {
        step(10);
        // The point under the pointer as this frame's press sees it.
        InputState press;
        press.pointerPressed = press.pointerHeld = true;
        press.pointerPosition = pixel;
        // The press lasts one frame. The empty input stepped at the end of the loop releases it,
        // so the next round counts as a new press.
        engine().step(kFrame, press);
        ASSERT_EQ(waves().size(), offsets.size() + 1);
        SceneObject& wave = *waves().back();
        const Vec3 under = engine().screenToWorld(pixel);
        EXPECT_NEAR(wave.position().x, under.x, 1e-3);
        EXPECT_NEAR(wave.position().y, under.y, 1e-3);
        EXPECT_NEAR(wave.position().z, camera().position().z + MouseManager::kDepth, 1e-4);
        // Kept relative to the camera, because the world position of a wave changes with the glide
        // while this offset must not.
        offsets.push_back(wave.position() - camera().position());
        engine().step(kFrame, {});
    }
    // Two more seconds outlast what is left of the glide, so the camera is close to 300 when the
    // offsets are compared again.
    runFor(2);
    EXPECT_GT(camera().position().x, 290) << "the glide went on";
    const auto all = waves();
    ASSERT_EQ(all.size(), offsets.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const Vec3 now = all[i]->position() - camera().position();
        EXPECT_NEAR(now.x, offsets[i].x, 1e-3) << "wave " << i;
        EXPECT_NEAR(now.y, offsets[i].y, 1e-3) << "wave " << i;
    }
}

// The wave must not swallow the press: two taps on the button have to yield two waves and two
// clicks.
TEST_F(TapWaveTest, APressOnAButtonStillLeavesAWaveAndTheButtonStillGetsIt) {
    tap(*find("Button"));
    tap(*find("Button"));
    EXPECT_EQ(waves().size(), 2u);
    EXPECT_EQ(find("Button")->getScript<ClickCounter>()->clicks, 2);
}

}  // namespace
}  // namespace vostrel
