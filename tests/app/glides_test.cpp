// A glide from one room to the next never crosses a band of nothing: at
// every screen shape the game fits (a wide screen, a phone held sideways,
// a phone held upright with its taller view), every frame of the glide
// between two neighbouring rooms is drawn to its last column and row. Rooms stand
// 200 apart in a row and 300 above one another, wider and taller than a
// room's own picture, so what lies between them is drawn on purpose.
#include <cmath>
#include <cstdlib>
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

// The first column (or, `rows`, row) of `frame` with no pixel but pure
// black, or -1.
int firstBlackLine(const testing_sdl::Frame& frame, bool rows) {
    const int lines = rows ? frame.height() : frame.width(), along = rows ? frame.width() : frame.height();
    for (int line = 0; line < lines; ++line) {
        bool black = true;
        for (int i = 0; i < along && black; ++i) {
            const SDL_Color c = rows ? frame.at(float(i), float(line)) : frame.at(float(line), float(i));
            black = c.r == 0 && c.g == 0 && c.b == 0;
        }
        if (black) return line;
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

TEST_P(Glides, EveryFrameBetweenNeighbouringRoomsIsDrawnToItsEdges) {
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
    // One way of each pair: the way back passes the same views.
    for (size_t a = 0; a < rooms.size(); ++a)
        for (size_t b = a + 1; b < rooms.size(); ++b) {
            SceneObject* from = rooms[a];
            SceneObject* to = rooms[b];
            if (!neighbours(from->position(), to->position())) continue;
            ++pairs;
            camera->MoveToRoomImmediately(from);
            game.frames(2);
            camera->MoveToRoom(to);
            // A glide of 200 or 300 units at 200 a second: a frame every
            // tenth of a second, from its start until it rests.
            int column = -1, row = -1, at = 0;
            for (int frame = 6; frame <= 96; frame += 6) {
                game.frames(6);
                if (column >= 0 || row >= 0) continue;  // the first black line is told
                ASSERT_TRUE(game.backend->capture(shot));
                const testing_sdl::Frame picture(shot);
                ASSERT_TRUE(picture.ok());
                column = firstBlackLine(picture, false);
                row = firstBlackLine(picture, true);
                at = frame;
                // To look at: the frame that failed, kept where GLIDE_SHOTS says.
                if ((column >= 0 || row >= 0) && std::getenv("GLIDE_SHOTS"))
                    fs::copy_file(shot, fs::path(std::getenv("GLIDE_SHOTS")) / (size + from->name() + to->name() + ".png"),
                                  fs::copy_options::overwrite_existing);
            }
            EXPECT_TRUE(column < 0 && row < 0)
                << size << ": the glide from " << from->name() << " to " << to->name() << " shows "
                << (column >= 0 ? "column " + std::to_string(column) : "row " + std::to_string(row))
                << " all black " << at << " frames in";
            // The camera takes no new way until it rests.
            ASSERT_TRUE(camera->IsMovementEnabled()) << "the glide from " << from->name() << " did not end";
        }
    // The ten rooms of the row stand side by side; the close-ups lie below.
    EXPECT_GE(pairs, 9);
}

// The menu's night reaches the edges of every shape too: no pillars of
// black beside it on a phone held sideways.
TEST_P(Glides, TheMenuIsDrawnToItsEdges) {
    const Shape shape = GetParam();
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    GameOnScreen game(shape.width, shape.height, "Menu", "menu-" + size, shape.mobile);
    ASSERT_TRUE(game.engine) << game.error;
    game.frames(3 * 60);  // past the fade in
    const fs::path shot = game.data / "menu.png";
    ASSERT_TRUE(game.backend->capture(shot));
    const testing_sdl::Frame picture(shot);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(firstBlackLine(picture, false), -1) << size << ": a column of the menu is all black";
    EXPECT_EQ(firstBlackLine(picture, true), -1) << size << ": a row of the menu is all black";
}

INSTANTIATE_TEST_SUITE_P(Screens, Glides,
                         ::testing::Values(Shape{1280, 720, false}, Shape{844, 390, true}, Shape{1080, 1920, true}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vostrel
