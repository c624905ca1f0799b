// The things of the island that are there only to say no (the bedroom's
// window and bed, the kitchen's window): a tap on each shakes it and leaves
// the saved game as it was, byte for byte.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "tests/app/game_on_screen.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing_game::GameOnScreen;

// The store's files in the data folder, by name, with their bytes.
std::map<std::string, std::string> storeFiles(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.starts_with("prefs.sqlite") || name.ends_with("-shm")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

TEST(IslandRefusals, ThingsThereOnlyToSayNoShakeAndChangeNothing) {
    GameOnScreen game(1280, 720, "Game", "refusals");
    ASSERT_TRUE(game.engine) << game.error;
    game.frames(8 * 60);  // past the player's waking, and a save or two
    CameraManager* camera = CameraManager::Instance(*game.engine);
    ASSERT_NE(camera, nullptr);
    for (const char* path : {"Rooms/Start/Window", "Rooms/Start/Bed", "Rooms/Kitchen/Window"}) {
        SCOPED_TRACE(path);
        SceneObject* thing = game.engine->scene()->findByPath(path);
        ASSERT_NE(thing, nullptr);
        camera->MoveToRoomImmediately(thing->parent());
        game.frames(4 * 60);  // the save that the move asked for is done
        const auto target = game.engine->tapTargetOf(*thing);
        ASSERT_TRUE(target) << "a tap reaches it";
        const auto values = game.engine->store().values();
        const auto files = storeFiles(game.data);
        ASSERT_TRUE(files.count("prefs.sqlite"));
        const float rest = thing->localPosition().x;

        InputState press;
        press.pointerPressed = press.pointerHeld = true;
        press.pointerPosition = target->point;
        game.frames(1, press);
        EXPECT_EQ(game.engine->clickTarget().get(), thing);
        InputState release;
        release.pointerReleased = true;
        release.pointerPosition = target->point;
        game.frames(1, release);
        float moved = 0;
        for (int n = 0; n < 60; ++n) {
            moved = std::max(moved, std::abs(thing->localPosition().x - rest));
            game.frames(1);
        }
        EXPECT_GT(moved, 0.1f) << "it shakes";
        EXPECT_EQ(thing->localPosition().x, rest) << "and comes back to rest";
        game.frames(4 * 60);  // a periodic save, which finds nothing changed
        EXPECT_EQ(game.engine->store().values(), values);
        EXPECT_TRUE(storeFiles(game.data) == files) << "the store's files changed";
    }
}

}  // namespace
}  // namespace vostrel
