// The playtest runner driving the game's own engine over the small fixture
// content (no window). The language's parsing is tested in playtest_test.cpp.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "playtest/game_driver.h"
#include "playtest/playtest.h"

namespace vostrel {
namespace {

using ::testing::HasSubstr;

// Runs playtests against tests/fixtures/basic with the game's scripts, on a
// fresh data folder per test.
class PlaytestRunner : public ::testing::Test {
protected:
    // Reads whatever folder contentFolder() names, so a derived fixture changes the content by
    // overriding that one method. The virtual call reaches the override because SetUp runs on the
    // finished object; from a constructor it would not. A fault in the content fails the
    // assertion, and googletest then skips the test body.
    void SetUp() override {
        registerGameScripts(registry_);
        std::vector<std::string> faults;
        content_ = Content::read(std::filesystem::path(VOSTREL_SOURCE_DIR) / contentFolder(), faults);
        ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        // The process id keeps runs of the suite side by side apart.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("vostrel-playtest-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that died before TearDown may have left a folder
        // of this very name. Clearing it keeps old stored values out of this test.
        std::filesystem::remove_all(dataDir_);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }
    // Relative to the source directory, which SetUp puts in front.
    virtual const char* contentFolder() const { return "tests/fixtures/basic"; }

    // Parses the text under the name t.play, which is why expected messages begin with it, and
    // plays it with a new driver. Lines count from 1 within the text. A parse error is reported
    // but does not stop the call. The data folder is not cleared between calls, so a test whose
    // cases need an empty one removes it itself.
    PlaytestResult run(const std::string& text) {
        Playtest test;
        std::vector<std::string> errors;
        EXPECT_TRUE(parsePlaytest(text, "t.play", test, errors)) << ::testing::PrintToString(errors);
        RunOptions options;
        options.dataDir = dataDir_;
        // A fixed seed gives every call the same random numbers, also after a restart inside the
        // script.
        options.seed = 1;
        // No browser is started, yet `expect opened` still sees the address the game asked for.
        options.openBrowser = false;
        GameDriver driver(content_, registry_, options, nullptr);
        return runPlaytest(test, driver);
    }

