// The hint system: stages followed through play and restore, the hint room's
// texts, unlocking, the coin counts and their record, the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hints/hints_scene.h"

namespace vostrel::hints_test {
namespace {

// These keys must match the stored record letter for letter. Their prefix is "SaveSate", unlike
// the "SaveState" keys of the scene objects further down; changing it here alone would make the
// preset counts invisible to the system. The stage's Name is part of the key, so renaming a stage
// in the scene changes its key as well.
const std::string kCellarCount = "SaveSate-Hints-StageCellar-Count";
const std::string kAtticCount = "SaveSate-Hints-StageAttic-Count";
const std::string kGardenCount = "SaveSate-Hints-StageGarden-Count";

// --- stages ------------------------------------------------------------------

struct RestoreCase {
    // `counts` holds store keys with their values, `stage` is the zero-based index expected after
    // loading, and `revealed` is the unlocked count of that stage alone.
    const char* name;
    std::vector<std::string> completed;  // condition objects restored as active
    std::vector<std::pair<std::string, int>> counts;
    int stage;
    int revealed;
};

class StageRestore : public HintsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(StageRestore, TheFirstFrameMovesStraightToTheStageReached) {
    const RestoreCase& c = GetParam();
    // The store is filled before loadHints, because the scene takes its saved state from it while
    // loading.
    store().setInt("SaveState", 1);
    // An object's key is its path with colons in place of slashes, and 1 stands for active.
    for (const auto& condition : c.completed) store().setInt("SaveState:Rooms:Kitchen:" + condition, 1);
    for (const auto& [key, count] : c.counts) store().setInt(key, count);
    loadHints();

