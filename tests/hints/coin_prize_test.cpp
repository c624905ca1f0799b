// The coin prize: from the tap that reveals a coin to its landing on the hint
// button, its sparkles, its count, and coins whose flight is cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rooms/navigation_return_to_menu.h"
#include "tests/hints/hints_scene.h"

namespace vostrel::hints_test {
namespace {

// Rise, one loop of the animation, flight.
constexpr double kToLanding = CoinPrize::RiseTime + kCoinLoop + CoinPrize::FlightTime;

// Starts each test in the Kitchen with the hint scene loaded. The empty Menu scene gives the tests
// that leave the game somewhere to go.
class CoinTest : public HintsTest {
public:
    void SetUp() override {
        addScene("Menu", [](Scene&) {});
        loadHints();
        jumpTo("Kitchen");
    }
    // The coins in the air, riding on the rig.
    std::vector<SceneObject*> coins() { return childrenNamed("CoinPrize"); }
    // Looks at the rig's direct children and skips those already marked destroyed, which may still
    // be in the list. The pointers last only as long as the objects, so the tests ask again after
    // stepping.
    std::vector<SceneObject*> childrenNamed(const std::string& name) {
        std::vector<SceneObject*> found;
        for (const auto& child : at("CameraRig").children())
            if (child->name() == name && !child->isDestroyed()) found.push_back(child.get());
        return found;
    }
    // Reads the saved value, not the live one in hints(), so a test can tell a coin that was
    // counted from one that was also stored. The key must match the game's spelling exactly.
    int storedFound() { return store().getInt("SaveSate-Hints-CoinsFound"); }
    int storedAvailable() { return store().getInt("SaveSate-Hints-AvailableCoins"); }
};

TEST_F(CoinTest, ACoinRisesPlaysFliesToTheButtonAndCountsOnLanding) {
    tap(at("Rooms/Kitchen/Drawer"));
    // A tap runs a press frame and a release frame, so going back one frame gives the time at the
    // end of the press.
    const double tappedAt = engine().time() - kFrame;  // the press frame
    EXPECT_EQ(events().back(), "Game:CoinRevealed:Kitchen-Drawer");
    ASSERT_EQ(coins().size(), 1u);
    SceneObject& coin = *coins()[0];
    const Vec3 start = at("Rooms/Kitchen/Drawer").position();
    EXPECT_NEAR(distance(coin.position(), start), 0, 1.0f) << "it appears where it was found";

    runFor(CoinPrize::RiseTime);
    EXPECT_NEAR(coin.position().y, start.y + CoinPrize::RiseHeight, 0.1f);
    EXPECT_NEAR(coin.position().x, start.x, 1e-3);

    // Uncounted until the flight ends.
    runFor(kToLanding - CoinPrize::RiseTime - 0.1);
    // This is 0.1 s before the earliest landing: the coin must still exist, and neither the live
    // count nor the stored one may have moved.
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_EQ(hints().CoinsFound, 0);
    EXPECT_EQ(storedFound(), 0);

    Vec3 lastSeen = coin.position();
    double landedAt = 0;
    // The position is read before each step, so lastSeen keeps the coin's place in the last frame
    // before it vanished. The limit of 30 frames turns a coin that never lands into a failed
    // assertion instead of an endless loop.
    for (int frame = 0; frame < 30 && landedAt == 0; ++frame) {
        if (!coins().empty()) lastSeen = coins()[0]->position();
        step();
        if (hints().CoinsFound == 1) landedAt = engine().time();
    }
    ASSERT_GT(landedAt, 0) << "the coin never landed";
    // A few frames go to starting the tweens and the animation.
    EXPECT_GE(landedAt - tappedAt, kToLanding);
    EXPECT_LE(landedAt - tappedAt, kToLanding + 6 * kFrame);
    EXPECT_NEAR(distance(lastSeen, at("CameraRig/HintButton").position()), 0, 1.0f);
    EXPECT_TRUE(coins().empty()) << "a landed coin goes away";
    EXPECT_EQ(hints().AvailableCoins, 1);
    EXPECT_EQ(storedFound(), 1);
    EXPECT_EQ(storedAvailable(), 1);
    // The bounce is started by the landing and needs one more frame before the scale shows it.
    step();
    EXPECT_GT(at("CameraRig/HintButton").localScale().x, 1.0f) << "the button bounces";

    // Found once for good.
    runFor(1.0);
    // The same drawer must give no second coin. The full flight time is then run, so a count
    // arriving late would show as well.
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_TRUE(coins().empty());
    runFor(kToLanding + 0.5);
    EXPECT_EQ(hints().CoinsFound, 1);
}

TEST_F(CoinTest, SparklesTrailTheCoinTwentyTimesASecond) {
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(kToLanding + 0.2);
    ASSERT_EQ(hints().CoinsFound, 1);
    // This covers the whole flight because sparkles stay on the rig after the coin has gone.
    const size_t sparkles = childrenNamed("Sparkle").size();
    // For example, a flight of 1 s at twenty a second would expect 20, and 17 to 24 would pass;
    // the slack covers the frames spent starting and ending.
    const double expected = kToLanding / CoinPrize::SparkleInterval;
    EXPECT_GE(sparkles, expected - 3);
    EXPECT_LE(sparkles, expected + 4);
    runFor(0.5);
    EXPECT_EQ(childrenNamed("Sparkle").size(), sparkles) << "none after the coin has gone";
}

TEST_F(CoinTest, TwoCoinsInTheAirBothLandAndCount) {
    tap(at("Rooms/Kitchen/Drawer"));
    // The second tap comes well before the first landing, so the flights overlap and the two
    // bounces follow closely. The scale check at the end makes sure they leave the button at its
    // normal size.
    runFor(0.3);
    tap(at("Rooms/Kitchen/Shelf"));
    EXPECT_EQ(coins().size(), 2u);
    runFor(kToLanding + 0.5);
    EXPECT_EQ(hints().CoinsFound, 2);
    EXPECT_EQ(hints().AvailableCoins, 2);
    EXPECT_EQ(storedFound(), 2);
    EXPECT_NEAR(at("CameraRig/HintButton").localScale().x, 1, 1e-3);
}

TEST_F(CoinTest, ACameraGlideCarriesTheCoinWhichStillEndsOnTheButton) {
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(0.2);
    camera().MoveToRoom(&at("Rooms/Hall"));
    Vec3 lastSeen;
    // The time limit counts from the start of the engine, not from the tap, and only keeps a lost
    // coin from looping forever.
    while (hints().CoinsFound == 0 && engine().time() < 5) {
        if (!coins().empty()) lastSeen = coins()[0]->position();
        step();
    }
    ASSERT_EQ(hints().CoinsFound, 1);
    // Movement is off while the camera glides. If the glide had ended first, the test would not
    // have covered a moving button.
    EXPECT_FALSE(camera().IsMovementEnabled()) << "it landed during the glide";
    // Wider than the 1.0 used with a still camera: lastSeen is from before the last step, and the
    // button has moved on with the rig since then.
    EXPECT_NEAR(distance(lastSeen, at("CameraRig/HintButton").position()), 0, 2.0f);
}

// The toggle has marked the coin found for good the moment it showed; a
// flight cut short must not lose it.
struct CutShortCase {
    const char* name;
    double after;  // seconds after the tap
    bool quit;     // the application ends instead of leaving for the menu
};

class CoinCutShort : public CoinTest, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(CoinCutShort, ACoinWhoseFlightIsCutShortStillCounts) {
    const CutShortCase& c = GetParam();
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(c.after);
    // Guards the case itself: a coin that had already landed would make the checks below pass for
    // the wrong reason.
    ASSERT_EQ(hints().CoinsFound, 0);
    if (c.quit) {
        restart();
        // Templates are registered on the engine, and the restart made a new one.
        registerCoinTemplates(engine());
    } else {
        ReturnToMenu::GoToMenu(engine());
        step();
        EXPECT_EQ(engine().activeSceneName(), "Menu");
    }
    // Checked before the game scene is loaded again, so the coin must have been counted and stored
    // while the old scene was going away.
    EXPECT_EQ(storedFound(), 1);
    EXPECT_EQ(storedAvailable(), 1);