    ScriptRegistry registry_;
    std::shared_ptr<Content> content_;
    // Set in SetUp, since the running test's name is part of it. Every driver a test makes gets
    // this same folder.
    std::filesystem::path dataDir_;
};

// The click event is read by the first `expect event`, so the closing `no-event` shows that the
// drawer stands open after the restart because of what was stored, not because of another click.
// The restart costs no frame of its own: `frames 1` is the first frame of the new run, which makes
// 1 + 2 + 30 + 1 = 34.
TEST_F(PlaytestRunner, TapsSaveAndARestartRestores) {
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
        // Part of the message the step must fail with, or null where the step must pass.
        const char* message;
    };
    // The sign stands at (20, 10). Asking for (20, 11) is one unit off and fails, while the same
    // line with a closing 2 passes, as that number is the distance allowed. The points at x = 300
    // and x = 500 are off the screen because a view 81 units high at 1280x720 is 144 wide and so
    // ends at x = 72.
    const Case cases[] = {
        {"expect active Rooms/Kitchen/DrawerOpen true",
         "t.play:2:1: error: expected Rooms/Kitchen/DrawerOpen own flag active, saw inactive"},
        {"expect effective Rooms/Kitchen/DrawerClosed false",
         "t.play:2:1: error: expected Rooms/Kitchen/DrawerClosed effectively inactive, saw active"},
        {"expect text Rooms/Kitchen/Sign \"Hall\"", "t.play:2:1: error: expected text \"Hall\" on Rooms/Kitchen/Sign, saw \"Kitchen\""},
        {"expect text Rooms/Kitchen/Shelf \"Hall\"", "saw no text label"},
        {"expect position Rooms/Kitchen/Sign 20 11", "t.play:2:1: error: expected Rooms/Kitchen/Sign at (20, 11), saw (20, 10)"},
        {"expect position Rooms/Kitchen/Sign 20 11 2", nullptr},
        {"expect scene Menu", "t.play:2:1: error: expected scene Menu, saw Room"},
        {"expect pref SaveState 1", "t.play:2:1: error: expected pref SaveState = 1, saw no such key"},
        {"expect no-pref SaveState", nullptr},
        {"expect event Game:Click:Kitchen-DrawerClosed", "t.play:2:1: error: expected event Game:Click:Kitchen-DrawerClosed, saw none"},
        {"expect active Rooms/Kitchen/Oven true", "t.play:2:1: error: no object Rooms/Kitchen/Oven in scene Room"},
        {"tap #oven", "t.play:2:1: error: no object #oven in scene Room"},
        {"tap Rooms/Kitchen/DrawerOpen", "t.play:2:1: error: tap Rooms/Kitchen/DrawerOpen: the object is not active"},
        {"tap Rooms/Kitchen/Sign", "t.play:2:1: error: tap Rooms/Kitchen/Sign: the object has no click area"},
        {"tap Rooms/Kitchen/Attic", "t.play:2:1: error: tap Rooms/Kitchen/Attic: the point (500, 0) is off the screen"},
        {"tap Rooms/Kitchen/Shelf",
         "t.play:2:1: error: tap Rooms/Kitchen/Shelf: expected the click to reach it, saw it go to Rooms/Kitchen/Curtain"},
        {"tap-at 300 0", "t.play:2:1: error: tap-at 300 0: the point (300, 0) is off the screen"},
        {"start Attic", "t.play:2:1: error: no scene \"Attic\" in the content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Each case starts with nothing stored, which `expect no-pref SaveState` depends on.
        std::filesystem::remove_all(dataDir_);
        const auto result = run(std::string("start Room\n") + c.step + "\nexpect scene Room\n");
        if (!c.message) {
            EXPECT_TRUE(result.passed) << result.message;
            continue;
        }
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.line, 2);
        EXPECT_THAT(result.message, HasSubstr(c.message));
    }
}

// A stop that says so ends the run before the next frame, in the middle of
// a wait; the run is neither passed nor failed but interrupted at that line.
TEST_F(PlaytestRunner, AStopEndsTheRunBeforeTheNextFrame) {
    // Built by hand instead of through run(), which passes no stop function to runPlaytest.
    Playtest test;
    std::vector<std::string> errors;
    ASSERT_TRUE(parsePlaytest("frames 1\nwait 3000\nexpect active A true\n", "t.play", test, errors));
    RunOptions options;
    options.dataDir = dataDir_;
    options.openBrowser = false;
    GameDriver driver(content_, registry_, options, nullptr);
    int asked = 0;
    // The function is asked once before each frame. It answers no 30 times and yes at the 31st
    // call, so 30 frames run: one for `frames 1` and 29 of the wait.
    const auto result = runPlaytest(test, driver, {}, [&] { return ++asked > 30; });
    EXPECT_FALSE(result.passed);
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(result.framesRun, 30);
    // An interruption is worded as a note, where a failed step gives an error.
    EXPECT_EQ(result.message, "t.play:2:1: note: stopped");
}

// The tap stores the int 1. Expecting 2 makes the message show the stored value with its kind,
// which is what tells an int 1 from a float that also prints as 1.
TEST_F(PlaytestRunner, PrefValuesCompareByTheirKind) {
    const auto result = run(
        "start Room\n"
        "tap #drawer-closed\n"
        "wait 0.2\n"
        "expect pref SaveState:Rooms:Kitchen:DrawerOpen 2\n");
    EXPECT_FALSE(result.passed);
    EXPECT_THAT(result.message, HasSubstr("t.play:4:1: error: expected pref SaveState:Rooms:Kitchen:DrawerOpen = 2, saw 1 (int)"));
}

TEST_F(PlaytestRunner, EventsAreLookedForSinceTheLastEventExpectation) {
    const auto result = run(
        "start Room\n"
        "tap #drawer-closed\n"
        "expect event Game:Click:Kitchen-DrawerClosed\n"
        "frames 2\n"
        "expect event Game:Click:Kitchen-DrawerClosed\n");
    EXPECT_FALSE(result.passed);
    EXPECT_THAT(result.message, HasSubstr("t.play:5:1: error: expected event Game:Click:Kitchen-DrawerClosed, saw none"));
}

TEST_F(PlaytestRunner, EachRunShowsItsFirstSceneBeforeTheFirstStep) {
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
    EXPECT_THAT(result.message, HasSubstr("t.play:3:1: error: expected no event Game:Click:Kitchen-DrawerClosed, saw "));
    EXPECT_THAT(result.message, HasSubstr("Game:Click:Kitchen-DrawerClosed"));
}

TEST_F(PlaytestRunner, TheSeedGivesEveryRunTheSameRandomNumbers) {
    // Returns eight numbers: four from a first engine and four from a second one started by the
    // same driver, as happens at a restart. The first engine is stopped before the second starts.
    auto draws = [&](std::optional<uint64_t> seed) {
        RunOptions options;
        options.dataDir = dataDir_;
        options.seed = seed;
        GameDriver driver(content_, registry_, options, nullptr);
        std::vector<int> out;
        for (int run = 0; run < 2; ++run) {  // a run, and the run after a restart
            auto engine = driver.startEngine();
            // With a range of about a billion values, equal lists cannot reasonably come about by
            // chance, so the comparisons below tell equal seeds from different ones.
            for (int i = 0; i < 4; ++i) out.push_back(engine->random().range(0, 1 << 30));
            driver.stopEngine(*engine);
        }
        return out;
    };
    const auto seeded = draws(11);
    EXPECT_EQ(draws(11), seeded);
    // The second half repeats the first because the generator starts from the seed again with each
    // engine, rather than carrying on where the last run stopped.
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
    // The copy is taken before the input is passed on, so it holds what the runner produced. The
    // call to the base class has to stay: without it the game would not advance and the script's
    // expectation on the drawer would fail.
    void frame(Engine& engine, double dt, const InputState& input) override {
        inputs.push_back(input);
        GameDriver::frame(engine, dt, input);
    }
    // One entry for each frame, in order, starting with the frame that shows the first scene.
    std::vector<InputState> inputs;
};

TEST_F(PlaytestRunner, PointsDragsAndKeysBecomeThePlayersInput) {
    Playtest test;
    std::vector<std::string> errors;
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
    // The input expected in one frame. Pressed and released are true only in the frame of the
    // change; held is true from the press on and already false in the frame of the release. A null
    // key means that no key is down.
    struct Want {
        bool pressed, released, held;
        float x, y;
        const char* key;
    };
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
    // Must be fatal: the loop below indexes the recorded inputs by the table's size and would read
    // past the end of a shorter list.
    ASSERT_EQ(driver.inputs.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const InputState& in = driver.inputs[i];
        const Want& w = want[i];
        EXPECT_EQ(in.pointerPressed, w.pressed);
        EXPECT_EQ(in.pointerReleased, w.released);
        EXPECT_EQ(in.pointerHeld, w.held);
        // The script has not pointed anywhere yet in frame 0, so the zeros in that row are not
        // checked.
        if (i > 0) {
            EXPECT_NEAR(in.pointerPosition.x, w.x, 0.01);
            EXPECT_NEAR(in.pointerPosition.y, w.y, 0.01);
        }
        // Compares the whole list, so a key still down in the frame after `key Escape` would fail
        // too.
        EXPECT_EQ(in.keysDown, w.key ? std::vector<std::string>{w.key} : std::vector<std::string>{});
    }
}

// The same over tests/fixtures/playtest: a lamp with a picture, a colour, a
// light and a click sound that puts its glow out; a hidden ghost; a note
// of two lines at scale (2, 3); a shelf under a curtain; an attic off the
// screen; a letter that opens an address, a page whose address is not set,
// and an exit.
class PlaytestLanguage : public PlaytestRunner {
protected:
    const char* contentFolder() const override { return "tests/fixtures/playtest"; }
};

// The order of the script matters. The `store set` lines are only accepted before a run's first
// frame, `no-sound` comes before the tap that plays the click, and `frames 1` starts a new stretch
// in which that click no longer counts. `expect quit` is last because no step but a restart may
// follow the end of the game. In the note's text the doubled backslashes leave \n and \" for the
// playtest language to decode.
TEST_F(PlaytestLanguage, EachExpectationHoldsOnWhatItDescribes) {
    const auto result = run(
        "store set Visits 3\n"
        "store set Name \"Ada\"\n"
        "store set Speed 1.5\n"
        "expect pref Visits 3\n"
        "expect pref-kind Visits int\n"
        "expect pref-kind Speed float\n"
        "expect pref-kind Name string\n"
        "expect visible Rooms/Lamp true\n"
        "expect visible Rooms/Ghost false\n"
        "expect clickable Rooms/Lamp true\n"
        "expect clickable Rooms/Curtain true\n"
        "expect clickable Rooms/Shelf false\n"
        "expect untappable Rooms/Shelf\n"
        "expect untappable Rooms/Attic\n"
        "expect untappable Rooms/Ghost\n"
        "expect exists Rooms/Lamp true\n"
        "expect exists Rooms/Nowhere false\n"
        "expect scale Rooms/Note 2 3\n"
        "expect camera-size 40.5\n"
        "expect color Rooms/Lamp 1 0.5 0.25\n"
        "expect color Rooms/Lamp 1 0.5 0.25 0.8\n"
        "expect color Rooms/Glow 1 0.93 0.4 0.25 0.01\n"
        "expect picture Rooms/Lamp pictures/lamp.svg\n"
        "expect light Rooms/Lamp 0.7\n"
        "expect volume Music 0.4\n"
        "expect text Rooms/Note \"Line one\\nLine \\\"two\\\"\"\n"
        "expect no-sound sounds/click.wav\n"
        "tap Rooms/Lamp\n"
        "expect sound sounds/click.wav x1\n"
        "expect visible Rooms/Glow false\n"
        "expect exists Rooms/Glow true\n"
        "frames 1\n"
        "expect no-sound sounds/click.wav\n"
        "tap Rooms/Letter\n"
        "tap Rooms/Page\n"
        "expect opened https://vostrel.example/stay-in-touch\n"
        "expect log \"FacebookPageAddress is not set\"\n"
        "expect events Game:Click:Lamp Room:StayInTouch Room:Facebook\n"
        "tap Rooms/Exit\n"
        "expect quit\n");
    EXPECT_TRUE(result.passed) << result.message;
}

// Every step here fails, and its message must name both what was wanted and what was found. The
// lamp's colour is (1, 0.5, 0.25, 0.8): three numbers leave the alpha unchecked, so only a wrong
// blue fails there, while a fourth number of 1 fails on the alpha. What was seen is printed with
// its alpha either way.
TEST_F(PlaytestLanguage, EachExpectationSaysWhatItSaw) {
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {"expect visible Rooms/Ghost true", "expected Rooms/Ghost visible, saw it hidden (its part is not visible)"},
        {"expect visible Rooms/Lamp false", "expected Rooms/Lamp not visible, saw it drawn"},
        {"expect visible Rooms/Shelf true", "expected Rooms/Shelf to be drawn or not, saw no sprite or text"},
        {"expect clickable Rooms/Shelf true",
         "expected a tap to reach Rooms/Shelf, saw that it is covered by Rooms/Curtain, whose click area lies over it"},
        {"expect clickable Rooms/Attic true", "expected a tap to reach Rooms/Attic, saw that the point (500, 0) is off the screen"},
        {"expect clickable Rooms/Note true", "expected a tap to reach Rooms/Note, saw that the object has no click area"},
        {"expect untappable Rooms/Lamp", "expected a tap not to reach Rooms/Lamp, saw a press at its centre (pixel "},
        {"expect exists Rooms/Lamp false", "expected Rooms/Lamp not to exist, saw it in scene Room"},
        {"expect exists Rooms/Sofa true", "expected Rooms/Sofa to exist, saw none in scene Room"},
        {"expect scale Rooms/Note 2 2", "expected Rooms/Note scaled (2, 2), saw (2, 3)"},
        {"expect camera-size 30", "expected a camera of size 30, saw 40.5"},
        {"expect color Rooms/Lamp 1 0.5 0.3", "expected Rooms/Lamp coloured (1, 0.5, 0.3), saw (1, 0.5, 0.25, 0.8)"},
        {"expect color Rooms/Lamp 1 0.5 0.25 1", "expected Rooms/Lamp coloured (1, 0.5, 0.25, 1), saw (1, 0.5, 0.25, 0.8)"},
        {"expect color Rooms/Shelf 1 1 1", "expected a colour on Rooms/Shelf, saw no sprite or text"},
        {"expect picture Rooms/Lamp pictures/bell.svg", "expected picture pictures/bell.svg on Rooms/Lamp, saw pictures/lamp.svg"},
        {"expect picture Rooms/Glow pictures/lamp.svg", "expected picture pictures/lamp.svg on Rooms/Glow, saw no picture"},
        {"expect light Rooms/Lamp 1", "expected a light of intensity 1 on Rooms/Lamp, saw 0.7"},
        {"expect light Rooms/Glow 1", "expected a light of intensity 1 on Rooms/Glow, saw no light"},
        {"expect volume Music 1", "expected volume 1 on Music, saw 0.4"},
        {"expect volume Rooms/Lamp 1", "expected volume 1 on Rooms/Lamp, saw no audio source"},
        {"expect text Rooms/Note \"Line one\"", "expected text \"Line one\" on Rooms/Note, saw \"Line one\\nLine \\\"two\\\"\""},
        {"expect sound sounds/click.wav", "expected sound sounds/click.wav, heard none"},
        {"expect pref-kind Visits int", "expected pref Visits to be of kind int, saw no such key"},
        {"expect events Game:Click:Lamp", "expected events Game:Click:Lamp in this order, saw none"},
        {"expect log \"nothing of the kind\"", "expected a reported fault or warning holding \"nothing of the kind\", saw none"},
        {"expect opened https://vostrel.example/", "expected the game to open https://vostrel.example/, saw none"},
        {"expect quit", "expected the game to have asked to quit, saw it still running"},
        {"store set Visits 3", "store set comes before the first frame of a run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const auto result = run(std::string("expect scene Room\n") + c.step + "\n");
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.line, 2);
        // The position and the word error are the same for every case, so the table holds only
        // what follows them.
        EXPECT_THAT(result.message, HasSubstr(std::string("t.play:2:1: error: ") + c.message));
    }
}

