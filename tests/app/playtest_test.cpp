// The playtest language: parsing with line numbers, and the runner driving
// the game's own engine over the small fixture content (no window).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "app/playtest.h"
#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
namespace {

using ::testing::HasSubstr;

TEST(PlaytestParser, ReadsCommandsQuotesIdsAndComments) {
    Playtest test;
    std::vector<std::string> errors;
    // Each literal is one line of the playtest. A # directly before a word, as in #door, stays an
    // argument, while the one followed by a space after Game starts a comment; inside quotes a #
    // is plain text.
    ASSERT_TRUE(parsePlaytest("# a comment\n"
                              "\n"
                              "start Game   # inline comment\n"
                              "tap #door\n"
                              "expect text Rooms/Sign \"Say \\\"hi\\\" # not a comment\"\n"
                              "wait 0.5\n"
                              "expect text Rooms/Note \"two\\nlines, one \\\\n\"\n",
                              "t.play", test, errors))
        << ::testing::PrintToString(errors);
    ASSERT_EQ(test.steps.size(), 5u);
    EXPECT_EQ(test.steps[0].line, 3);
    EXPECT_EQ(test.steps[0].args, (std::vector<std::string>{"Game"}));
    EXPECT_EQ(test.steps[1].args, (std::vector<std::string>{"#door"}));
    EXPECT_EQ(test.steps[2].args, (std::vector<std::string>{"text", "Rooms/Sign", "Say \"hi\" # not a comment"}));
    EXPECT_EQ(test.steps[3].line, 6);
    // After the C++ escapes the parser sees \n, which it turns into a line break, and then \\n,
    // which it turns into one backslash and the letter n.
    EXPECT_EQ(test.steps[4].args, (std::vector<std::string>{"text", "Rooms/Note", "two\nlines, one \\n"}));
}

TEST(PlaytestParser, EachMalformedLineIsReportedWithItsLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The cases cover unknown words, missing or surplus arguments, and values of the wrong kind.
    // 1e300 does read as a number, so it gets a message of its own about length, while -1 is
    // refused as no number of seconds at all.
    const Case cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"tap", "expected: tap PATH or tap #ID"},
        {"tap-at 1", "expected: tap-at X Y"},
        {"press 1 up", "\"up\" is not a number (press X Y)"},
        {"wait soon", "\"soon\" is not a number of seconds"},
        {"wait -1", "\"-1\" is not a number of seconds"},
        {"wait 1e300", "\"1e300\" seconds is longer than a playtest can wait"},
        {"frames 1.5", "\"1.5\" is not a number of frames"},
        {"release now", "expected: release"},
        {"expect", "expect what?"},
        {"expect colour A red", "unknown expectation \"colour\""},
        {"expect active A maybe", "\"maybe\" is not true or false"},
        {"expect text A \"unclosed", "a quoted text is not closed"},
        {"expect position A 1", "expected: expect position PATH X Y [TOLERANCE]"},
        {"expect position A 1 two", "\"two\" is not a number"},
        {"expect pref Key", "expected: expect pref KEY VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Playtest test;
        std::vector<std::string> errors;
        EXPECT_FALSE(parsePlaytest(std::string("start Game\n# note\n") + c.line + "\n", "t.play", test, errors));
        // Exactly one error: a bad line must not set off further reports, nor may the good lines
        // add any. The ASSERT also guards the index below.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(std::string("t.play:3: ") + c.error));
    }
}

