#include "rooms/far_rooms_sleep.h"

#include <gtest/gtest.h>

#include "rooms/camera_manager.h"
#include "rooms/room.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

// Counts its every-frame and after-every-frame calls; rests while asleep.
class FrameCounter : public ObjectScript {
public:
    int frames = 0, afterFrames = 0;
    void everyFrame() override { ++frames; }
    void afterEveryFrame() override { ++afterFrames; }
    bool restsWhileAsleep() const override { return true; }
};
// The same, for a script that runs whether its room sleeps or not.
class Watchman : public FrameCounter {
public:
    bool restsWhileAsleep() const override { return false; }
};

// Rooms/Near (where the camera is), Rooms/Beside (one room over) and
// Rooms/Far, each with a FrameCounter on a Lamp that a tween slides along x
// by one unit a second; the rig carries FarRoomsSleep.
class FarRoomsSleepTest : public GameFixture {
protected:
    void loadRooms(bool sleeping, bool keepFarAwake = false) {
        loadGame([&](Scene& s) {
            addCameraRig(s);
            SceneObject& rooms = s.createObject("Rooms");
            addRoom(s, rooms, "Near", {0, 0, 0});
            addRoom(s, rooms, "Beside", {200, 0, 0});
            addRoom(s, rooms, "Far", {1000, 0, 0});
            for (const char* name : {"Near", "Beside", "Far"}) {
                SceneObject& lamp = s.createObject("Lamp", s.findByPath(std::string("Rooms/") + name));
                lamp.addScript<FrameCounter>();
                s.createObject("Watch", lamp.parent()).addScript<Watchman>();
            }
            if (sleeping) {
                auto& sleep = s.findByPath("CameraRig")->addScript<FarRoomsSleep>();
                if (keepFarAwake) sleep.KeepAwake.push_back(refTo(s.findByPath("Rooms/Far")));
            }
        });
        engine().mainCamera()->orthographicSize = 40.5f;
        engine().screen() = {1280, 720};
        for (const char* name : {"Near", "Beside", "Far"}) {
            // Endless motion, and a slow count with an end that something waits for.
            engine().tweens().moveLocalAxis(lamp(name), 0, 1000, 1000).setEase(Ease::Linear).setLoops(-1);
            SceneObject& watch = *find(std::string("Rooms/") + name + "/Watch");
            engine().tweens().moveLocalAxis(watch, 0, 1000, 1000).setEase(Ease::Linear).onComplete([] {});
        }
    }
    SceneObject& lamp(const std::string& room) { return *find("Rooms/" + room + "/Lamp"); }
    FrameCounter& counter(const std::string& room) { return *lamp(room).getScript<FrameCounter>(); }
    float x(const std::string& room) { return lamp(room).localPosition().x; }
};

TEST_F(FarRoomsSleepTest, OnlyTheRoomsNearTheCameraRunTheirFramesAndMotion) {
    struct Case {
        bool sleeping, keepFarAwake;
        bool farRuns;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "sleeping " << c.sleeping << ", far kept awake " << c.keepFarAwake);
        loadRooms(c.sleeping, c.keepFarAwake);
        step(2);
        const int near = counter("Near").frames, far = counter("Far").frames;
        const float farAt = x("Far");
        step(60);
        EXPECT_EQ(counter("Near").frames, near + 60);
        EXPECT_EQ(counter("Beside").frames > 0, true) << "the room beside sleeps";
        EXPECT_NEAR(x("Near"), x("Beside"), 1e-4) << "the room beside stood still";
        EXPECT_EQ(counter("Far").frames > far, c.farRuns);
        EXPECT_EQ(counter("Far").afterFrames > 0, c.farRuns);
        EXPECT_EQ(x("Far") > farAt, c.farRuns);
        // What does not rest runs in every room.
        EXPECT_EQ(find("Rooms/Far/Watch")->getScript<Watchman>()->frames, counter("Near").frames);
        EXPECT_NEAR(find("Rooms/Far/Watch")->localPosition().x, find("Rooms/Near/Watch")->localPosition().x, 1e-4);
    }
}

// The far room's lamp stands where it was while the room sleeps, and goes on
// from there, at its own speed, once the camera comes.
TEST_F(FarRoomsSleepTest, ASleepingRoomWakesWithItsMotionWhereItWas) {
    loadRooms(true);
    step(30);
    const float stood = x("Far");
    const int frames = counter("Far").frames;
    step(120);
    EXPECT_FLOAT_EQ(x("Far"), stood);
    EXPECT_EQ(counter("Far").frames, frames);
    CameraManager::Instance(engine())->MoveToRoomImmediately(find("Rooms/Far"));
    step(1);  // the rig arrives; the room wakes at the frame's end
    EXPECT_FALSE(find("Rooms/Far")->asleep());
    EXPECT_TRUE(find("Rooms/Near")->asleep());
    const float woke = x("Far");
    EXPECT_NEAR(woke, stood, 1.5 * kFrame) << "the lamp jumped on waking";
    step(60);
    EXPECT_NEAR(x("Far") - woke, 1.0, 1e-3) << "the lamp's motion did not go on at its speed";
    // The frame of the arrival ran before the room woke at its end.
    EXPECT_EQ(counter("Far").frames, frames + 60);
    const float nearStood = x("Near");
    step(10);
    EXPECT_FLOAT_EQ(x("Near"), nearStood) << "the room left behind still moves";
}

}  // namespace
}  // namespace vostrel
