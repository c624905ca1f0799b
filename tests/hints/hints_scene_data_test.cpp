// The hint kinds as scene data names them, and what `check` holds against a
// game scene's hint system and the coin's template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "hints/coin_prize.h"
#include "hints/hints_system.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A hint room with `stages` (the setting, "" for none), and the rooms
// "Start" and "Kitchen", whose object "done" completes the stage.
std::string game(const std::string& stages = R"("hintStages":[{"Name":"Cellar","Hints":["Look\\nup.","<color=red>Down</color>"],"CompleteConditions":{"Object":"done","IsActive":true}}],)") {
    // The value of `stages` is pasted right in front of "hintsTxt", so a non-empty argument must
    // end with its own comma, while "" leaves the setting out and the JSON still parses. The order
    // of the top-level objects matters too: Rooms is 0, HintButton 1 and HintsManager 2, which is
    // where the fault cases get "/objects/2/scripts/0" from.
    return R"({"objects":[
  {"name":"Rooms","children":[
    {"name":"Start"},
    {"name":"Kitchen","children":[{"name":"Done","id":"done","active":false}]},
    {"name":"HintRoom","id":"hint-room","children":[
      {"name":"Texts","id":"texts","parts":{"text":{}}},
      {"name":"Buy","id":"buy","parts":{"sprite":{},"clickArea":{"size":[4,4]}},
       "scripts":[{"kind":"BuyHintBtn","settings":{"upSprite":"pictures/a.png","downSprite":"pictures/a.png"}}]}]}]},
  {"name":"HintButton","parts":{"sprite":{},"clickArea":{"size":[4,4]}},
   "scripts":[{"kind":"HintButton","settings":{"hintsRoom":"hint-room"}}]},
  {"name":"HintsManager","scripts":[{"kind":"HintsSystem","settings":{)" +
           stages + R"(
    "hintsTxt":"texts","availableCoinsTxt":"texts","foundCoinsTxt":"texts","buyHintTxt":"texts",
    "buyHintBtn":"buy","totalCoinsInGame":7}}]}]})";
}
// The fault cases cut exact pieces out of this text, line breaks and indentation included, so
// reformatting the scene above means changing their search strings as well.
const std::string kGame = game();

// The animator and the prize sit on one object, and "framesAnimator" points back at it through the
// id "coin". The animator starts switched off and has a frame and a rate above zero; several cases
// below take away just one of these.
const std::string kCoin = R"({"objects":[{"name":"CoinPrize","id":"coin","parts":{"sprite":{}},"scripts":[
  {"kind":"FramesAnimator","enabled":false,"settings":{"framesAnimation":{"FPS":8,"frames":["pictures/a.png"]},"oneTime":true}},
  {"kind":"CoinPrize","settings":{"framesAnimator":"coin","sparkle":"Sparkle"}}]}]})";

const std::string kSparkle = R"({"objects":[{"name":"Sparkle","parts":{"sprite":{}}}]})";

// Changes the first occurrence only. A search string that is not found would leave the good scene
// as it was and the case would test nothing, so the miss is recorded as a failure that shows the
// string.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class HintsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs of the suite side by side apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("vostrel-hints-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an aborted run would count as content: an old resources/CoinPrize.json,
        // for instance, would hide the missing template in "noCoinTemplate".
        std::filesystem::remove_all(dir_);
        registerGameScripts(registry_);
        write("game.json", R"({"firstScene":"Game"})");
        // The length is given because the literal holds zero bytes, and a plain C string would end
        // at the first one. The 24 bytes are the 8 of the PNG signature, 4 of chunk length, 4 of
        // "IHDR" and 4 each for a width and a height of 4.
        write("pictures/a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\4\0\0\0\4", 24));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Also makes `dir_` itself on the first call, since SetUp only removes it.
        std::filesystem::create_directories((dir_ / name).parent_path());
        // Binary mode keeps the picture's bytes as they are. The stream is a temporary, so the
        // file is closed at the end of the statement and complete before `check` reads it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // An empty `coin` or `sparkle` means that the template file is not written at all, which is
    // how a case leaves a template out. The scene is written in each case.
    std::vector<std::string> checkWith(const std::string& game, const std::string& coin,
                                       const std::string& sparkle = kSparkle) {
        write("scenes/Game.json", game);
        if (!coin.empty()) write("resources/CoinPrize.json", coin);
        if (!sparkle.empty()) write("resources/Sparkle.json", sparkle);
        return check(dir_, registry_);
    }

    std::filesystem::path dir_;
    ScriptRegistry registry_;
};

// The baseline for the cases below: as the unchanged texts give no fault, what a case reports
// comes from its one change.
TEST_F(HintsContentTest, AGoodHintRoomAndCoinHaveNoFaults) {
    EXPECT_THAT(checkWith(kGame, kCoin), IsEmpty());
}