// Runs playtests against tests/fixtures/basic with the game's scripts, on a
// fresh data folder per test.
class PlaytestRunner : public ::testing::Test {
protected:
    // The content is read once per test and shared by every driver the test makes; only the data
    // folder carries state from one run to the next.
    void SetUp() override {
        registerGameScripts(registry_);
        std::vector<std::string> faults;
        content_ = Content::read(std::filesystem::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/basic", faults);
        ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        // The process id keeps runs of the suite side by side apart.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("vostrel-playtest-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a broken-off run with the same process id may have left, so that the first
        // start finds no saved game.
        std::filesystem::remove_all(dataDir_);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }

    // Parses the text and plays it with a driver of its own and no window. The data folder is not
    // cleared here, so a second call within one test would find the first one's saves.
    PlaytestResult run(const std::string& text) {
        Playtest test;
        std::vector<std::string> errors;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(parsePlaytest(text, "t.play", test, errors)) << ::testing::PrintToString(errors);
        RunOptions options;
        options.dataDir = dataDir_;
        // A fixed seed makes the scripts' random draws the same in each run, so that a failure can
        // be repeated.
        options.seed = 1;
        options.openBrowser = false;
        GameDriver driver(content_, registry_, options, nullptr);
        return runPlaytest(test, driver);
    }

    ScriptRegistry registry_;
    std::shared_ptr<Content> content_;
    std::filesystem::path dataDir_;
};

TEST_F(PlaytestRunner, TapsSaveAndARestartRestores) {
    // The event expectation comes after the tap and the pref expectation after a wait, since the
    // click is logged at once but the flag reaches the store only with a save. After the restart
    // the open drawer can come only from that store, and the first run's click must not be found
    // again.
    const auto result = run(
        "start Room\n"
        "tap #drawer-closed\n"
        "expect effective Rooms/Kitchen/DrawerOpen true\n"
        "expect event Game:Click:Kitchen-DrawerClosed\n"
        "wait 0.5\n"
        "expect pref SaveState:Rooms:Kitchen:DrawerOpen 1\n"
        "restart\n"
        "frames 1\n"
        "expect active Rooms/Kitchen/DrawerOpen true\n"
        "expect no-event Game:Click:Kitchen-DrawerClosed\n");
    EXPECT_TRUE(result.passed) << result.message;
    // start: 1 frame, tap: 2, wait 0.5 s: 30, frames: 1.
    EXPECT_EQ(result.framesRun, 34);
}

TEST_F(PlaytestRunner, FailuresNameTheLineWhatWasExpectedAndWhatWasSeen) {
    struct Case {
        const char* step;
        const char* message;
    };
    // A null message marks a step that has to pass. The three position cases belong together: the
    // sign is at (20, 10), so asking for (20, 11) is off by 1, which fails by default and passes
    // with a tolerance of 2.
    const Case cases[] = {
        {"expect active Rooms/Kitchen/DrawerOpen true",
         "t.play:2: expected Rooms/Kitchen/DrawerOpen own flag active, saw inactive"},
        {"expect effective Rooms/Kitchen/DrawerClosed false",
         "t.play:2: expected Rooms/Kitchen/DrawerClosed effectively inactive, saw active"},
        {"expect text Rooms/Kitchen/Sign \"Hall\"", "t.play:2: expected text \"Hall\" on Rooms/Kitchen/Sign, saw \"Kitchen\""},
        {"expect text Rooms/Kitchen/Shelf \"Hall\"", "saw no text label"},
        {"expect position Rooms/Kitchen/Sign 20 11", "t.play:2: expected Rooms/Kitchen/Sign at (20, 11), saw (20, 10)"},
        {"expect position Rooms/Kitchen/Sign 20 11 2", nullptr},
        {"expect scene Menu", "t.play:2: expected scene Menu, saw Room"},
        {"expect pref SaveState 1", "t.play:2: expected pref SaveState = 1, saw no such key"},
        {"expect no-pref SaveState", nullptr},
        {"expect event Game:Click:Kitchen-DrawerClosed", "t.play:2: expected event Game:Click:Kitchen-DrawerClosed, saw none"},
        {"expect active Rooms/Kitchen/Oven true", "t.play:2: no object Rooms/Kitchen/Oven in scene Room"},
        {"tap #oven", "t.play:2: no object #oven in scene Room"},
        {"tap Rooms/Kitchen/DrawerOpen", "t.play:2: tap Rooms/Kitchen/DrawerOpen: the object is not active"},
        {"tap Rooms/Kitchen/Sign", "t.play:2: tap Rooms/Kitchen/Sign: the object has no click area"},
        {"tap Rooms/Kitchen/Attic", "t.play:2: tap Rooms/Kitchen/Attic: the point (500, 0) is off the screen"},
        {"tap Rooms/Kitchen/Shelf",
         "t.play:2: tap Rooms/Kitchen/Shelf: expected the click to reach it, saw it go to Rooms/Kitchen/Curtain"},
        {"tap-at 300 0", "t.play:2: tap-at 300 0: the point (300, 0) is off the screen"},
        {"start Attic", "t.play:2: no scene \"Attic\" in the content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // All cases share this test's one folder, so it is cleared for each; otherwise what one
        // case saved would be restored at the start of the next.
        std::filesystem::remove_all(dataDir_);
        const auto result = run(std::string("start Room\n") + c.step + "\nexpect scene Room\n");
        if (!c.message) {
            EXPECT_TRUE(result.passed) << result.message;
            // The checks below are for failing steps only, and HasSubstr must not be given a null
            // pointer.
            continue;
        }
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.line, 2);
        EXPECT_THAT(result.message, HasSubstr(c.message));
    }
}

TEST_F(PlaytestRunner, PrefValuesCompareByTheirKind) {
    // At 60 frames a second the wait of 0.2 s is 12 frames, enough for the flag to be stored. It
    // is stored as the int 1, so the 2 fails on its value, and the message names the kind as well.
    const auto result = run(
        "start Room\n"
        "tap #drawer-closed\n"
        "wait 0.2\n"
        "expect pref SaveState:Rooms:Kitchen:DrawerOpen 2\n");
    EXPECT_FALSE(result.passed);
    EXPECT_THAT(result.message, HasSubstr("t.play:4: expected pref SaveState:Rooms:Kitchen:DrawerOpen = 2, saw 1 (int)"));
}

TEST_F(PlaytestRunner, EventsAreLookedForSinceTheLastEventExpectation) {
    // One tap sends the event once. The first expectation finds it and moves the starting point
    // past it, so the second one, two frames later, has nothing left to find.
    const auto result = run(
        "start Room\n"
        "tap #drawer-closed\n"
        "expect event Game:Click:Kitchen-DrawerClosed\n"
        "frames 2\n"
        "expect event Game:Click:Kitchen-DrawerClosed\n");
    EXPECT_FALSE(result.passed);
    EXPECT_THAT(result.message, HasSubstr("t.play:5: expected event Game:Click:Kitchen-DrawerClosed, saw none"));
}

TEST_F(PlaytestRunner, EachRunShowsItsFirstSceneBeforeTheFirstStep) {
    // No start step is given, so the runner opens the content's first scene by itself. No wait
    // stands between the tap and the restart either, so the opened drawer has to be in the store
    // by the time the first run has ended.
    const auto result = run(
        "expect scene Room\n"
        "tap #drawer-closed\n"
        "restart\n"
        "expect scene Room\n"
        "expect active Rooms/Kitchen/DrawerOpen true\n");
    EXPECT_TRUE(result.passed) << result.message;
    // A frame for each run's first look, and two for the tap.
    EXPECT_EQ(result.framesRun, 4);
}

TEST_F(PlaytestRunner, AnEventThatMustNotComeFailsWhenItCame) {
    const auto result = run(
        "tap #drawer-closed\n"
        "expect no-event Game:Click:Kitchen-DrawerOpen\n"
        "expect no-event Game:Click:Kitchen-DrawerClosed\n");
    EXPECT_FALSE(result.passed);
    EXPECT_THAT(result.message, HasSubstr("t.play:3: expected no event Game:Click:Kitchen-DrawerClosed, saw "));
    EXPECT_THAT(result.message, HasSubstr("Game:Click:Kitchen-DrawerClosed"));
}

TEST_F(PlaytestRunner, TheSeedGivesEveryRunTheSameRandomNumbers) {
    // Returns eight numbers, four from each of two runs under one driver. An empty seed leaves the
    // choice of numbers to the driver.
    auto draws = [&](std::optional<uint64_t> seed) {
        RunOptions options;
        options.dataDir = dataDir_;
        options.seed = seed;
        GameDriver driver(content_, registry_, options, nullptr);
        std::vector<int> out;
        for (int run = 0; run < 2; ++run) {  // a run, and the run after a restart
            auto engine = driver.startEngine();
            // The wide range, up to 1 << 30 or about a thousand million, makes it next to
            // impossible for two different sequences to agree by chance.
            for (int i = 0; i < 4; ++i) out.push_back(engine->random().range(0, 1 << 30));
            // The run is stopped while its engine still exists; the engine itself goes at the end
            // of the loop's body.
            driver.stopEngine(*engine);
        }
        return out;
    };
    const auto seeded = draws(11);
    EXPECT_EQ(draws(11), seeded);
    // Compares the first run's four numbers with the second's. Had the restart carried on with the
    // sequence instead of seeding it again, numbers five to eight would differ from one to four.
    EXPECT_TRUE(std::equal(seeded.begin(), seeded.begin() + 4, seeded.begin() + 4));
    EXPECT_NE(draws(12), seeded);
    // Without a seed the numbers must not fall back to a fixed sequence that happens to be this
    // one.
    EXPECT_NE(draws(std::nullopt), seeded);
}

// Hands every frame's input to the game and keeps a copy.
class RecordingDriver : public GameDriver {
public:
    using GameDriver::GameDriver;
    // Keeps the copy before handing the input on, so the list has one entry per frame, in order.
    // runPlaytest works through this override, which is how the test sees the input exactly as the
    // game gets it.
    void frame(Engine& engine, double dt, const InputState& input) override {
        inputs.push_back(input);
        GameDriver::frame(engine, dt, input);
    }
    std::vector<InputState> inputs;
};

TEST_F(PlaytestRunner, PointsDragsAndKeysBecomeThePlayersInput) {
    Playtest test;
    std::vector<std::string> errors;
    // The drawer is expected open before the release step, so the press alone must open it.
    // Neither release nor key names a point: both have to use the one that move left behind.
    ASSERT_TRUE(parsePlaytest("press -20 0\n"
                              "expect effective Rooms/Kitchen/DrawerOpen true\n"
                              "move 0 10\n"
                              "frames 1\n"
                              "release\n"
                              "key Escape\n"
                              "tap-at 30 -10\n",
                              "t.play", test, errors))
        << ::testing::PrintToString(errors);
    RunOptions options;
    options.dataDir = dataDir_;
    options.openBrowser = false;
    RecordingDriver driver(content_, registry_, options, nullptr);
    const auto result = runPlaytest(test, driver);
    ASSERT_TRUE(result.passed) << result.message;

    // 1280x720 pixels show 81 units top to bottom around the camera at the
    // origin: a unit is 720 / 81 pixels, and y grows downwards on the screen.
    const float unit = 720.0f / 81.0f;
    struct Want {
        bool pressed, released, held;
        float x, y;
        const char* key;
    };
    // One row for each frame; the expect step takes none. With a unit of about 8.89 pixels, the
    // press at -20 lands at x = 640 - 177.8 = 462.2, the move to y = 10 at 360 - 88.9 = 271.1, and
    // the tap at (30, -10) at about (906.7, 448.9).
    const Want want[] = {
        {false, false, false, 0, 0, nullptr},                          // the first scene is built
        {true, false, true, 640 - 20 * unit, 360, nullptr},            // press
        {false, false, true, 640, 360 - 10 * unit, nullptr},           // move
        {false, false, true, 640, 360 - 10 * unit, nullptr},           // frames 1: still held
        {false, true, false, 640, 360 - 10 * unit, nullptr},           // release
        {false, false, false, 640, 360 - 10 * unit, "Escape"},         // key
        {true, false, true, 640 + 30 * unit, 360 + 10 * unit, nullptr}, // tap-at: down ...
        {false, true, false, 640 + 30 * unit, 360 + 10 * unit, nullptr},  // ... and up
    };
    // Eight frames: one to build the scene, one each for press, move, frames, release and key, and
    // two for the tap. An ASSERT, because the loop below indexes the recorded list by the length
    // of the table.
    ASSERT_EQ(driver.inputs.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const InputState& in = driver.inputs[i];
        const Want& w = want[i];
        EXPECT_EQ(in.pointerPressed, w.pressed);
        EXPECT_EQ(in.pointerReleased, w.released);
        EXPECT_EQ(in.pointerHeld, w.held);
        // The pointer has no point given to it before the first step, so its position in the
        // opening frame is left unchecked.
        if (i > 0) {
            EXPECT_NEAR(in.pointerPosition.x, w.x, 0.01);
            EXPECT_NEAR(in.pointerPosition.y, w.y, 0.01);
        }
        // A row without a key expects an empty list, so Escape has to be down for its one frame
        // only and be gone by the tap that follows.
        EXPECT_EQ(in.keysDown, w.key ? std::vector<std::string>{w.key} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vostrel
