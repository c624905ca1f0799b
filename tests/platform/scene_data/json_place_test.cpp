// Faults carry the line and column where the value at fault stands, counted
// in characters, so an editor lands on it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene_data/content.h"
#include "platform/scene_data/json_place.h"

namespace vostrel {
namespace {

// Checks how a JSON pointer becomes a line and column, and how fault texts become lines an editor
// can open. Both tests use this scene text, the first directly and the second as a file on disk.
// Its accented letters, escaped quotes and a key containing a slash are there to upset a naive
// count, so any edit to the text shifts the expected positions below.
const char* const kScene =
    "{\"objects\": [\n"
    "  {\"name\": \"Síň\", \"children\": [\n"
    "    {\"name\": \"Dveře \\\"u\\\"/ven\", \"scripts\": [{\"kind\": \"Door\",\n"
    "       \"settings\": {\"withItem\": \"klíč\", \"a/b\": 1}}]}\n"
    "  ]}\n"
    "]}\n";

struct PlaceCase {
    const char* pointer;
    int line, column;
};

TEST(JsonPlace, APointerLandsOnItsValueCountingLettersNotBytes) {
    const PlaceCase cases[] = {
        {"/objects", 1, 13},
        {"/objects/0/name", 2, 12},
        {"/objects/0/children/0/name", 3, 14},
        {"/objects/0/children/0/scripts/0/kind", 3, 54},           // after a name with escapes and a "ř"
        {"/objects/0/children/0/scripts/0/settings/withItem", 4, 33},
        {"/objects/0/children/0/scripts/0/settings/a~1b", 4, 48},  // "a/b" escaped in the pointer
        // Further than the text goes: the deepest value reached.
        {"/objects/0/children/0/scripts/0/settings/missing", 4, 20},
        {"/objects/0/children/5", 2, 31},
    };
    for (const auto& c : cases) {
        const TextPlace place = placeOfPointer(kScene, c.pointer);
        EXPECT_EQ(place.line, c.line) << c.pointer;
        EXPECT_EQ(place.column, c.column) << c.pointer;
    }
    // A letter of several bytes before the value counts once.
    const std::string czech = "{\"ř\": 1, \"žluť\": \"ó\", \"x\": 2}";
    // Four letters before the value take two bytes each in UTF-8, so a count of bytes would give
    // 32 instead of 28.
    EXPECT_EQ(placeOfPointer(czech, "/x").column, 28);
    EXPECT_EQ(placeOfPointer("{\"a\" 1}", "/a").line, 0) << "not JSON up to the value: unknown";
}

TEST(JsonPlace, CheckFaultsTakeTheFormEditorsRead) {
    const auto dir = std::filesystem::temp_directory_path() / "vostrel-json-place";
    std::filesystem::create_directories(dir / "scenes");
    // Only this file is written. Bad.json, Gone.json and game.json stay absent, so their faults
    // must be placed without any text to search.
    std::ofstream(dir / "scenes/Hall.json") << kScene;
    const std::vector<std::string> faults = {
        "scenes/Hall.json: /objects/0/children/0/scripts/0/settings/withItem: object Síň/Dveře: setting "
        "withItem: no object with id \"klíč\"",
        "scenes/Bad.json: line 3, column 9: not valid JSON: syntax error",
        "scenes/Gone.json: cannot read the file",
        "scenes/Gone.json: /objects/0: object A: something",
        "game.json: /firstScene: setting firstScene: no scene \"X\"",
    };
    // The third argument replaces the real folder in the output, and the results keep the order of
    // the faults.
    const auto placed = placeFaults(faults, dir, "my-rooms");
    ASSERT_EQ(placed.size(), faults.size());
    EXPECT_EQ(placed[0], "my-rooms/scenes/Hall.json:4:33: error: /objects/0/children/0/scripts/0/settings/withItem: "
                         "object Síň/Dveře: setting withItem: no object with id \"klíč\"");
    // The place comes from the fault's own words, which are then cut from the message.
    EXPECT_EQ(placed[1], "my-rooms/scenes/Bad.json:3:9: error: not valid JSON: syntax error");
    EXPECT_EQ(placed[2], "my-rooms/scenes/Gone.json:1:1: error: cannot read the file") << "the whole file's fault";
    EXPECT_EQ(placed[3], "my-rooms/scenes/Gone.json:1:1: error: /objects/0: object A: something")
        << "a file that cannot be read opens at its start";
    EXPECT_EQ(placed[4], "my-rooms/game.json:1:1: error: /firstScene: setting firstScene: no scene \"X\"")
        << "no game.json here";
    EXPECT_EQ(placeFaults({"/tmp/nowhere: no such content folder"}, dir, "my-rooms"),
              std::vector<std::string>{"/tmp/nowhere: error: no such content folder"})
        << "a fault of no content file keeps its own name";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vostrel
