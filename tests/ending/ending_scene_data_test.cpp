// The ending's kinds as the scene data names them, and the faults `check`
// reports for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/game_scripts.h"
#include "ending/end_game_share.h"
#include "ending/score_board.h"
#include "ending/share_buttons.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds scenes from JSON text and checks the list of faults that comes back, an empty list
// meaning the scene is accepted. SetUp must first provide the content files and the script kinds,
// because the scene texts refer to both by name. Each faulty scene is complete except for one
// thing, and ElementsAre with a single matcher demands exactly one fault, so a second, unexpected
// message fails the test too. The last test builds a valid scene and reads the settings back from
// the scripts.
class EndingSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // Four bytes are enough for the sound, as the complete board below builds without a fault.
        makeContentFolder("vostrel-ending-data-", {{"pictures/coin.png", png()}, {"sounds/coin.wav", "RIFF"}});
        registerGameScripts(registry_);
    }
    static std::string png() {
        // The explicit length keeps the zero bytes; built from the pointer alone, the string would
        // stop at the first of them.
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // In a PNG the width and height follow the IHDR tag as big-endian 32-bit numbers, so this
        // describes a 4 by 4 picture. That makes 16 + 2 * 4 = 24 bytes, with no pixel data behind
        // them.
        for (int i = 0; i < 2; ++i) s += std::string("\0\0\0\x04", 4);
        return s;
    }
    // A game scene with a hint system hiding `total` coins and a score board
    // with `slots` coin slots.
    std::vector<std::string> buildBoard(int total, int slots) {
        // ids becomes the board's list of references and objects the slots themselves; both count
        // from 0 and must use the same names, or the references would not resolve.
        std::string ids, objects;
        for (int i = 0; i < slots; ++i) {
            // The comma goes before each id but the first: two slots give "slot0","slot1", and no
            // slots give an empty list.
            ids += std::string(i ? "," : "") + "\"slot" + std::to_string(i) + "\"";
            // Here each object has a leading comma, because the slots follow the Score object in
            // the same array.
            objects += R"(,{"name":"Slot","id":"slot)" + std::to_string(i) + R"(","parts":{"sprite":{}}})";
        }
        // Everything the hint system and the board refer to is present, down to the label and the
        // buy button, so the number of slots against the number of coins is the one thing left to
        // complain about.
        const std::string text = R"({"objects":[
          {"name":"Rooms","children":[{"name":"Start","scripts":[{"kind":"Room"}]}]},
          {"name":"Never","id":"never","active":false},
          {"name":"Label","id":"label","parts":{"text":{}}},{"name":"Buy","id":"buy","parts":{"sprite":{},"clickArea":{"size":[4,4]}},"scripts":[{"kind":"BuyHintBtn"}]},
          {"name":"Hints","scripts":[{"kind":"HintsSystem","settings":{"totalCoinsInGame":)" +
                                 std::to_string(total) + R"(,
             "hintsTxt":"label","availableCoinsTxt":"label","foundCoinsTxt":"label","buyHintTxt":"label","buyHintBtn":"buy",
             "hintStages":[{"Name":"Only","Hints":["Look."],"CompleteConditions":{"Object":"never","IsActive":true}}]}}]},
          {"name":"Insurance","id":"insurance","active":false},
          {"name":"Board","id":"board","children":[{"name":"Score","id":"score","parts":{"text":{}}})" +
                                 objects + R"(],
           "scripts":[{"kind":"ScoreBoard","settings":{"coins":[)" + ids + R"(],
             "CoinYellow":"pictures/coin.png","CoinRed":"pictures/coin.png",
             "yellowCoinSound":"sounds/coin.wav","redCoinSound":"sounds/coin.wav",
             "scoreTxt":"score","_scoreBoardFinishInsurance":"insurance"}}]},
          {"name":"Ending","parts":{"text":{}},"scripts":[{"kind":"End","settings":{
             "scoreBoard":"board","_scoreBoardFinishInsurance":"insurance"}}]}]})";
        // The scene lives only for this call; just the list of faults is handed back.
        Scene scene(engine_, "Game");
        return buildText(text, scene, "scenes/Game.json");
    }
};

// Spare slots are accepted, missing ones are not: 4 slots for 3 coins pass, 2 slots for 3 coins
// give one fault naming both numbers. At run time a short board still counts every coin but has no
// slot to show the rest in, so this check is what brings the shortage to light.
TEST_F(EndingSceneDataTest, AScoreBoardNeedsASlotForEveryCoinOfTheGame) {
    EXPECT_THAT(buildBoard(3, 3), IsEmpty());
    EXPECT_THAT(buildBoard(3, 4), IsEmpty());
    EXPECT_THAT(buildBoard(3, 2), ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr("Board"),
                                                    HasSubstr("coins"), HasSubstr("2 coin slots"),
                                                    HasSubstr("3 coins"))));
}

// The Ending object has no text part, which the End script needs for its caption. There is no hint
// system in this scene, and the board without any slots draws no fault, since there is no number
// of coins to compare with.
TEST_F(EndingSceneDataTest, TheEndingNeedsItsCaption) {
    const char* text = R"({"objects":[{"name":"Insurance","id":"insurance"},
        {"name":"Board","id":"board","scripts":[{"kind":"ScoreBoard","settings":{
          "CoinYellow":"pictures/coin.png","CoinRed":"pictures/coin.png","scoreTxt":"board-text",
          "_scoreBoardFinishInsurance":"insurance"}}],
         "children":[{"name":"Text","id":"board-text","parts":{"text":{}}}]},
        {"name":"Ending","scripts":[{"kind":"End","settings":{"scoreBoard":"board","_scoreBoardFinishInsurance":"insurance"}}]}]})";
    Scene scene(engine_, "Game");
    EXPECT_THAT(buildText(text, scene, "scenes/Game.json"),
                ElementsAre(AllOf(HasSubstr("Ending"), HasSubstr("text label"))));
}