// Two ways of counting are tested. Sounds belong to the stretch of steps before the current group
// of expectations: after tap, expect, tap, only the second tap's sound is left, hence x1. Events,
// log lines and opened addresses are used up by an expectation that finds them, so asking again
// fails. `event` and `events` share one reading position, as the cases that mix them show.
TEST_F(PlaytestLanguage, SoundsCountSinceTheLastRunOfExpectationsEventsAndLogLinesSinceTheirOwnKind) {
    struct Case {
        const char* script;
        int line;  // 0: passes
        const char* message;
    };
    const Case cases[] = {
        // Two taps of the lamp play its sound twice.
        {"tap Rooms/Lamp\ntap Rooms/Lamp\nexpect sound sounds/click.wav x2\n", 0, nullptr},
        {"tap Rooms/Lamp\ntap Rooms/Lamp\nexpect sound sounds/click.wav x1\n", 3,
         "expected sound sounds/click.wav 1 times, heard it 2 times (sounds/click.wav, sounds/click.wav)"},
        // Sounds: every expectation of one run looks at what the steps since
        // the run before played, whatever kind those expectations were.
        {"tap Rooms/Lamp\nexpect sound sounds/click.wav\nexpect sound sounds/click.wav x1\n", 0, nullptr},
        {"tap Rooms/Lamp\nexpect scene Room\ntap Rooms/Lamp\nexpect sound sounds/click.wav x1\n", 0, nullptr},
        {"tap Rooms/Lamp\nexpect sound sounds/click.wav\nwait 0.1\nexpect sound sounds/click.wav\n", 4,
         "expected sound sounds/click.wav, heard none"},
        {"tap Rooms/Lamp\nexpect no-sound sounds/bell.wav\nexpect sound sounds/click.wav x1\n"
         "expect no-sound sounds/click.wav\n", 4, "expected no sound sounds/click.wav, heard sounds/click.wav"},
        {"tap Rooms/Lamp\nexpect no-sound sounds/click.wav\n", 2, "expected no sound sounds/click.wav, heard sounds/click.wav"},
        // In order, others may come between; each line looks from the last.
        {"tap Rooms/Lamp\ntap Rooms/Letter\ntap Rooms/Page\nexpect events Game:Click:Lamp Room:Facebook\n", 0,
         nullptr},
        {"tap Rooms/Lamp\ntap Rooms/Letter\nexpect events Room:StayInTouch Game:Click:Lamp\n", 3,
         "expected events Room:StayInTouch, Game:Click:Lamp in this order, saw Game:Click:Lamp, "
         "Game:Click:Lamp, Game:Click:Lamp, Room:StayInTouch"},
        {"tap Rooms/Lamp\nexpect event Game:Click:Lamp\nexpect events Game:Click:Lamp\n", 3,
         "in this order, saw none"},
        {"tap Rooms/Lamp\nexpect events Game:Click:Lamp\nexpect event Game:Click:Lamp\n", 3,
         "expected event Game:Click:Lamp, saw none"},
        {"tap Rooms/Page\nexpect log \"is not set\"\nexpect log \"is not set\"\n", 3,
         "expected a reported fault or warning holding \"is not set\", saw none"},
        {"tap Rooms/Letter\nexpect opened https://vostrel.example/stay-in-touch\n"
         "expect opened https://vostrel.example/stay-in-touch\n", 3,
         "expected the game to open https://vostrel.example/stay-in-touch, saw none"},
        // A float that reads as a whole number is still a float.
        {"store set Speed 1.0\nexpect pref Speed 1\nexpect pref-kind Speed int\n", 3,
         "expected pref Speed to be of kind int, saw 1 (float)"},
        // An address asked for before a restart is still seen after it.
        {"tap Rooms/Letter\nrestart\nexpect opened https://vostrel.example/stay-in-touch\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = run(c.script);
        // The null message decides that a case must pass; the 0 in its line column is not
        // compared.
        if (!c.message) {
            EXPECT_TRUE(result.passed) << result.message;
            continue;
        }
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.line, c.line);
        EXPECT_THAT(result.message, HasSubstr(c.message));
    }
}

