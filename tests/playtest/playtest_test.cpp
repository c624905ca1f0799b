// The playtest language: each line parsed with its line number, the
// malformed ones reported with theirs, quoting, and the header's screen and
// device. The runner's tests are in playtest_run_test.cpp.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "playtest/playtest.h"

namespace vostrel {
namespace {

using ::testing::HasSubstr;

// Both meanings of # meet here, along with quoting. The test stops at the first failed parse or
// wrong step count, since the checks below index straight into the steps.
TEST(PlaytestParser, ReadsCommandsQuotesIdsAndComments) {
    Playtest test;
    std::vector<std::string> errors;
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
    // The # stays part of the argument here, while the one after "start Game" opened a comment
    // that left no argument behind.
    EXPECT_EQ(test.steps[1].args, (std::vector<std::string>{"#door"}));
    // Inside quotes a # is plain text, and the quoted words arrive as one argument without their
    // outer quotes.
    EXPECT_EQ(test.steps[2].args, (std::vector<std::string>{"text", "Rooms/Sign", "Say \"hi\" # not a comment"}));
    EXPECT_EQ(test.steps[3].line, 6);
    // C++ halves the backslashes first. The script holds \n, which becomes a line break, and then
    // \\n, which becomes one backslash followed by the letter n.
    EXPECT_EQ(test.steps[4].args, (std::vector<std::string>{"text", "Rooms/Note", "two\nlines, one \\n"}));
}

TEST(PlaytestParser, EachMalformedLineIsReportedWithItsLine) {
    struct Case {
        const char* line;
        // The start of the message after its position; the parser may say more after it.
        const char* error;
    };
    // The numeric cases sit at or beyond a limit: 216001 frames is one more than an hour at 60
    // frames a second (3600 * 60 = 216000), 3000000000 is above the int maximum of 2147483647, and
    // 1e39 is above the largest float, about 3.4e38.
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
        {"frames 9223372036854775807", "\"9223372036854775807\" frames is longer than a playtest can wait"},
        {"frames 216001", "\"216001\" frames is longer than a playtest can wait"},
        {"wait 3600.1", "\"3600.1\" seconds is longer than a playtest can wait"},
        {"store put Key 1", "expected: store set KEY VALUE"},
        {"store set Key", "expected: store set KEY VALUE"},
        {"store set Key soon", "\"soon\" is not an int, a float or a \"quoted string\""},
        {"store set Key 3000000000", "\"3000000000\" is too large for an int"},
        {"expect sound a.wav twice", "\"twice\" is not a number of times such as x2"},
        {"expect sound a.wav x-1", "\"x-1\" is not a number of times"},
        {"expect color A 1 0", "expected: expect color PATH R G B [A] [TOLERANCE]"},
        {"expect color A 1 0 red", "\"red\" is not a number"},
        {"expect pref-kind Key bool", "\"bool\" is not int, float or string"},
        {"expect visible A maybe", "\"maybe\" is not true or false"},
        {"expect events", "expected: expect events NAME..."},
        {"expect quit now", "expected: expect quit"},
        {"screenshot", "expected: screenshot FILE"},
        {"store set Key 1e39", "\"1e39\" is too large for a float"},
        {"store set Key -4e38", "\"-4e38\" is too large for a float"},
        {"key Esc", "\"Esc\" is not a key name"},
        {"key escape", "\"escape\" is spelled \"Escape\" as a key name"},
        {"key q", "\"q\" is spelled \"Q\" as a key name"},
        {"expect position A 1 2 -0.5", "the tolerance \"-0.5\" is negative"},
        {"expect color A 1 0 0 1 -1", "the tolerance \"-1\" is negative"},
        {"expect camera-size 40 -1", "the tolerance \"-1\" is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new playtest and error list for each case, so the count below sees only this line's
        // error.
        Playtest test;
        std::vector<std::string> errors;
        EXPECT_FALSE(parsePlaytest(std::string("start Game\n# note\n") + c.line + "\n", "t.play", test, errors));
        // One fault gives exactly one error. A different count ends the whole test here, before
        // errors[0] is read.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(std::string("t.play:3:1: error: ") + c.error));
    }
}

// An hour of game time bounds the whole playtest, not each wait: the line
// whose wait passes it is the fault.
TEST(PlaytestParser, TheWaitsOfAWholePlaytestAddUpToAnHourAtMost) {
    struct Case {
        const char* text;
        int faultLine;  // 0: none
    };
    const Case cases[] = {
        {"wait 1800\nframes 108000\ntap A\n", 0},
        {"wait 1800\ntap A\nwait 1800\nframes 1\nwait 1\n", 4},
        {"frames 216000\nwait 0.01\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Playtest test;
        std::vector<std::string> errors;
        EXPECT_EQ(parsePlaytest(c.text, "t.play", test, errors), c.faultLine == 0);
        // A playtest within the hour has no error to read below.
        if (c.faultLine == 0) continue;
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr("t.play:" + std::to_string(c.faultLine) +
                                         ":1: error: the waits up to here add up to more than a playtest can run"));
    }
}

TEST(PlaytestParser, QuotedTextsHoldLineBreaksQuotesAndBackslashes) {
    Playtest test;
    std::vector<std::string> errors;
    // The parser sees \n, \" and \\n between the outer quotes, each with one level of C++ escaping
    // removed.
    ASSERT_TRUE(parsePlaytest("expect text A \"one\\ntwo \\\"three\\\" \\\\n\"\n", "t.play", test, errors))
        << ::testing::PrintToString(errors);
    ASSERT_EQ(test.steps.size(), 1u);
    // Arguments 0 and 1 are "text" and "A"; the quoted text is the third.
    EXPECT_EQ(test.steps[0].args[2], "one\ntwo \"three\" \\n");
}

TEST(PlaytestParser, HeaderLinesSetTheScreenAndTheDevice) {
    struct Case {
        const char* text;
        const char* screen;
        bool mobile;
        // The whole message, or null where the text must parse.
        const char* error;
    };
    // Header lines count only before the first command, with or without a space after the #. The
    // \r of a Windows line ending must not end up in the screen value. In the last case the
    // literal is split because the f of "frames" is a hex digit and would otherwise be read into
    // the \xBF escape.
    const Case cases[] = {
        {"# A note first.\n# screen: 800x600\n#mobile\nframes 1\n", "800x600", true, nullptr},
        {"frames 1\n# screen: 800x600\n# mobile\n", "", false, nullptr},  // after a command: comments
        {"# screen: 800\nframes 1\n", "", false, "t.play:1:1: error: # screen: expected WIDTHxHEIGHT such as 1280x720, got \"800\""},
        // An editor's byte-order mark before the first line is no part of it.
        {"\xEF\xBB\xBF# screen: 800x600\r\nframes 1\r\n", "800x600", false, nullptr},
        {"\xEF\xBB\xBF" "frames 1\n", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Playtest test;
        std::vector<std::string> errors;
        EXPECT_EQ(parsePlaytest(c.text, "t.play", test, errors), c.error == nullptr);
        // Checked for the failing case too: a malformed screen line leaves the value empty.
        EXPECT_EQ(test.screen, c.screen);
        EXPECT_EQ(test.mobile, c.mobile);
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u);
            // Compared in full, unlike the tests above, so position and wording must both match.
            EXPECT_EQ(errors[0], c.error);
        }
    }
}

}  // namespace
}  // namespace vostrel
