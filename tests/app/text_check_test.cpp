// `check` of the island's texts: every text id in every language, and every
// text in the box it is drawn in, measured with the game's font at the
// design screen. The island passes in English and Czech; a copy with one
// Czech text missing and others too long, or with a character the font
// cannot draw, is refused with each fault named.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

std::pair<int, std::string> runCheck(const fs::path& content) {
    std::vector<std::string> args = {"vostrel", "check", "--content", content.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream captured;
    auto* oldOut = std::cout.rdbuf(captured.rdbuf());
    auto* oldErr = std::cerr.rdbuf(captured.rdbuf());
    const int code = runVostrel(int(args.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, captured.str()};
}

class TextCheck : public ::testing::Test {
protected:
    void SetUp() override {
        copy_ = fs::temp_directory_path() /
                ("vostrel-text-check-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(copy_);
        fs::copy(fs::path(VOSTREL_SOURCE_DIR) / "content", copy_, fs::copy_options::recursive);
        std::ifstream in(copy_ / "texts/cs.json");
        czech_ = json::parse(in);
    }
    void TearDown() override { fs::remove_all(copy_); }
    void writeCzech() { std::ofstream(copy_ / "texts/cs.json") << czech_.dump(1); }

    fs::path copy_;
    json czech_;
};

TEST_F(TextCheck, TheIslandPassesInEveryLanguage) {
    const auto [code, out] = runCheck(fs::path(VOSTREL_SOURCE_DIR) / "content");
    EXPECT_EQ(code, 0) << out;
    // Both tables, with the same ids.
    std::ifstream en(fs::path(VOSTREL_SOURCE_DIR) / "content/texts/en.json");
    const json english = json::parse(en);
    ASSERT_FALSE(english["texts"].empty());
    for (const auto& [id, text] : english["texts"].items()) EXPECT_TRUE(czech_["texts"].contains(id)) << id;
    EXPECT_EQ(czech_["name"], "Čeština");
}

TEST_F(TextCheck, AMissingTextAndTooLongOnesAreNamedWithFileObjectSettingAndLanguage) {
    czech_["texts"].erase("menu.exit");
    // A label's own text, a text a kind writes into its label, and one of
    // the game's own dialogs.
    czech_["texts"]["menu.newGame"] = "Začít úplně novou hru od samého začátku";
    czech_["texts"]["hints.noMore"] = "Žádné další nápovědy už v deníku nejsou...";
    czech_["texts"]["dialog.consent.accept"] = "Souhlasím se vším, co je výše";
    writeCzech();
    const auto [code, out] = runCheck(copy_);
    EXPECT_EQ(code, 1) << out;
    const std::string shown = (copy_ / "scenes/Menu.json").string();
    EXPECT_THAT(out, HasSubstr("scenes/Menu.json:"));
    EXPECT_THAT(out, HasSubstr("object Ui/Buttons/ExitBtn: setting text.text: text id \"menu.exit\" missing in "
                               "language cs (texts/cs.json)"));
    EXPECT_THAT(out, HasSubstr("object Ui/Buttons/StartBtn: setting text.text: in language cs the text does not fit "
                               "its box"));
    EXPECT_THAT(out, HasSubstr("object Rooms/Hints/Logbook: setting buyHintTxt: in language cs the text does not "
                               "fit its box"));
    EXPECT_THAT(out, HasSubstr("texts/cs.json:"));
    EXPECT_THAT(out, HasSubstr(": error: /texts/dialog.consent.accept: the game's own text \"dialog.consent.accept\" "
                               "(the consent dialog's button): in language cs the text does not fit its box"));
    // English is as it was.
    EXPECT_THAT(out, Not(HasSubstr("in language en")));
    EXPECT_THAT(out, HasSubstr("4 faults"));
}

TEST_F(TextCheck, ACharacterTheFontCannotDrawIsNamed) {
    czech_["texts"]["menu.exit"] = "Konec \u2603\U0001F6AA";
    writeCzech();
    const auto [code, out] = runCheck(copy_);
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr("object Ui/Buttons/ExitBtn: setting text.text: in language cs the font has no glyph "
                               "for \"\U0001F6AA\""));
}

TEST_F(TextCheck, ATextOnlyAnotherLanguageHasAndABrokenTableAreFaults) {
    czech_["texts"]["menu.gone"] = "Pryč";
    writeCzech();
    auto [code, out] = runCheck(copy_);
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr("texts/cs.json:"));
    EXPECT_THAT(out, HasSubstr("setting menu.gone: text id \"menu.gone\" is not in the default language"));

    czech_["texts"].erase("menu.gone");
    czech_["texts"]["menu.exit"] = 3;
    writeCzech();
    std::tie(code, out) = runCheck(copy_);
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr("setting menu.exit: expected a string"));
}

}  // namespace
}  // namespace vostrel
