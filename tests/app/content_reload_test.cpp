// A watching game takes an author's edit while it runs: the changed scene
// data is built in the same room from the same store, and data with faults is
// refused while the game goes on with what it had.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/author_watch.h"
#include "app/content_watch.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "playtest/game_driver.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using nlohmann::json;

// Each test plays on a private copy of a fixture's content, so an edit never reaches the source
// tree. The helpers below drive the game frame by frame and rewrite the copied scene file;
// reloading is left to the test, which decides when the change is taken up.
class ContentReloadTest : public ::testing::Test {
protected:
    // The content folder the game is copied from, under tests/fixtures/.
    virtual const char* fixture() const { return "spine"; }
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so the folder is cleared here as well as in TearDown, and nothing left
        // over can be read as this test's content or store.
        dir_ = fs::temp_directory_path() / ("vostrel-reload-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures" / fixture(), dir_ / "content", fs::copy_options::recursive);
        fs::create_directories(dir_ / "data");
        registerGameScripts(registry_);
        std::vector<std::string> faults;
        auto content = Content::read(dir_ / "content", faults);
        // A fault here returns from SetUp before the engine exists. GoogleTest still calls
        // TearDown then, which is why that one asks for engine_ first.
        ASSERT_TRUE(faults.empty()) << faults.front();
        RunOptions options;
        options.dataDir = dir_ / "data";
        options.openBrowser = false;
        driver_ = std::make_unique<GameDriver>(content, registry_, options, nullptr);
        engine_ = driver_->startEngine();
        frames(2);
    }
    void TearDown() override {
        if (engine_) driver_->stopEngine(*engine_);
        fs::remove_all(dir_);
    }

    void frames(int n, InputState input = {}) {
        // Only the first frame gets the input; the rest get an empty one, so a press is not
        // repeated. With n = 90 the game moves on by a second and a half.
        for (int i = 0; i < n; ++i) driver_->frame(*engine_, 1.0 / 60, i == 0 ? input : InputState{});
    }
    // A press and a release on the object with `id`, as a player's tap.
    void tap(const std::string& id) {
        // The whole scene is searched, and if two objects shared the id the last one visited would
        // be tapped. A missing id fails the test but returns only from this helper, so the
        // caller's next lines still run.
        SceneObject* o = nullptr;
        engine_->scene()->forEach([&](SceneObject& each) {
            if (each.id() == id) o = &each;
        });
        ASSERT_NE(o, nullptr) << id;
        InputState press;
        press.pointerPressed = press.pointerHeld = true;
        press.pointerPosition = engine_->worldToScreen(o->position());
        driver_->frame(*engine_, 1.0 / 60, press);
        InputState release;
        release.pointerReleased = true;
        // The release goes where the press went, not to where the object is by now, since the
        // frame in between may have moved it.
        release.pointerPosition = press.pointerPosition;
        driver_->frame(*engine_, 1.0 / 60, release);
    }
    SceneObject* find(const std::string& path) { return engine_->scene()->findByPath(path); }
    void editGame(const std::function<void(json&)>& edit) {
        const fs::path file = dir_ / "content/scenes/Game.json";
        json data;
        {
            // The inner block closes the input before the same file is opened again for writing.
            // The output stream is a temporary, closed at the end of its statement, so a reload
            // right after this call reads the whole file.
            std::ifstream in(file);
            data = json::parse(in);
        }
        edit(data);
        std::ofstream(file, std::ios::trunc) << data.dump(1);
    }

    // Members are destroyed in reverse order: the engine goes before the driver that started it,
    // and the driver before the registry it was given. Keep the order when adding a member.
    fs::path dir_;
    ScriptRegistry registry_;
    std::unique_ptr<GameDriver> driver_;
    std::unique_ptr<Engine> engine_;
};

