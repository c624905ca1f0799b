// The ending and its score board: the opening's timing, the count of coins
// found and spent into a score, the return-to-menu button held back until
// the count ends, and the instant, silent run of a finished game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ending/ending_scene.h"

namespace vostrel {
namespace {

using namespace ending_test;

class ScoreBoardTest : public GameFixture {
public:
    void load(const EndingSetup& setup, int found, int available) {
        store().setInt(HintsSystem::CoinsFoundKey, found);
        store().setInt(HintsSystem::AvailableCoinsKey, available);
        loadGame([setup](Scene& s) { buildEnding(s, setup); });
    }
    void showEnding() { find("Ending")->setActive(true); }
    std::string score() { return find("Board/Score")->textLabel()->text; }
    bool menuEnabled() { return ReturnToMenu::Instance(engine())->selfEnabled; }
    // The slots' pictures as letters: Y yellow, R red, . untouched.
    std::string slots(int count) {
        std::string result;
        for (int i = 0; i < count; ++i) {
            const Picture& p = find("Board/Slot" + std::to_string(i))->sprite()->picture;
            result += !p ? '.' : p->name == "yellow.png" ? 'Y' : 'R';
        }
        return result;
    }
};

TEST_F(ScoreBoardTest, TheEndingOpensThenCountsSevenFoundAndThreeLeftIntoTwentyThree) {
    load({}, 7, 3);
    showEnding();
    std::vector<std::string> texts;
    std::vector<double> times;
    const double shown = engine().time();
    auto watch = [&](double until) {
        while (engine().time() - shown < until) {
            step();
            if (texts.empty() || texts.back() != score()) {
                texts.push_back(score());
                times.push_back(engine().time() - shown);
            }
        }
    };
    watch(3.05);
    EXPECT_FALSE(menuEnabled());
    EXPECT_NEAR(find("Music")->audioSource()->volume, 0, 1e-3);
    EXPECT_NEAR(find("EndMusic")->audioSource()->volume, 1, 1e-3);
    EXPECT_LT(find("Ending")->textLabel()->color.a, 0.2f);  // the caption's fade has just begun
    watch(4.05);
    EXPECT_FLOAT_EQ(find("Ending")->textLabel()->color.a, 1);
    EXPECT_FLOAT_EQ(find("Board")->localPosition().y, -50);
    watch(6.55);
    EXPECT_FLOAT_EQ(find("Board")->localPosition().y, 10);
    watch(7.45);
    EXPECT_EQ(score(), "Score");
    EXPECT_FALSE(find("Insurance")->activeSelf());  // leaving now would animate again next time
    watch(7.55);
    EXPECT_TRUE(find("Insurance")->activeSelf());

    // The back key does nothing while the count runs.
    pressBack();
    EXPECT_EQ(engine().activeSceneName(), "Game");
    watch(10.7);
    EXPECT_FALSE(menuEnabled());
    watch(10.8);
    EXPECT_TRUE(menuEnabled());

    const std::vector<std::string> expected{"Score",       "Score: 5/50",  "Score: 10/50", "Score: 15/50",
                                            "Score: 20/50", "Score: 25/50", "Score: 30/50", "Score: 35/50",
                                            "Score: 32/50", "Score: 29/50", "Score: 26/50", "Score: 23/50"};
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(times.size(), expected.size());
    // The opening starts in the ending's first frame and the count in the
    // frame after the opening's last step: two frames on top of 7.5 s.
    EXPECT_NEAR(times[1], 7.5, 0.04);
    EXPECT_NEAR(times[7] - times[1], 1.5, 0.02);    // seven coins a quarter second apart
    EXPECT_NEAR(times[8] - times[7], 0.75, 0.02);   // then the pause of half a second
    EXPECT_NEAR(times[11] - times[8], 0.75, 0.02);
    EXPECT_EQ(slots(10), "YYYRRRR...");
    std::vector<std::string> expectedSounds(7, "yellow");
    expectedSounds.insert(expectedSounds.end(), 4, "red");
    EXPECT_EQ(sounds().names(), expectedSounds);
}

// The count with the board already finished once: at once and silent.
TEST_F(ScoreBoardTest, CountsOfFoundAndSpentCoins) {
    struct Case {
        const char* name;
        EndingSetup setup;
        int found, available;
        const char* score;
        const char* slots;
    };
    const Case cases[] = {
        {"no coin found", {10, 10, true}, 0, 0, "Score", ".........."},
        {"every coin, none spent", {10, 10, true}, 10, 10, "Score: 50/50", "YYYYYYYYYY"},
        {"every coin spent", {4, 4, true}, 4, 0, "Score: 8/20", "RRRR"},
        {"more available than found", {10, 10, true}, 3, 5, "Score: 15/50", "YYY......."},
        {"other points", {6, 6, true}, 2, 1, "Score: 6/24", "YR...."},
        // A board with fewer slots than coins counts every coin all the same.
        {"five slots for ten coins", {10, 5, true}, 7, 3, "Score: 23/50", "YYYRR"},
        {"no slots at all", {10, 0, true}, 7, 3, "Score: 23/50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        EndingSetup setup = c.setup;
        load(setup, c.found, c.available);
        if (std::string(c.name) == "other points") {
            auto* board = find("Board")->getScript<ScoreBoard>();
            board->_scoreForCoinFound = 4;
            board->_scoreDecreaseForCoinUsed = 2;
        }
        showEnding();
        step(3);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(slots(setup.slots), c.slots);
        EXPECT_TRUE(menuEnabled());
        EXPECT_TRUE(sounds().names().empty());
    }
}

TEST_F(ScoreBoardTest, AFinishedGameShowsItsResultAtOnceAfterARestart) {
    load({}, 7, 3);
    showEnding();
    runFor(11);
    ASSERT_EQ(score(), "Score: 23/50");
    // The scene's state as the saver would bring it back: the ending and the
    // insurance active.
    restart();
    EndingSetup finished;
    finished.finished = true;
    load(finished, 7, 3);
    showEnding();
    step();
    EXPECT_FALSE(menuEnabled());
    step();
    EXPECT_EQ(score(), "Score: 23/50");
    EXPECT_EQ(slots(10), "YYYRRRR...");
    EXPECT_TRUE(menuEnabled());
    EXPECT_FLOAT_EQ(find("Board")->localPosition().y, 10);
    EXPECT_FLOAT_EQ(find("Ending")->textLabel()->color.a, 1);
    EXPECT_FLOAT_EQ(find("Music")->audioSource()->volume, 0);
    EXPECT_FLOAT_EQ(find("EndMusic")->audioSource()->volume, 1);
    EXPECT_TRUE(sounds().names().empty());
}

}  // namespace
}  // namespace vostrel
