// A glide from one room to the next never crosses a band of nothing: at
// every screen shape the game fits (a wide screen, a phone held sideways,
// a phone held upright with its taller view), every frame of the glide
// between two neighbouring rooms is drawn to its last column. Rooms stand
// 200 apart in a row and 300 above one another, wider and taller than a
// room's own picture, so what lies between them is drawn on purpose.
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"
#include "tests/app/game_on_screen.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing_game::GameOnScreen;

// The first column of `frame` with no pixel but pure black, or -1.
int firstBlackColumn(const testing_sdl::Frame& frame) {
    for (int x = 0; x < frame.width(); ++x) {
        bool black = true;
        for (int y = 0; y < frame.height() && black; ++y) {
            const SDL_Color c = frame.at(float(x), float(y));
            black = c.r == 0 && c.g == 0 && c.b == 0;
        }
        if (black) return x;
    }
    return -1;
}

// Rooms side by side in the row, or one straight above the other.
bool neighbours(Vec3 a, Vec3 b) {
    const float dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return (dy < 0.5f && std::abs(dx - 200) < 0.5f) || (dx < 0.5f && std::abs(dy - 300) < 0.5f);
}

struct Shape {
    int width, height;
    bool mobile;
};

class Glides : public ::testing::TestWithParam<Shape> {};

TEST_P(Glides, EveryFrameBetweenNeighbouringRoomsIsDrawnToItsLastColumn) {
    const Shape shape = GetParam();
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    GameOnScreen game(shape.width, shape.height, "Game", "glides-" + size, shape.mobile);
    ASSERT_TRUE(game.engine) << game.error;
    game.frames(8 * 60);  // past the waking
    CameraManager* camera = CameraManager::Instance(*game.engine);
    SceneObject* all = game.engine->scene()->findByPath("Rooms");
    ASSERT_TRUE(camera && all);
    std::vector<SceneObject*> rooms;
    for (const auto& child : all->children())
        if (child->getScript<Room>()) rooms.push_back(child.get());

    const fs::path shot = game.data / "glide.png";
    int pairs = 0;
    for (SceneObject* from : rooms)
        for (SceneObject* to : rooms) {
            if (from == to || !neighbours(from->position(), to->position())) continue;
            ++pairs;
            camera->MoveToRoomImmediately(from);
            game.frames(2);
            camera->MoveToRoom(to);
            // A glide of 200 or 300 units at 200 a second: a frame every
            // tenth of a second, from its start until it rests.
            int black = -1, frame = 0;
            for (; frame < 100 && black < 0; frame += 6) {
                game.frames(6);
                ASSERT_TRUE(game.backend->capture(shot));
                const testing_sdl::Frame picture(shot);
                ASSERT_TRUE(picture.ok());
                black = firstBlackColumn(picture);
            }
            EXPECT_LT(black, 0) << size << ": the glide from " << from->name() << " to " << to->name()
                                << " shows column " << black << " all black about " << frame << " frames in";
        }
    // Every room in the row has one beside it; the close-ups lie below.
    EXPECT_GE(pairs, 2 * 9);
}

INSTANTIATE_TEST_SUITE_P(Screens, Glides,
                         ::testing::Values(Shape{1280, 720, false}, Shape{844, 390, true}, Shape{1080, 1920, true}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vostrel
