// The hint button (visibility, the way into the hint room and back, its
// bounce) and the unlock button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/hints/hints_scene.h"

namespace vostrel::hints_test {
namespace {

// --- the hint button ----------------------------------------------------------

struct VisibilityCase {
    const char* name;
    bool locked;
    // The flag passed to DisableMovement. It matters only while the camera is locked: shown is
    // false just when locked and hourglass are both true.
    bool hourglass;
    bool shown;
};

class HintButtonVisibility : public HintsTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(HintButtonVisibility, HidesOnlyBehindTheHourglass) {
    const VisibilityCase& c = GetParam();
    loadHints();
    jumpTo("Kitchen");
    // A lock with the hourglass flag set, then (for an unlocked case) the
    // lock ends without a glide, which leaves the flag set.
    if (c.locked || c.hourglass) camera().DisableMovement(c.hourglass);
    // Unlocking leaves the hourglass flag as it was. In the stale case the flag is true with the
    // camera free, so a button that looked at the flag alone would wrongly hide.
    if (!c.locked) camera().EnableMovement();
    // The button follows the camera's state during a frame, so one must pass before looking.
    step();
    SceneObject& button = at("CameraRig/HintButton");
    EXPECT_EQ(button.sprite()->visible, c.shown);
    // The click area has to follow the picture, or a hidden button would still take taps.
    EXPECT_EQ(button.clickArea()->enabled, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Hints, HintButtonVisibility,
                         ::testing::Values(VisibilityCase{"free", false, false, true},
                                           VisibilityCase{"freeWithStaleHourglassFlag", false, true, true},
                                           VisibilityCase{"lockedWithoutHourglass", true, false, true},
                                           VisibilityCase{"lockedWithHourglass", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintsTest, ATapWhileTheCameraIsLockedDoesNothing) {
    loadHints();
    jumpTo("Kitchen");
    // Locked without the hourglass, the button stays visible and clickable, so the tap does reach
    // it and must be turned down by its own check.
    camera().DisableMovement(false);
    step();
    analytics().clear();
    tap(at("CameraRig/HintButton"));
    EXPECT_EQ(currentRoom(), "Kitchen");
    EXPECT_TRUE(at("CameraRig/HintButton").activeSelf());
    EXPECT_TRUE(at("Bar").activeSelf());
    // Still the value from before the tap; entering the hint room would have made it "Kitchen".
    EXPECT_EQ(hints().ReturnTo, "Start");
    EXPECT_TRUE(events().empty());
}

TEST_F(HintsTest, TheWayToTheHintRoomAndBackIsSilentAndSurvivesARestart) {
    loadHints();
    jumpTo("Kitchen");
    // The bar needs items in it, otherwise there would be nothing to make a sound or fly when it
    // is hidden and shown again.
    give({"OilItem", "KeyItem"});
    // Lets the items finish arriving, so their own sounds are over before the recorder is cleared.
    runFor(0.6);
    sounds().played.clear();
    analytics().clear();

    tap(at("CameraRig/HintButton"));
    EXPECT_EQ(currentRoom(), "HintRoom");
    EXPECT_EQ(hints().ReturnTo, "Kitchen");
    EXPECT_FALSE(at("CameraRig/HintButton").activeSelf());
    EXPECT_FALSE(at("Bar").activeSelf());
    // The flag is raised only for the way in. Left set, it could affect later changes to the bar.
    EXPECT_FALSE(hintButton().GoingToHints);
    EXPECT_EQ(events(), (std::vector<std::string>{"Game:OpenHints"}));
    EXPECT_TRUE(sounds().played.empty()) << "the items leave the bar silently";
    // The save ran after the tap's frame.
    EXPECT_EQ(store().getInt("SaveState:Bar"), 0);
    // Zero is the saved form of an inactive object, which is what keeps the button and the bar
    // hidden after the restart below.
    EXPECT_EQ(store().getInt("SaveState:CameraRig:HintButton"), 0);
    EXPECT_EQ(store().getString("SaveSate-Hints-ReturnTo"), "Kitchen");

    restartGame();
    EXPECT_EQ(currentRoom(), "HintRoom");
    EXPECT_FALSE(at("CameraRig/HintButton").activeSelf());
    EXPECT_FALSE(at("Bar").activeSelf());

    tap(at("CameraRig/Back"));
    EXPECT_EQ(currentRoom(), "Kitchen");
    EXPECT_TRUE(at("CameraRig/HintButton").activeSelf());
    EXPECT_TRUE(at("Bar").activeSelf());
    EXPECT_FALSE(hints().BackFromHints);
    // One more frame gives a late sound or flight the chance to show up.
    step();
    EXPECT_TRUE(sounds().played.empty()) << "the items come back silently";
    EXPECT_FALSE(at("Flying").activeSelf()) << "and without flying in";
}

TEST_F(HintsTest, TheBounceGrowsTheButtonAndBringsItBack) {
    loadHints();
    SceneObject& button = at("CameraRig/HintButton");
    hintButton().Punch();
    float largest = 0;
    for (int frame = 0; frame < 15; ++frame) {
        step();
        // Keeps the largest scale seen on any frame, since the peak may fall between two frames;
        // hence the 0.02 of slack below.
        largest = std::max(largest, button.localScale().x);
    }
    EXPECT_NEAR(largest, HintButton::PunchScale, 0.02);
    EXPECT_NEAR(button.localScale().x, 1, 1e-3);

    // Two coins landing close together: the button still ends at its size.
    hintButton().Punch();
    runFor(0.05);
    // Comes while the first bounce is still under way. A bounce that took the grown size as its
    // resting size would leave the button too large.
    hintButton().Punch();
    runFor(3 * HintButton::PunchTime);
    EXPECT_NEAR(button.localScale().x, 1, 1e-3);
    EXPECT_NEAR(button.localScale().y, 1, 1e-3);
}

// --- the unlock button -----------------------------------------------------------

class UnlockButtonTest : public HintsTest {
public:
    // The coins are given before the room is entered, and the sounds are cleared last, so what is
    // heard later comes from the presses.
    void enterHintRoom(int coins) {
        loadHints();
        giveCoins(coins);
        jumpTo("HintRoom");
        sounds().played.clear();
    }
    std::string look() {
        const Picture& p = at("Rooms/HintRoom/BuyButton").sprite()->picture;
        // An empty name stands for no picture, so a missing sprite picture fails a comparison
        // instead of crashing the test.
        return p ? p->name : "";
    }
    void press() { tap(at("Rooms/HintRoom/BuyButton")); }
};

TEST_F(UnlockButtonTest, WithoutCoinsItStaysDownAndIgnoresPresses) {
    enterHintRoom(0);
    EXPECT_EQ(look(), "down.png");
    press();
    runFor(0.5);
    EXPECT_EQ(look(), "down.png");
    EXPECT_TRUE(sounds().played.empty());
    EXPECT_EQ(hints().CurrentRevealedHints(), 0);
}

struct PressCase {
    const char* name;
    int coins;
    // Coming back up depends on coins left after the purchase: 1 - 1 = 0 keeps it down, 3 - 1 = 2
    // brings it up.
    const char* lookAfter;  // once the pressed look is over
};

class UnlockPress : public UnlockButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(UnlockPress, ShowsThePressedLookForAQuarterSecondAndUnlocksOneHint) {
    const PressCase& c = GetParam();
    enterHintRoom(c.coins);
    EXPECT_EQ(look(), "up.png");
    press();
    EXPECT_EQ(hints().CurrentRevealedHints(), 1);
    EXPECT_EQ(hints().AvailableCoins, c.coins - 1);
    EXPECT_EQ(sounds().names(), (std::vector<std::string>{"buy"}));
    EXPECT_EQ(look(), "down.png");
    // Frame by frame: down for the pressed time (the press frame and the
    // release frame included), then the look that follows, and no flicker.
    // The pressed time counts from the start of the press frame: its time
    // is the first that passes.
    const double pressedAt = engine().time() - 2 * kFrame;
    for (int frame = 0; frame < 30; ++frame) {
        step();
        const double since = engine().time() - pressedAt;
        // The small margin keeps rounding in the summed frame times from putting a frame right at
        // the limit on the wrong side.
        const bool pressed = since < BuyHintBtn::PressedTime - 1e-6;
        // With a pressed time of 0.25 s, frames before 0.25 must be down and those more than two
        // frames later must show the next look. Frames in between are checked only when that look
        // is down too, because then any other picture is a flicker.
        const bool after = since > BuyHintBtn::PressedTime + 2 * kFrame;
        // Coming back up may take a frame either way; staying down may not.
        if (pressed || after || std::string(c.lookAfter) == "down.png") {
            EXPECT_EQ(look(), pressed ? "down.png" : c.lookAfter) << since << " s after the press";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hints, UnlockPress,
                         ::testing::Values(PressCase{"lastCoin", 1, "down.png"},
                                           PressCase{"coinsLeft", 3, "up.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnlockButtonTest, APressWhileThePressedLookShowsIsIgnored) {
    // Three coins are enough for both presses, so only the pressed look can be what stops the
    // second one.
    enterHintRoom(3);
    press();
    press();  // the next two frames
    EXPECT_EQ(hints().CurrentRevealedHints(), 1);
    EXPECT_EQ(sounds().played.size(), 1u);
    // The ignored press must not restart the wait: one pressed time later the button has to accept
    // a press again.
    runFor(BuyHintBtn::PressedTime);
    press();
    EXPECT_EQ(hints().CurrentRevealedHints(), 2);
}

TEST_F(UnlockButtonTest, TheLastHintHidesTheButtonWhichComesBackUpForTheNextStage) {
    // Five coins for three hints leave two over, so the button hides for lack of hints and not for
    // lack of coins. Those two also bring it back up in the next stage.
    enterHintRoom(5);
    for (int i = 0; i < 3; ++i) {
        press();
        // Without this wait the next press would be ignored and fewer than three hints would be
        // revealed.
        runFor(BuyHintBtn::PressedTime);
    }
    step();
    EXPECT_FALSE(at("Rooms/HintRoom/BuyButton").activeSelf());
    EXPECT_EQ(text("Rooms/HintRoom/BuyCaption"), "No More Hints...");

    completeStage("CellarOpen");
    EXPECT_TRUE(at("Rooms/HintRoom/BuyButton").activeSelf());
    EXPECT_EQ(look(), "up.png");
    press();
    // The number after the stage's name starts again at 0, so this is the new stage's first hint
    // and not a continued count.
    EXPECT_EQ(events().back(), "Game:RevealHint:Attic0");
}

}  // namespace
}  // namespace vostrel::hints_test