// Three runs over one data folder: a step after the end fails, a wait after the end fails, and a
// restart makes a new run possible.
TEST_F(PlaytestLanguage, TheRunEndsWithTheGameAndAStartedRunCanBeginFromAStoredState) {
    // Nothing but a restart may follow the game's end.
    const auto ended = run(
        "tap Rooms/Exit\n"
        "expect quit\n"
        "expect scene Room\n");
    EXPECT_FALSE(ended.passed);
    EXPECT_THAT(ended.message, HasSubstr("t.play:3:1: error: the game has ended"));
    // The press that quit was the game's last frame: no release follows.
    EXPECT_EQ(ended.framesRun, 2);

    const auto waited = run("tap Rooms/Exit\nwait 10\nexpect quit\n");
    EXPECT_FALSE(waited.passed);
    EXPECT_THAT(waited.message, HasSubstr("t.play:2:1: error: the game has ended"));

    // The tap puts the glow out in the first run, and Escape ends that run. The value stored
    // between the restart and the new run's first frame brings the glow back, which shows that the
    // scene is built from the store as it stands then.
    const auto again = run(
        "tap Rooms/Lamp\n"
        "key Escape\n"
        "expect quit\n"
        "restart\n"
        "store set SaveState:Rooms:Glow 1\n"
        "expect visible Rooms/Glow true\n"
        "expect pref SaveState:Rooms:Glow 1\n");
    EXPECT_TRUE(again.passed) << again.message;
}