    // No step is made after loading, so a system that moved on by one stage per frame would fail
    // "threeStagesDone".
    EXPECT_EQ(hints().CurrentStageIndex(), c.stage);
    EXPECT_EQ(hints().CurrentRevealedHints(), c.revealed);
    for (const auto& [key, count] : c.counts) EXPECT_EQ(store().getInt(key), count) << "passed counts stay";
}

// In "threeStagesDone" the conditions 0, 1 and 2 hold, so the index runs on to 3 and the Garden's
// stored 1 is the revealed count; the Cellar's 3 and the Attic's 1 must still be in the store. In
// "gapInConditions" the Cellar passes and the Attic does not, so the index stops at 1 with the
// Attic's 2.
INSTANTIATE_TEST_SUITE_P(
    Hints, StageRestore,
    ::testing::Values(
        RestoreCase{"fresh", {}, {}, 0, 0},
        RestoreCase{"firstStageCount", {}, {{kCellarCount, 2}}, 0, 2},
        RestoreCase{"threeStagesDone", {"CellarOpen", "AtticOpen", "RoofOpen"},
                    {{kCellarCount, 3}, {kAtticCount, 1}, {kGardenCount, 1}}, 3, 1},
        // Only the first stage's condition holds: a later condition restored
        // as met does not make its stage pass before it is current.
        RestoreCase{"gapInConditions", {"CellarOpen", "RoofOpen"}, {{kAtticCount, 2}}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintsTest, AStageWhoseConditionAlreadyHoldsPassesInTheSameFrame) {
    loadHints();
    at("Rooms/Kitchen/AtticOpen").setActive(true);
    step();
    EXPECT_EQ(hints().CurrentStageIndex(), 0) << "the attic is not current yet";

    // One step takes the index from 0 over 1 to 2: the Cellar passes, the Attic's condition has
    // been active since before, and the Roof's is still off.
    completeStage("CellarOpen");
    EXPECT_EQ(hints().CurrentStageIndex(), 2);
    EXPECT_EQ(hints().CurrentStage()->Name, "Roof");
}

TEST_F(HintsTest, APassedStageNeverComesBack) {
    loadHints();
    // Written after the scene has loaded, so the expected 1 also shows that a stage's count is not
    // fixed at load time.
    store().setInt(kAtticCount, 1);
    completeStage("CellarOpen");
    ASSERT_EQ(hints().CurrentStageIndex(), 1);
    EXPECT_EQ(hints().CurrentRevealedHints(), 1) << "the attic's stored count";

    // A step follows each change so that the system sees both the off and the on. An index worked
    // out anew from the conditions would drop to 0 here, and one that moves on at each activation
    // would reach 2.
    at("Rooms/Kitchen/CellarOpen").setActive(false);
    step();
    at("Rooms/Kitchen/CellarOpen").setActive(true);
    step();
    EXPECT_EQ(hints().CurrentStageIndex(), 1);
}

TEST_F(HintsTest, TheConditionIsTheObjectsOwnFlag) {
    loadHints();
    // With its parent off, the condition object is not active in the scene even though its own
    // flag is set. A test of the effective state would leave the index at 0.
    at("Rooms/Kitchen").setActive(false);  // the condition's parent
    at("Rooms/Kitchen/CellarOpen").setActive(true);
    step();
    EXPECT_EQ(hints().CurrentStageIndex(), 1);
}

// --- the hint room's texts -------------------------------------------------------

TEST(HintRoomText, ShowsTheUnlockedHintsInNavyWithTheirLineBreaks) {
    // In these literals "\\n" is two characters, a backslash and an n, as a text from the scene
    // data holds them. The expected texts have a real line break in that place, while tags such as
    // <b> pass through unchanged.
    const std::vector<std::string> hints{"Look under the rug.", "The key is\\nin the drawer.",
                                         "Use <b>the key</b>."};
    const std::pair<int, std::string> cases[] = {
        {0, ""},
        {1, "<color=navy>Hint 1:</color> Look under the rug.\n\n"},
        {2, "<color=navy>Hint 1:</color> Look under the rug.\n\n"
            "<color=navy>Hint 2:</color> The key is\nin the drawer.\n\n"},
        // A stored count beyond the list shows the whole list.
        {7, "<color=navy>Hint 1:</color> Look under the rug.\n\n"
            "<color=navy>Hint 2:</color> The key is\nin the drawer.\n\n"
            "<color=navy>Hint 3:</color> Use <b>the key</b>.\n\n"},
        {-1, ""},
    };
    for (const auto& [revealed, text] : cases) EXPECT_EQ(hintRoomText(hints, revealed), text) << revealed;

    // In "a\\\\nb" two backslashes stand before the n: the first stays, the second forms the line
    // break with it. "end\\n" gives one break of its own plus the two that close each hint, so
    // three in all, and "\\n\\n" gives four. A lone backslash is kept.
    EXPECT_EQ(hintRoomText({"a\\\\nb", "\\", "end\\n", "\\n\\n"}, 4),
              "<color=navy>Hint 1:</color> a\\\nb\n\n"
              "<color=navy>Hint 2:</color> \\\n\n"
              "<color=navy>Hint 3:</color> end\n\n\n"
              "<color=navy>Hint 4:</color> \n\n\n\n")
        << "only a backslash followed by n is a line break";
}

TEST_F(HintsTest, TheTextsFollowCoinsStageAndUnlocksEveryFrame) {
    loadHints();
    EXPECT_EQ(text("Rooms/HintRoom/Hints"), "");
    EXPECT_EQ(text("Rooms/HintRoom/Coins"), "0");
    EXPECT_EQ(text("Rooms/HintRoom/Found"), "Total Coins Found: <color=yellow>0</color>/<color=yellow>12</color>");
    EXPECT_EQ(text("Rooms/HintRoom/BuyCaption"), "Unlock New Hint?");
    EXPECT_TRUE(at("Rooms/HintRoom/BuyButton").activeSelf()) << "shown even without coins";

    // Three coins less one unlock leave 2 available, while the found count stays at 3. The two
    // Attic unlocks further down bring the available coins to 0.
    giveCoins(3);
    hints().RevealHint();
    step();
    EXPECT_EQ(text("Rooms/HintRoom/Hints"), "<color=navy>Hint 1:</color> Look under the rug.\n\n");
    EXPECT_EQ(text("Rooms/HintRoom/Coins"), "2");
    EXPECT_EQ(text("Rooms/HintRoom/Found"), "Total Coins Found: <color=yellow>3</color>/<color=yellow>12</color>");

    completeStage("CellarOpen");
    EXPECT_EQ(text("Rooms/HintRoom/Hints"), "") << "the attic's hints are all still locked";
    // The Attic has two hints, so these calls unlock its whole list. That is what hides the
    // button; being out of coins does not, as the first check with 0 coins shows.
    hints().RevealHint();
    hints().RevealHint();
    step();
    EXPECT_EQ(text("Rooms/HintRoom/Hints"),
              "<color=navy>Hint 1:</color> Climb.\n\n<color=navy>Hint 2:</color> Pull the cord.\n\n");
    EXPECT_EQ(text("Rooms/HintRoom/BuyCaption"), "No More Hints...");
    EXPECT_FALSE(at("Rooms/HintRoom/BuyButton").activeSelf());
    EXPECT_EQ(text("Rooms/HintRoom/Coins"), "0");

    // Something else overwriting a text is put right on the next frame.
    at("Rooms/HintRoom/Coins").textLabel()->text = "99";
    step();
    EXPECT_EQ(text("Rooms/HintRoom/Coins"), "0");
}

TEST_F(HintsTest, AStoredCountBeyondTheStageShowsEveryHintAndNoMore) {
    // The Cellar has three hints, so 5 can only come from a record made for a longer list.
    store().setInt(kCellarCount, 5);
    loadHints();
    giveCoins(1);
    EXPECT_EQ(text("Rooms/HintRoom/BuyCaption"), "No More Hints...");
    EXPECT_FALSE(at("Rooms/HintRoom/BuyButton").activeSelf());
    // Nothing is left to unlock, so the coin must not be spent. The stored 5 is not cut down to 3
    // either: the limit applies when the hints are shown, and the record stays as it was.
    hints().RevealHint();
    EXPECT_EQ(hints().AvailableCoins, 1);
    EXPECT_EQ(store().getInt(kCellarCount), 5);
}

// --- unlocking and the record ----------------------------------------------------

struct UnlockCase {
    // `alreadyRevealed` goes into the store before loading, `coins` are collected afterwards, and
    // `events` lists the analytics events of the presses in order.
    const char* name;
    int coins;
    int alreadyRevealed;
    int presses;
    int coinsAfter;
    int revealedAfter;
    std::vector<std::string> events;
};

class Unlock : public HintsTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, SpendsOneCoinPerHintAndWritesTheRecordAtOnce) {
    const UnlockCase& c = GetParam();
    store().setInt(kCellarCount, c.alreadyRevealed);
    loadHints();
    giveCoins(c.coins);
    // Cleared after the coins are given, so that `events()` holds only what the presses cause.
    analytics().clear();
    for (int i = 0; i < c.presses; ++i) hints().RevealHint();

    // Straight after the calls, before any scene save.
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
    EXPECT_EQ(hints().AvailableCoins, c.coinsAfter);
    EXPECT_EQ(hints().CoinsFound, c.coins) << "spending never lowers the coins found";
    EXPECT_EQ(hints().CurrentRevealedHints(), c.revealedAfter);
    EXPECT_EQ(store().getInt("SaveSate-Hints-AvailableCoins"), c.coinsAfter);
    EXPECT_EQ(store().getInt("SaveSate-Hints-CoinsFound"), c.coins);
    EXPECT_EQ(store().getInt(kCellarCount), c.revealedAfter);
    EXPECT_EQ(events(), c.events);
}

// The number in the event is the zero-based index of the hint, so the third hint reports
// "Cellar2". In "moreCoinsThanHints" four presses meet three hints: 5 - 3 = 2 coins remain and the
// fourth press adds no event. A press that unlocks nothing sends no "Clicked" event either, as
// "noCoin" and "allUnlocked" show.
INSTANTIATE_TEST_SUITE_P(
    Hints, Unlock,
    ::testing::Values(
        UnlockCase{"noCoin", 0, 0, 1, 0, 0, {}},
        UnlockCase{"oneCoin", 1, 0, 1, 0, 1, {"Game:BuyHint:Clicked", "Game:RevealHint:Cellar0"}},
        UnlockCase{"oneCoinTwoPresses", 1, 0, 2, 0, 1, {"Game:BuyHint:Clicked", "Game:RevealHint:Cellar0"}},
        UnlockCase{"thirdHint", 5, 2, 1, 4, 3, {"Game:BuyHint:Clicked", "Game:RevealHint:Cellar2"}},
        UnlockCase{"moreCoinsThanHints", 5, 0, 4, 2, 3,
                   {"Game:BuyHint:Clicked", "Game:RevealHint:Cellar0", "Game:BuyHint:Clicked",
                    "Game:RevealHint:Cellar1", "Game:BuyHint:Clicked", "Game:RevealHint:Cellar2"}},
        UnlockCase{"allUnlocked", 2, 3, 1, 2, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintsTest, ACoinIsCountedAndWrittenAtOnce) {
    loadHints();
    // Called directly instead of through giveCoins, which makes a step: the record has to be in
    // the store before the next frame.
    hints().CoinCollected();
    EXPECT_EQ(store().getInt("SaveSate-Hints-AvailableCoins"), 1);
    EXPECT_EQ(store().getInt("SaveSate-Hints-CoinsFound"), 1);
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
}

TEST_F(HintsTest, TheRecordSurvivesARestartAndGoesWithAReset) {
    loadHints();
    giveCoins(2);
    hints().RevealHint();
    completeStage("CellarOpen");
    hints().ReturnTo = "Kitchen";
    // The coins were written by their own calls, but `ReturnTo` is only assigned here, so it needs
    // a save before the restart. The step follows the request and comes before the engine is
    // replaced.
    StateSaver::ForceSave(engine());
    step();
    restartGame();
    EXPECT_EQ(hints().AvailableCoins, 1);
    EXPECT_EQ(hints().CoinsFound, 2);
    // The index comes back from the condition object's saved flag, as in the StageRestore cases.
    EXPECT_EQ(hints().CurrentStageIndex(), 1);
    EXPECT_EQ(store().getInt(kCellarCount), 1) << "the passed stage's count stays";
    EXPECT_EQ(hints().ReturnTo, "Kitchen");

    StateSaver::Reset(engine());
    restartGame();
    EXPECT_EQ(hints().AvailableCoins, 0);
    EXPECT_EQ(hints().CoinsFound, 0);
    EXPECT_EQ(hints().CurrentRevealedHints(), 0);
    // The scene sets `ReturnTo` to "Hall", but with an empty record the value read back is
    // "Start", even though this scene has no such room.
    EXPECT_EQ(hints().ReturnTo, "Start");
}

// The content is expected never to complete the last stage; when it does,
// the hint room stays on the last stage and nothing reads or writes past it.
TEST_F(HintsTest, PastTheLastStageTheLastStagesHintsStayWithNoMoreToUnlock) {
    loadHints();
    giveCoins(3);
    for (const char* condition : {"CellarOpen", "AtticOpen", "RoofOpen"}) completeStage(condition);
    hints().RevealHint();
    step();
    completeStage("GardenOpen");

    // Past the end the current stage is a null pointer, so a caller has to test it before reading
    // a name, as the test above does not need to.
    EXPECT_EQ(hints().CurrentStage(), nullptr);
    EXPECT_EQ(text("Rooms/HintRoom/Hints"), "<color=navy>Hint 1:</color> Water the flower.\n\n");
    EXPECT_EQ(text("Rooms/HintRoom/BuyCaption"), "No More Hints...");
    EXPECT_FALSE(at("Rooms/HintRoom/BuyButton").activeSelf());

    analytics().clear();
    writes().clearWrites();
    // Both ways to reveal, a new coin and a forced save are tried together, so that each could
    // write a stage count if it were going to. Only the coin has an effect: 3 given, 1 spent and 1
    // found make 3.
    hints().RevealHint();
    hints().PerformReveal();
    hints().CoinCollected();
    StateSaver::ForceSave(engine());
    step();
    EXPECT_EQ(hints().AvailableCoins, 3);
    EXPECT_EQ(hints().CurrentRevealedHints(), 1);
    EXPECT_EQ(store().getInt(kGardenCount), 1);
    EXPECT_TRUE(events().empty());
    for (const std::string& key : writes().written)
        EXPECT_EQ(key.find("SaveSate-Hints-Stage"), std::string::npos) << key;

    // And after a restart the same.
    restartGame();
    // After the restart all four saved conditions hold, so the index runs past the end again while
    // loading and the last stage's texts must still be there.
    EXPECT_EQ(hints().CurrentStage(), nullptr);
    EXPECT_EQ(text("Rooms/HintRoom/Hints"), "<color=navy>Hint 1:</color> Water the flower.\n\n");
}

// --- the way back ----------------------------------------------------------------

struct ReturnCase {
    // `returnTo` is the room asked for and `lands` the room reached; `reported` says whether the
    // missing room must be reported.
    const char* name;
    bool withStart;
    const char* returnTo;
    const char* lands;
    bool reported;
};

class ReturnFromHints : public HintsTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnFromHints, NeverLeavesThePlayerInTheHintRoom) {
    const ReturnCase& c = GetParam();
    loadHints(c.withStart);
    jumpTo("HintRoom");
    // jumpTo moves the camera without a click on the hint button, so the test hides the button and
    // the bar itself. Otherwise the checks that Return shows them again would pass without it
    // doing anything.
    at("CameraRig/HintButton").setActive(false);
    at("Bar").setActive(false);
    hints().ReturnTo = c.returnTo;
    // Both records are emptied after the jump, so that only faults raised by Return are counted.
    analytics().clear();
    errors.clear();

    hints().Return();
    step();
    EXPECT_EQ(currentRoom(), c.lands);
    EXPECT_TRUE(at("CameraRig/HintButton").activeSelf());
    EXPECT_TRUE(at("Bar").activeSelf());
    const auto reports = analytics().names(AnalyticsCall::Error);
    if (c.reported) {
        // ASSERT, because the next line reads the first entry. The report must quote the room that
        // was asked for, not the one used in its place.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\"" + std::string(c.returnTo) + "\""), std::string::npos) << reports[0];
        EXPECT_EQ(errors.size(), 1u);
    } else {
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(errors.empty());
    }
}

// The room asked for comes first, then "Start", then the Kitchen. With "noStartAtAll" the first
// two are the same missing room, and there must still be one report, not two.
INSTANTIATE_TEST_SUITE_P(
    Hints, ReturnFromHints,
    ::testing::Values(ReturnCase{"toTheRoomLeft", false, "Hall", "Hall", false},
                      ReturnCase{"toStart", true, "Start", "Start", false},
                      ReturnCase{"missingRoomFallsBackToStart", true, "Cellar", "Start", true},
                      ReturnCase{"missingRoomAndNoStart", false, "Cellar", "Kitchen", true},
                      ReturnCase{"noStartAtAll", false, "Start", "Kitchen", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintsTest, ReturnWhileTheCameraIsLockedStillBringsBackTheButtonAndTheBar) {
    loadHints();
    jumpTo("HintRoom");
    at("CameraRig/HintButton").setActive(false);
    at("Bar").setActive(false);
    camera().DisableMovement(true);
    hints().ReturnTo = "Kitchen";
    // No step follows before the checks, so Return itself must have switched the button and the
    // bar on. The locked camera stays in the hint room, and hiding them until a later arrival
    // would leave the player without both.
    hints().Return();
    EXPECT_EQ(currentRoom(), "HintRoom");
    EXPECT_TRUE(at("CameraRig/HintButton").activeSelf());
    EXPECT_TRUE(at("Bar").activeSelf());
    EXPECT_FALSE(hints().BackFromHints);
}

}  // namespace
}  // namespace vostrel::hints_test
