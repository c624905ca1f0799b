// The string tables: how a text or an id is shown, the fallbacks, the
// language to start in, and labels that switch live with the language.
#include "platform/texts.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/parts.h"

namespace vostrel {
namespace {

// Checks how a string given by the code becomes shown text, how a language is chosen and changed,
// and how labels follow it. The first three tests share a small pair of tables in which Czech
// lacks one key that English has. The locale test needs no tables, but it rewrites the process's
// environment and has to put it back. The last test runs a whole engine with its own tables. The
// id of this constant is in none of the tables, so its English words can only come from the code.
const char* const kBuiltIn = builtInText("test.builtIn", "Built in");

// "onlyEnglish" has to stay out of the "cs" table, since the fallback cases rest on that gap. Each
// test gets its own copy, so a language set in one does not reach another.
Texts twoLanguages() {
    Texts texts;
    texts.addTable({"en", "English", {{"door", "Door"}, {"score", "Score: {0}/{1}"}, {"onlyEnglish", "Only"}}});
    texts.addTable({"cs", "Čeština", {{"door", "Dveře"}, {"score", "Skóre: {0}/{1}"}}});
    return texts;
}

TEST(TextsTest, ATextOrAnIdIsShownInTheCurrentLanguageWithEnglishAndTheCodesEnglishBehind) {
    Texts texts = twoLanguages();
    ASSERT_TRUE(texts.set("cs"));
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"@door", "Dveře"},            // the current language
        {"@onlyEnglish", "Only"},      // English where the table lacks it
        {kBuiltIn, "Built in"},        // the code's own English where no table has it
        {"@nowhere", "@nowhere"},      // missing everywhere: the id shows
        {"Door", "Door"},              // a literal text
        {"@@door", "@door"},           // a literal text that starts with "@"
        {"@", "@"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(texts.resolve(c.given), c.shown) << c.given;
    // Starts as true, so the false below proves that getIn wrote it. The English text is still
    // returned, and the flag tells that the asked language itself had no entry.
    bool found = true;
    EXPECT_EQ(texts.getIn("cs", "onlyEnglish", &found), "Only");
    EXPECT_FALSE(found);
    EXPECT_EQ(Texts::format(texts.get("score"), {"7", "50"}), "Skóre: 7/50");
    // Placeholders may come in any order, so "{1}{0}" gives "ba". With two arguments "{2}" has no
    // value, "{x}" is no number and the last brace is never closed, and all three stay as written.
    EXPECT_EQ(Texts::format("{1}{0} {2} {x} {", {"a", "b"}), "ba {2} {x} {");
}

TEST(TextsTest, ALanguageIsSetOnlyWhenItHasATableAndEachChangeIsToldOnce) {
    Texts texts = twoLanguages();
    // An assertion that stops the test, because the next line indexes the list and must not read
    // an empty one.
    ASSERT_EQ(texts.available().size(), 2u);
    EXPECT_EQ(texts.available()[0]->language, "en");  // the default first
    int told = 0;
    const uint64_t subscription = texts.subscribe([&told] { ++told; });
    EXPECT_FALSE(texts.set("de"));
    EXPECT_EQ(texts.current(), "en");
    EXPECT_TRUE(texts.set("en"));  // already so: nothing to tell
    EXPECT_EQ(told, 0);
    // Only a difference is checked later, so the revision may grow by any step.
    const uint64_t before = texts.revision();
    EXPECT_TRUE(texts.set("cs"));
    EXPECT_EQ(told, 1);
    EXPECT_NE(texts.revision(), before);
    // The set("en") that follows is a real change from "cs", so a count still at 1 shows that the
    // subscription has ended.
    texts.unsubscribe(subscription);
    texts.set("en");
    EXPECT_EQ(told, 1);
}

TEST(TextsTest, TheStartLanguageIsTheFirstPreferredOneThereIsATableFor) {
    const Texts texts = twoLanguages();
    const struct {
        std::vector<std::string> preferred;
        const char* picked;
    } cases[] = {
        {{"cs_CZ.UTF-8"}, "cs"}, {{"cs-CZ"}, "cs"}, {{"CS"}, "cs"},   {{"de_DE", "cs"}, "cs"},
        {{"C", "cs"}, "cs"},     {{"POSIX"}, "en"}, {{"de_AT"}, "en"}, {{}, "en"},
        {{"en_GB", "cs"}, "en"},
    };
    // A locale matches by its language part, whatever its case: "cs_CZ.UTF-8" and "CS" both give
    // "cs". Entries without a table are passed over, so {"de_DE", "cs"} gives "cs", and a list
    // with no match ends at the default "en".
    for (const auto& c : cases) EXPECT_EQ(pickLanguage(texts, c.preferred), c.picked) << ::testing::PrintToString(c.preferred);
}

TEST(TextsTest, TheEnvironmentsLocalesComeInTheOrderTheCLibraryReadsThem) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    // "\x01" marks a variable that was not set, which differs from one set to an empty string when
    // restoring. The value is copied into a string because the later setenv calls may change what
    // getenv pointed to.
    for (const char* n : names) saved.push_back(std::getenv(n) ? std::getenv(n) : std::string("\x01"));
    const struct {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> locales;
    } cases[] = {
        {"", "", "", "cs_CZ.UTF-8", {"cs_CZ.UTF-8"}},
        {"", "", "de_DE", "cs_CZ.UTF-8", {"de_DE"}},
        {"", "en_US", "de_DE", "cs_CZ.UTF-8", {"en_US"}},
        {"cs:de", "", "", "en_US.UTF-8", {"cs", "de", "en_US.UTF-8"}},
        // LANGUAGE counts only where the locale is not C.
        {"cs", "", "", "C", {"C"}},
        {"cs", "", "", "", {}},
    };
    for (const auto& c : cases) {
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        // All four are overwritten for each row, so neither the machine's settings nor the row
        // before leak in. An empty value counts as not set: in the first row the search passes
        // three empty ones and ends at LANG.
        for (int i = 0; i < 4; ++i) setenv(names[i], values[i], 1);
        EXPECT_EQ(environmentLocales(), c.locales) << c.language << "|" << c.all << "|" << c.messages << "|" << c.lang;
    }
    // The environment belongs to the whole process, so later tests would see the last row's values
    // without this. The checks above do not stop the test when they fail, so the loop is still
    // reached.
    for (int i = 0; i < 4; ++i)
        if (saved[size_t(i)] == "\x01") unsetenv(names[i]);
        else setenv(names[i], saved[size_t(i)].c_str(), 1);
}

TEST(TextsTest, LabelsThatShowAnIdSwitchLiveWithTheLanguageInTheOpenSceneAndInNewCopies) {
    Engine live(EngineConfig{});
    live.texts().addTable({"en", "English", {{"door", "Door"}}});
    live.texts().addTable({"cs", "Čeština", {{"door", "Dveře"}}});
    live.registerScene("Hall", [](Scene& s) {
        SceneObject& sign = s.createObject("Sign");
        TextLabel& label = sign.addTextLabel();
        label.textId = "door";
        label.text = "@door";
        s.createObject("Plain").addTextLabel().text = "Plain";
        return true;
    });
    live.registerTemplate("Tag", [](Scene& s, SceneObject* parent) {
        SceneObject& tag = s.createObject("Tag", parent);
        // Only the id is set and the text is left alone, so the words expected on the new copy
        // must come from instantiating it.
        tag.addTextLabel().textId = "door";
        return &tag;
    });
    live.loadScene("Hall");
    live.step(1.0 / 60, InputState{});
    SceneObject* sign = live.scene()->findByPath("Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->textLabel()->text, "Door");
    // No step is made between this and the next check: the open scene's labels must be rewritten
    // within the call itself.
    live.texts().set("cs");
    EXPECT_EQ(sign->textLabel()->text, "Dveře");
    EXPECT_EQ(live.scene()->findByPath("Plain")->textLabel()->text, "Plain");
    SceneObject* tag = live.instantiate("Tag", {});
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->textLabel()->text, "Dveře");
    // A literal text written over an id keeps its words at the next change.
    live.texts().show(*sign->textLabel(), "Exit");
    live.texts().set("en");
    EXPECT_EQ(sign->textLabel()->text, "Exit");
    EXPECT_EQ(tag->textLabel()->text, "Door");
}

}  // namespace
}  // namespace vostrel