// Both references resolve to existing objects, so neither is faulty by itself. The fault comes
// from comparing the two scripts: the board names "insurance", the ending "other".
TEST_F(EndingSceneDataTest, TheEndingAndTheBoardReadOneInsurance) {
    const char* text = R"({"objects":[{"name":"Insurance","id":"insurance"},{"name":"Other","id":"other"},
        {"name":"Board","id":"board","scripts":[{"kind":"ScoreBoard","settings":{
          "CoinYellow":"pictures/coin.png","CoinRed":"pictures/coin.png","scoreTxt":"board-text",
          "_scoreBoardFinishInsurance":"insurance"}}],
         "children":[{"name":"Text","id":"board-text","parts":{"text":{}}}]},
        {"name":"Ending","parts":{"text":{}},
         "scripts":[{"kind":"End","settings":{"scoreBoard":"board","_scoreBoardFinishInsurance":"other"}}]}]})";
    Scene scene(engine_, "Game");
    EXPECT_THAT(buildText(text, scene, "scenes/Game.json"),
                ElementsAre(AllOf(HasSubstr("Ending"), HasSubstr("_scoreBoardFinishInsurance"),
                                  HasSubstr("same object as the score board's"))));
}

TEST_F(EndingSceneDataTest, EveryShareButtonNeedsAClickArea) {
    // The EndGameShare button is placed inside a room; outside one it would also break the rule
    // that the counter must stand in a room, and the single expected fault would become two.
    const char* const buttons[] = {
        R"({"name":"Button","scripts":[{"kind":"ShareBtn","settings":{"SpriteToShare":"pictures/coin.png"}}]})",
        R"({"name":"Button","scripts":[{"kind":"ShareScoreButton"}]})",
        R"({"name":"Attic","scripts":[{"kind":"Room"}],"children":[{"name":"Button",
             "scripts":[{"kind":"EndGameShare","settings":{"SpriteToShare":"pictures/coin.png"}}]}]})"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        // A fresh scene for each button, so that no object of the previous round is left to add to
        // the faults.
        Scene scene(engine_, "Game");
        EXPECT_THAT(buildText(std::string(R"({"objects":[)") + button + "]}", scene, "scenes/Game.json"),
                    ElementsAre(AllOf(HasSubstr("Button"), HasSubstr("needs a click area"))));
    }
}

// The counter in the Attic is the accepted counterpart of Loose, and both have a click area, so
// Loose's place outside any room is the single fault. The counter needs a room because it polls
// only while the camera is there.
TEST_F(EndingSceneDataTest, TheShareCounterMustStandInARoom) {
    const char* text = R"({"objects":[{"name":"Rooms","children":[
        {"name":"Attic","scripts":[{"kind":"Room"}],"children":[
          {"name":"Counter","parts":{"clickArea":{}},
           "scripts":[{"kind":"EndGameShare","settings":{"SpriteToShare":"pictures/coin.png"}}]}]}]},
        {"name":"Loose","parts":{"clickArea":{}},"scripts":[{"kind":"EndGameShare","settings":{"SpriteToShare":"pictures/coin.png"}}]}]})";
    Scene scene(engine_, "Game");
    EXPECT_THAT(buildText(text, scene, "scenes/Game.json"),
                ElementsAre(AllOf(HasSubstr("Loose"), HasSubstr("must stand in a room"))));
}

TEST_F(EndingSceneDataTest, TheShareButtonsReadTheirSettings) {
    const char* text = R"({"objects":[
        {"name":"Hand","id":"hand"},{"name":"Hook","id":"hook"},{"name":"Cover","id":"cover"},{"name":"Logo","id":"logo"},
        {"name":"Share","parts":{"clickArea":{}},"scripts":[{"kind":"ShareBtn","settings":{"SpriteToShare":"pictures/coin.png"}}]},
        {"name":"Score","parts":{"clickArea":{}},"scripts":[{"kind":"ShareScoreButton","settings":{"ScreenshotName":"score.png",
          "_lakeLadyHandToHide":"hand","_HookToHide":"hook","_HoleCoverToShow":"cover","_LogoToShow":"logo"}}]},
        {"name":"Consts","scripts":[{"kind":"Consts"}]}]})";
    Scene scene(engine_, "Game");
    // Must stop the test on a fault, because the lines below dereference the scripts without a
    // check.
    ASSERT_THAT(buildText(text, scene, "scenes/Game.json"), IsEmpty());
    const auto& share = *scene.findByPath("Share")->getScript<ShareBtn>();
    EXPECT_EQ(share.SpriteToShare->name, "pictures/coin.png");
    // Share leaves ScreenshotName out and so shows the default, while Score sets its own name.
    EXPECT_EQ(share.ScreenshotName, "screenshot.png");
    const auto& score = *scene.findByPath("Score")->getScript<ShareScoreButton>();
    EXPECT_EQ(score.ScreenshotName, "score.png");
    EXPECT_EQ(score._LogoToShow, scene.findByPath("Logo"));
    EXPECT_EQ(score._lakeLadyHandToHide, scene.findByPath("Hand"));
}

}  // namespace
}  // namespace vostrel