// The rooms over tests/fixtures/spine: a kitchen whose door, opened with the
// drawer's key, leads to the hall; the content starts with the game itself.
class PlaytestRooms : public PlaytestRunner {
protected:
    const char* contentFolder() const override { return "tests/fixtures/spine"; }
};

TEST_F(PlaytestRooms, TheRoomIsWhereTheCameraRestsAndContinueComesBackToIt) {
    const std::string toTheHall =
        "tap #drawer-closed\ntap #key\nwait 0.5\ntap #key-item\ntap #door-locked\ntap #door-open\n";
    struct Case {
        std::string script;
        int line;  // 0: passes
        const char* message;
    };
    const Case cases[] = {
        // A new game has moved to no room yet: the current room is Start.
        {"expect room Start\n", 0, nullptr},
        {"expect room Kitchen\n", 1, "t.play:1:1: error: expected room Kitchen, saw Start"},
        {toTheHall + "wait 1.2\nexpect room Hall\n", 0, nullptr},
        {toTheHall + "frames 10\nexpect room Hall\n", 8, "expected room Hall, saw the camera on its way (last in Start)"},
        // Back into the game after a restart; here the first scene is the game.
        {toTheHall + "wait 1.2\nrestart\ncontinue\nexpect room Hall\nkey Escape\nwait 1.2\nexpect room Kitchen\n", 0,
         nullptr},
        // The menu holds neither a game nor a start button.
        {"start Menu\nexpect room Start\n", 2, "expected room Start, saw no camera manager in scene Menu"},
        {"start Menu\ncontinue\n", 2,
         "continue: no start button (StartBtn) to tap and no game (CameraManager) in scene Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Progress kept from an earlier case would let a game begin in another room than Start.
        std::filesystem::remove_all(dataDir_);  // every case is a new game
        const auto result = run(c.script);
        if (!c.message) {
            EXPECT_TRUE(result.passed) << result.message;
            continue;
        }
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.line, c.line);
        EXPECT_THAT(result.message, HasSubstr(c.message));
    }
}