// One broken content folder. The three texts go to `checkWith` as they are, and `name` becomes the
// end of the test's name, so it may hold only letters, digits and underscores.
struct FaultCase {
    const char* name;
    std::string game;
    std::string coin;
    std::string sparkle;
    std::vector<const char*> says;  // what the one fault holds
};

class HintsContentFault : public HintsContentTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HintsContentFault, IsReportedByCheck) {
    const FaultCase& c = GetParam();
    std::vector<::testing::Matcher<std::string>> parts;
    for (const char* s : c.says) parts.push_back(HasSubstr(s));
    // ElementsAre with a single matcher asks for exactly one fault, and that one message must hold
    // all the substrings. A change that sets off a second, follow-up fault therefore fails the
    // case too.
    EXPECT_THAT(checkWith(c.game, c.coin, c.sparkle), ElementsAre(::testing::AllOfArray(parts)));
}

// A setting left out and a setting given empty are separate cases where both can occur: "noStages"
// passes an empty list and "noStagesGiven" no key, and both must end in the same message. Likewise
// a condition object may be absent or null. A template missing altogether is reported at the place
// that needs it, so the lost sparkle shows up under resources/CoinPrize.json and the lost coin
// under the scene's HintsManager.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintsContentFault,
    ::testing::Values(
        FaultCase{"noStages", game(R"("hintStages":[],)"), kCoin, kSparkle,
                  {"scenes/Game.json", "/objects/2/scripts/0/settings/hintStages", "HintsManager",
                   "at least one hint stage"}},
        FaultCase{"noStagesGiven", game(""), kCoin, kSparkle, {"hintStages", "at least one hint stage"}},
        FaultCase{"stageWithoutItsObject", replaced(kGame, R"("Object":"done",)", ""), kCoin, kSparkle,
                  {"hintStages", "stage 0 (\"Cellar\") has no condition object"}},
        FaultCase{"stageWithANullObject", replaced(kGame, R"("Object":"done")", R"("Object":null)"), kCoin,
                  kSparkle, {"hintStages", "no condition object"}},
        FaultCase{"noStartRoom", replaced(kGame, R"({"name":"Start"},)", ""), kCoin, kSparkle,
                  {"scenes/Game.json", "HintsManager", "no room named \"Start\""}},
        FaultCase{"hintButtonWithoutClickArea",
                  replaced(kGame, R"({"name":"HintButton","parts":{"sprite":{},"clickArea":{"size":[4,4]}},)",
                           R"({"name":"HintButton","parts":{"sprite":{}},)"),
                  kCoin, kSparkle, {"scenes/Game.json", "HintButton", "needs a sprite and a click area"}},
        FaultCase{"unlockButtonWithoutSprite",
                  replaced(kGame, R"({"name":"Buy","id":"buy","parts":{"sprite":{},)", R"({"name":"Buy","id":"buy","parts":{)"),
                  kCoin, kSparkle, {"scenes/Game.json", "Buy", "needs a sprite and a click area"}},
        FaultCase{"unlockButtonWithoutItsScript",
                  replaced(kGame, R"(,
       "scripts":[{"kind":"BuyHintBtn","settings":{"upSprite":"pictures/a.png","downSprite":"pictures/a.png"}}])", ""),
                  kCoin, kSparkle,
                  {"scenes/Game.json", "/objects/2/scripts/0/settings/buyHintBtn", "HintsManager",
                   "the unlock button \"Buy\" carries no BuyHintBtn"}},
        FaultCase{"noCoinTemplate", kGame, "", kSparkle,
                  {"scenes/Game.json", "HintsManager", "no template \"CoinPrize\""}},
        FaultCase{"coinWithoutAnimator", kGame, replaced(kCoin, R"("framesAnimator":"coin",)", ""), kSparkle, {"resources/CoinPrize.json", "framesAnimator", "needs its animator"}},
        FaultCase{"coinWithoutSparkle", kGame, replaced(kCoin, R"(,"sparkle":"Sparkle")", ""), kSparkle,
                  {"resources/CoinPrize.json", "sparkle", "template of its sparkles"}},
        FaultCase{"sparkleTemplateMissing", kGame, kCoin, "",
                  {"resources/CoinPrize.json", "sparkle", "no template \"Sparkle\""}},
        FaultCase{"coinThatNeverLands", kGame, replaced(kCoin, R"("frames":["pictures/a.png"])", R"("frames":[])"),
                  kSparkle, {"resources/CoinPrize.json", "framesAnimator", "never land"}},
        FaultCase{"coinAnimatorSwitchedOn", kGame, replaced(kCoin, R"("enabled":false,)", ""), kSparkle,
                  {"resources/CoinPrize.json", "framesAnimator", "must start switched off"}},
        FaultCase{"coinAtARateOfNothing", kGame, replaced(kCoin, R"("FPS":8)", R"("FPS":0)"), kSparkle,
                  {"framesAnimator", "never land"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vostrel
