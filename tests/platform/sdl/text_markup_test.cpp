/*
 * Feeds markup strings to parseTextMarkup and compares the lines it returns, each a list of runs
 * that pair a piece of text with an optional colour. One parameterised test runs the whole table,
 * so a new case needs only a new row. Text outside a tag carries std::nullopt instead of some
 * default colour. colorFromName is tested by itself with names, hex values and malformed input,
 * against the same colour constants.
 */
#include "platform/sdl/text_markup.h"

#include <gtest/gtest.h>

namespace vostrel {
namespace {

// 128 / 255 is about 0.502; plain 0.5 would be 127.5 of 255 and a slightly different blue.
const Color kNavy{0, 0, 128 / 255.0f, 1};
const Color kYellow{1, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

// The outer list holds one entry per line of text, the inner ones the runs of that line. The name
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct MarkupCase {
    const char* name;
    const char* text;
    std::vector<TextLine> lines;
};

class TextMarkupTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(TextMarkupTest, SplitsIntoColouredRunsAndLines) {
    const auto& c = GetParam();
    EXPECT_EQ(parseTextMarkup(c.text), c.lines) << c.text;
}

// Line breaks separate lines, they don't end them: the hint's two trailing breaks give three
// lines, the last two empty, and an empty text still gives one line without runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMarkupTest,
    testing::Values(
        MarkupCase{"plain", "Hello", {{{"Hello", std::nullopt}}}},
        MarkupCase{"hint_line",
                   "<color=navy>Hint 1:</color> Look under the rug\n\n",
                   {{{"Hint 1:", kNavy}, {" Look under the rug", std::nullopt}}, {}, {}}},
        MarkupCase{"coin_count",
                   "Total Coins Found: <color=yellow>3</color>/<color=yellow>10</color>",
                   {{{"Total Coins Found: ", std::nullopt}, {"3", kYellow}, {"/", std::nullopt}, {"10", kYellow}}}},
        MarkupCase{"colour_runs_across_a_line_break",
                   "<color=red>one\ntwo</color> three",
                   {{{"one", kRed}}, {{"two", kRed}, {" three", std::nullopt}}}},
        MarkupCase{"nested_tags_restore_the_outer_colour",
                   "<color=red>a<color=#FFFF00>b</color>c</color>",
                   {{{"a", kRed}, {"b", kYellow}, {"c", kRed}}}},
        MarkupCase{"windows_line_breaks", "a\r\nb", {{{"a", std::nullopt}}, {{"b", std::nullopt}}}},
        MarkupCase{"unknown_colour_stays_as_text",
                   "<color=sparkly>x</color>",
                   {{{"<color=sparkly>x</color>", std::nullopt}}}},
        MarkupCase{"unclosed_tag_colours_to_the_end", "<color=red>x", {{{"x", kRed}}}},
        MarkupCase{"tag_cut_by_a_line_break_stays_as_text",
                   "<color=red\n>x",
                   {{{"<color=red", std::nullopt}}, {{">x", std::nullopt}}}},
        MarkupCase{"empty", "", {{}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorFromName, NamesAndHexValues) {
    EXPECT_EQ(colorFromName("navy"), kNavy);
    EXPECT_EQ(colorFromName("YELLOW"), kYellow);
    EXPECT_EQ(colorFromName("\"red\""), kRed);
    EXPECT_EQ(colorFromName("#ff0000"), kRed);
    EXPECT_EQ(colorFromName("#00000000"), (Color{0, 0, 0, 0}));
    // Only six or eight digits after the # are accepted, so five and seven both fail.
    for (const char* bad : {"", "#12345", "#GG0000", "ultraviolet", "#ff00001"})
        EXPECT_EQ(colorFromName(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vostrel