// The island: after a restart the boot and the menu come first, then the
// game's eyes open (3.5 s the first time) before anything can be tapped.
class PlaytestIsland : public PlaytestRunner {
protected:
    // This is the game's content folder, not a fixture, so renaming an object or event that the
    // script below uses breaks the test.
    const char* contentFolder() const override { return "content"; }
};

// The first run only answers the consent dialog. After the restart `continue` alone has to get
// through the boot, the menu and the opening eyes: the script has no wait, yet the chest must be
// clickable on the next lines, and 3.5 s are 210 frames. The first start reports Menu:Start and
// the one after the chest was opened reports Menu:Continue, with the key in the open chest showing
// that the progress came back.
TEST_F(PlaytestIsland, ContinueTapsTheMenusStartButtonAndWaitsUntilTheGameCanBePlayed) {
    const auto result = run(
        "frames 2\n"
        "tap ConsentDialog/AcceptButton\n"
        "restart\n"
        "continue\n"
        "expect scene Game\n"
        "expect event Menu:Start\n"
        "expect room Start\n"
        "expect clickable Rooms/Start/Chest true\n"
        "tap Rooms/Start/Chest\n"
        "expect sound sounds/open.wav x1\n"
        "restart\n"
        "continue\n"
        "expect event Menu:Continue\n"
        "expect clickable Rooms/Start/ChestOpen/Key true\n");
    EXPECT_TRUE(result.passed) << result.message;
}

}  // namespace
}  // namespace vostrel