    switchTo("Game");
    EXPECT_EQ(hints().CoinsFound, 1);
    EXPECT_EQ(hints().AvailableCoins, 1);
    jumpTo("Kitchen");
    // The drawer was marked as found before the flight was cut short, so tapping it again must not
    // add a second coin.
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(kToLanding + 0.5);
    EXPECT_EQ(hints().CoinsFound, 1) << "shown and counted once";
}

INSTANTIATE_TEST_SUITE_P(Hints, CoinCutShort,
                         ::testing::Values(CutShortCase{"rising", 0.2, false},
                                           CutShortCase{"spinning", CoinPrize::RiseTime + 0.2, false},
                                           CutShortCase{"flying", kToLanding - 0.15, false},
                                           CutShortCase{"quitWhileFlying", kToLanding - 0.15, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A game killed while a coin flies (the phone closes the app, a crash) runs
// no destroyed step: its store holds the coin's mark and not its count. The
// next start counts it, once; a coin that landed is never counted again.
struct KilledCase {
    const char* name;
    double shelfAfter;  // seconds after the drawer's tap when the shelf is tapped; < 0: never
    double killAfter;   // seconds after the drawer's tap
    int found;          // counted at the next start
};

class CoinKilled : public CoinTest, public ::testing::WithParamInterface<KilledCase> {};

TEST_P(CoinKilled, ACoinInTheAirWhenTheGameIsKilledCountsAtTheNextStart) {
    const KilledCase& c = GetParam();
    tap(at("Rooms/Kitchen/Drawer"));
    double passed = 0;
    if (c.shelfAfter >= 0) {
        runFor(c.shelfAfter);
        tap(at("Rooms/Kitchen/Shelf"));
        passed = c.shelfAfter + 2 * kFrame;
    }
    runFor(c.killAfter - passed);
    const int countedBefore = hints().CoinsFound;
    killAndRestart();
    registerCoinTemplates(engine());
    EXPECT_EQ(storedFound(), countedBefore) << "the killed run wrote nothing more";

    switchTo("Game");
    EXPECT_EQ(hints().CoinsFound, c.found);
    EXPECT_EQ(hints().AvailableCoins, c.found);
    EXPECT_EQ(storedFound(), c.found);
    EXPECT_EQ(storedAvailable(), c.found);
    runFor(1.0);
    EXPECT_EQ(hints().CoinsFound, c.found) << "counted once";

    // Shown and counted once for the life of the game, through any number of starts.
    jumpTo("Kitchen");
    tap(at("Rooms/Kitchen/Drawer"));
    tap(at("Rooms/Kitchen/Shelf"));
    runFor(kToLanding + 0.5);
    const int withShelf = c.shelfAfter >= 0 ? c.found : c.found + 1;
    EXPECT_EQ(hints().CoinsFound, withShelf);
    restartGame();
    EXPECT_EQ(hints().CoinsFound, withShelf);
    killAndRestart();
    registerCoinTemplates(engine());
    switchTo("Game");
    EXPECT_EQ(hints().CoinsFound, withShelf);
    EXPECT_EQ(hints().AvailableCoins, withShelf);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, CoinKilled,
    ::testing::Values(KilledCase{"rightAfterTheTap", -1, 0, 1}, KilledCase{"rising", -1, 0.2, 1},
                      KilledCase{"spinning", -1, CoinPrize::RiseTime + 0.2, 1},
                      KilledCase{"flying", -1, kToLanding - 0.15, 1},
                      KilledCase{"afterTheLanding", -1, kToLanding + 0.3, 1},
                      KilledCase{"oneLandedOneFlying", 0.3, kToLanding + 0.1, 2},
                      KilledCase{"bothFlying", 0.3, kToLanding - 0.15, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that goes on normally from such a store counts its own flights as
// they land: the marks of coins still in the air are theirs, not owed.
class CoinBeforeTheHintSystem : public CoinTest {
public:
    void SetUp() override {
        loadHints(false, [](Scene& s) { s.findByPath("HintsManager")->setActive(false); });
        jumpTo("Kitchen");
    }
};

TEST_F(CoinBeforeTheHintSystem, ACoinStillFlyingWhenTheHintSystemStartsCountsOnlyOnLanding) {
    tap(at("Rooms/Kitchen/Drawer"));
    ASSERT_EQ(coins().size(), 1u);
    at("HintsManager").setActive(true);
    step();
    EXPECT_EQ(hints().CoinsFound, 0) << "the coin is still in the air";
    runFor(kToLanding + 0.5);
    EXPECT_EQ(hints().CoinsFound, 1);
    EXPECT_EQ(storedFound(), 1);
}

TEST_F(CoinTest, ALandedCoinIsNotCountedAgainWhenTheSceneGoes) {
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(kToLanding + 0.2);
    ASSERT_EQ(hints().CoinsFound, 1);
    ReturnToMenu::GoToMenu(engine());
    step();
    EXPECT_EQ(storedFound(), 1);
    EXPECT_EQ(storedAvailable(), 1);
}

TEST_F(CoinTest, ACoinSpentWhileAnotherFliesKeepsBothCounts) {
    tap(at("Rooms/Kitchen/Drawer"));
    runFor(kToLanding + 0.2);
    tap(at("Rooms/Kitchen/Shelf"));
    // Spends the first coin while the second has just taken off. Found ends at 2, and available
    // goes 1 - 1 + 1 = 1, the last coin being added when the scene is left in mid-flight.
    hints().RevealHint();
    runFor(0.3);
    ReturnToMenu::GoToMenu(engine());
    step();
    EXPECT_EQ(storedFound(), 2);
    EXPECT_EQ(storedAvailable(), 1);
    EXPECT_EQ(store().getInt("SaveSate-Hints-StageCellar-Count"), 1);
}

// A broken coin template cannot fly the coin in; the tap has marked the
// coin found for good, so it counts at once, and only once.
class BrokenCoinTemplate : public CoinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BrokenCoinTemplate, StillCountsTheCoinAtOnce) {
    const bool copies = GetParam();
    // True yields a bare object without the coin's script, false yields no object at all; neither
    // can fly or report a landing.
    engine().registerTemplate(CoinPrize::TemplateName, [copies](Scene& s, SceneObject* parent) {
        return copies ? &s.createObject("CoinPrize", parent) : nullptr;
    });
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_EQ(hints().CoinsFound, 1);
    EXPECT_EQ(hints().AvailableCoins, 1);
    EXPECT_EQ(storedFound(), 1);
    // Waits out a whole flight before tapping again, to catch a delayed second count as well as a
    // repeated find.
    runFor(kToLanding + 0.5);
    tap(at("Rooms/Kitchen/Drawer"));
    EXPECT_EQ(hints().CoinsFound, 1);
}

INSTANTIATE_TEST_SUITE_P(Hints, BrokenCoinTemplate, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithoutItsScript" : "NotCopied"; });

}  // namespace
}  // namespace vostrel::hints_test