// Depth first: the object of the scene data with this id.
json* byId(json& objects, const std::string& id) {
    // The pointer leads into the tree passed in, so writing through it edits that tree. The tests
    // dereference it unchecked, so the id they ask for must be in the fixture.
    for (auto& o : objects) {
        if (o.value("id", "") == id) return &o;
        // Asked for first because operator[] on a missing key would add a null "children" to the
        // data, and the edit would write it out.
        if (o.contains("children"))
            if (json* found = byId(o["children"], id)) return found;
    }
    return nullptr;
}

TEST_F(ContentReloadTest, AnEditIsBuiltInTheSameRoomFromTheSameStore) {
    // Through the kitchen into the hall, as a player would.
    for (const char* id : {"drawer-closed", "key", "matches"}) {
        tap(id);
        frames(40);
    }
    tap("key-item");
    tap("door-locked");
    tap("door-open");
    frames(90);
    // Kept as a value, since the reload builds the scene anew. The check that x is past 150 proves
    // the camera has left the kitchen; without it the later "same room" check could pass with no
    // move made.
    const Vec3 inHall = find("CameraRig")->position();
    ASSERT_GT(inHall.x, 150.f);

    // The author moves the open door and renames the hall.
    editGame([](json& data) {
        (*byId(data["objects"], "door-open"))["position"] = json::array({-5, 1, 0});
        (*byId(data["objects"], "hall"))["name"] = "Hallway";
    });
    std::vector<std::string> faults;
    ASSERT_TRUE(driver_->reloadContent(*engine_, faults)) << ::testing::PrintToString(faults);
    frames(3);
    ASSERT_NE(find("Rooms/Kitchen/DoorOpen"), nullptr);
    EXPECT_TRUE(find("Rooms/Kitchen/DoorOpen")->activeSelf()) << "the puzzle state came from the store";
    EXPECT_FLOAT_EQ(find("Rooms/Kitchen/DoorOpen")->localPosition().x, -5);
    EXPECT_NE(find("Rooms/Hallway"), nullptr) << "the new data was built";
    EXPECT_FALSE(find("Rooms/Kitchen/DrawerOpen/Key")->activeSelf());
    EXPECT_NEAR(find("CameraRig")->position().x, inHall.x, 0.5f) << "the same room";
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine_->store().getInt("SaveState:CameraRig:Bar:MatchesItem", -1), 1);
}

TEST_F(ContentReloadTest, DataWithFaultsIsRefusedAndTheGameGoesOnWithWhatItHad) {
    tap("drawer-closed");
    frames(5);
    // The file stays valid JSON; only the type is wrong, text where an array of numbers belongs.
    // So the fault can name the line, the column and the path down to /position.
    editGame([](json& data) { (*byId(data["objects"], "door-open"))["position"] = "left"; });
    std::vector<std::string> faults;
    EXPECT_FALSE(driver_->reloadContent(*engine_, faults));
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0], ::testing::MatchesRegex(".*/content/scenes/Game\\.json:[0-9]+:[0-9]+: error: .*/position: .*"));
    frames(3);
    EXPECT_EQ(engine_->activeSceneName(), "Game");
    EXPECT_TRUE(find("Rooms/Kitchen/DrawerOpen")->activeSelf());
    // This rests on both doors having the same x in the fixture, so no number has to be repeated
    // here.
    EXPECT_FLOAT_EQ(find("Rooms/Kitchen/DoorOpen")->localPosition().x, find("Rooms/Kitchen/DoorLocked")->localPosition().x)
        << "the scene in play is the one built from the last good data";
}

class HintsReloadTest : public ContentReloadTest {
protected:
    // SetUp asks for this after construction, so the override decides which folder is copied.
    const char* fixture() const override { return "hints"; }
};

TEST_F(HintsReloadTest, ACoinInFlightIsCountedOnceWhenTheDataIsReloaded) {
    tap("drawer-closed");
    // Half a second in, the coin is marked as taken but not yet counted, and the reload must fall
    // in that gap. The 180 frames afterwards give it three seconds to land: 0 would mean the coin
    // was lost, 2 that it was counted twice.
    frames(30);
    ASSERT_EQ(engine_->store().getInt("Coin-Rooms:Start:DrawerClosed", 0), 1);
    ASSERT_EQ(engine_->store().getInt("SaveSate-Hints-CoinsFound", 0), 0) << "still in flight";
    std::vector<std::string> faults;
    ASSERT_TRUE(driver_->reloadContent(*engine_, faults)) << ::testing::PrintToString(faults);
    frames(180);
    EXPECT_EQ(engine_->store().getInt("SaveSate-Hints-CoinsFound", -1), 1);
    EXPECT_EQ(engine_->store().getInt("SaveSate-Hints-AvailableCoins", -1), 1);
    EXPECT_EQ(find("Rooms/HintRoom/Coins")->textLabel()->text, "1");
}

// `play --watch --source FILE`: the author edits the generator, and the game
// shows what it writes; a generator that fails is shown as a fault, and
// neither the content folder nor the game changes.
class GeneratorWatchTest : public ContentReloadTest {
protected:
    // A generator that writes the fixture's game scene with the open door at
    // x, after importing rooms.py beside it (whose text is `rooms`).
    void writeGenerator(int x, const std::string& rooms = "DOORS = 1\n") {
        fs::create_directories(dir_ / "gen");
        std::ofstream(dir_ / "gen/rooms.py", std::ios::trunc) << rooms;
        // The script reads the fixture in the source tree, not the copy, so its output depends on
        // x alone and not on earlier runs. Dumping the path as JSON gives a quoted, escaped string
        // that Python reads as a literal too.
        std::ofstream(dir_ / "gen/make.py", std::ios::trunc)
            << "import json, os, sys\n"
               "import rooms\n"
               "out = sys.argv[sys.argv.index('--out') + 1]\n"
               "with open(" << json(std::string(VOSTREL_SOURCE_DIR) + "/tests/fixtures/spine/scenes/Game.json").dump()
            << ") as f:\n"
               "    data = json.load(f)\n"
               "def find(objects, id):\n"
               "    for o in objects:\n"
               "        if o.get('id') == id: return o\n"
               "        got = find(o.get('children', []), id)\n"
               "        if got: return got\n"
               "find(data['objects'], 'door-open')['position'] = ["
            << x << ", 1, 0]\n"
               "os.makedirs(os.path.join(out, 'scenes'), exist_ok=True)\n"
               "with open(os.path.join(out, 'scenes', 'Game.json'), 'w') as f:\n"
               "    json.dump(data, f, indent=1)\n";
    }
    std::string gameFile() {
        std::ifstream in(dir_ / "content/scenes/Game.json");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(GeneratorWatchTest, AChangedSourceIsRunAndLoadedAndAFailingOneChangesNothing) {
    writeGenerator(-20);
    // The generator is written before the watch is made, so its first text is the starting point
    // and is not run: the door never gets to -20.
    AuthorWatch watch(dir_ / "content", dir_ / "gen/make.py", std::chrono::milliseconds(0));
    EXPECT_EQ(watch.step(*driver_, *engine_).kind, WatchStep::Kind::Nothing) << "nothing changed yet";

    writeGenerator(-5);
    auto step = watch.step(*driver_, *engine_);
    ASSERT_EQ(step.kind, WatchStep::Kind::Reloaded) << ::testing::PrintToString(step.faults);
    frames(2);
    EXPECT_FLOAT_EQ(find("Rooms/Kitchen/DoorOpen")->localPosition().x, -5) << "the game shows the new scenes";
    const std::string written = gameFile();
    // The generator indents its output, spreading the array over several lines. Parsing and
    // dumping it again gives the compact form, in which the position reads [-5,1,0].
    EXPECT_EQ(json::parse(written)["objects"].dump().find("[-5,1,0]") != std::string::npos, true)
        << "the content folder holds what the generator wrote";
    EXPECT_EQ(watch.step(*driver_, *engine_).kind, WatchStep::Kind::Nothing)
        << "what the generator wrote is not found again as an edit of the content";

    // A mistake in a file the generator imports.
    writeGenerator(7, "DOORS = 1\nraise ValueError('the hall has no door')\n");
    step = watch.step(*driver_, *engine_);
    ASSERT_EQ(step.kind, WatchStep::Kind::GeneratorFailed);
    ASSERT_FALSE(step.faults.empty());
    // The raise is the second line of rooms.py, so the fault must point into the imported file and
    // not at make.py, which was the one run.
    EXPECT_THAT(step.faults[0], ::testing::MatchesRegex(".*gen/rooms\\.py:2:1: error: ValueError: the hall has no door"));
    EXPECT_EQ(gameFile(), written) << "a failing generator leaves the content folder alone";
    frames(2);
    EXPECT_FLOAT_EQ(find("Rooms/Kitchen/DoorOpen")->localPosition().x, -5) << "and the game goes on as it was";
    // The failed source is not run again until it changes.
    EXPECT_EQ(watch.step(*driver_, *engine_).kind, WatchStep::Kind::Nothing);

    // Mended, it writes what the game already has: the fault can go.
    writeGenerator(-5, "DOORS = 2\n");
    EXPECT_EQ(watch.step(*driver_, *engine_).kind, WatchStep::Kind::GeneratorMended);

    // A hand edit of the content is still followed beside the generator.
    editGame([](json& data) { (*byId(data["objects"], "door-open"))["position"] = json::array({3, 1, 0}); });
    EXPECT_EQ(watch.step(*driver_, *engine_).kind, WatchStep::Kind::Reloaded);
}

TEST(Generator, OneThatDoesNotFinishIsStoppedAndOneThatCannotStartIsAFault) {
    const fs::path dir = fs::temp_directory_path() / ("vostrel-generator-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    std::ofstream(dir / "slow.py") << "import time\ntime.sleep(30)\n";
    // The script sleeps for 30 seconds against a limit of one, so the test stays short only if the
    // run is really cut off. The fault points at 1:1 of the script.
    auto run = runGenerator(generatorPython(), dir / "slow.py", dir / "content", std::chrono::seconds(1));
    EXPECT_FALSE(run.ok);
    ASSERT_FALSE(run.faults.empty());
    EXPECT_THAT(run.faults[0], HasSubstr("slow.py:1:1: error: the generator did not finish"));
    run = runGenerator(dir / "no-such-python", dir / "slow.py", dir / "content");
    EXPECT_FALSE(run.ok);
    EXPECT_THAT(::testing::PrintToString(run.faults), HasSubstr("cannot run"));
    EXPECT_TRUE(fs::is_empty(dir / "content"));
    fs::remove_all(dir);
}

TEST(ContentWatch, SeesFilesThatChangeAppearOrGo) {
    const fs::path dir = fs::temp_directory_path() / ("vostrel-watch-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/A.json") << "{}";
    ContentWatch watch(dir, std::chrono::milliseconds(0));
    auto settled = [&] { return watch.changed(); };
    EXPECT_FALSE(settled());
    // The file grows from 2 to 15 bytes, so the edit shows even if both writes get the same time
    // stamp.
    std::ofstream(dir / "scenes/A.json", std::ios::trunc) << "{\"objects\": []}";  // another size
    EXPECT_TRUE(settled());
    // Asking takes the change up: the same edit is reported once, and the next call is false until
    // something else changes.
    EXPECT_FALSE(settled());
    std::ofstream(dir / "scenes/B.json") << "{}";
    EXPECT_TRUE(settled());
    fs::remove(dir / "scenes/A.json");
    EXPECT_TRUE(settled());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vostrel
