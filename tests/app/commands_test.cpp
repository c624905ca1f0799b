// The `vostrel` command as a content author runs it: the help of each verb,
// `check` on a broken copy of the game's content, and `replay` with its
// screen, seed and events options.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

// What a test can see of one finished run. Both streams share one string, so a test looks for a
// message without saying which stream carried it.
struct Outcome {
    int code = 0;
    std::string out;  // standard output and standard error together
};

// Runs the command in this process, as `vostrel ARGS...`, and keeps what it prints.
Outcome vostrel(std::vector<std::string> args) {
    args.insert(args.begin(), "vostrel");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the run ends.
    // That is why the program's name, argv[0], goes in before this loop.
    for (auto& a : args) argv.push_back(a.data());
    // main's argv ends with a null pointer and the list keeps to that; the count passed on is
    // args.size(), which leaves the null out.
    argv.push_back(nullptr);
    std::ostringstream captured;
    // Both streams write into one buffer, so their texts stand in the order they were printed. The
    // old buffers are put back before the function returns, because captured ends with it and
    // later output would go to a buffer that is gone.
    auto* oldOut = std::cout.rdbuf(captured.rdbuf());
    auto* oldErr = std::cerr.rdbuf(captured.rdbuf());
    Outcome o;
    o.code = runVostrel(int(args.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    o.out = captured.str();
    return o;
}

// Gives a test an empty folder of its own, from SetUp to TearDown, and helpers that write files
// and read JSON in it. A fixture built on this one calls SetUp here before it uses dir_.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, the test's name the
        // tests of one program: EachVerbHasItsHelp in process 412 gets
        // vostrel-command-412-EachVerbHasItsHelp.
        dir_ = fs::temp_directory_path() / ("vostrel-command-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that was cut short may have left a folder of this
        // name. remove_all does nothing when there is none.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Makes the parent folders first, since an ofstream creates a file but not its folder. The
    // unnamed stream closes at the end of the statement, so the command can read the whole text as
    // soon as write returns.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    json readJson(const fs::path& file) {
        std::ifstream in(file);
        return json::parse(in);
    }
    // The indent of 2 spreads the data over many lines, which gives the line numbers of faults
    // something to tell apart; without it the whole file would be one line.
    void writeJson(const fs::path& file, const json& data) { write(file, data.dump(2)); }

    fs::path dir_;
};

// Asking for help or for the version is a success, so each case exits 0. The words are looked for
// one at a time and in no order, so the text around them can change freely.
TEST_F(CommandTest, EachVerbHasItsHelp) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shows;
    };
    const Case cases[] = {
        {{"--help"}, {"Usage: vostrel", "play", "replay", "check", "kinds", "--version", "2 on bad usage"}},
        {{"play", "--help"}, {"--content", "--data-dir", "--watch", "--overlay", "Example:", "vostrel play "}},
        {{"replay", "--help"}, {"script", "--content", "--data-dir", "--seed", "--screen", "--events", "--screenshot",
                                "--overlay", "Example:", "vostrel replay "}},
        {{"check", "--help"}, {"--content", "FILE:LINE:COLUMN", "Example:", "vostrel check "}},
        {{"kinds", "--help"}, {"--markdown", "Example:"}},
        {{"--version"}, {"vostrel " VOSTREL_VERSION}},
    };
    for (const Case& c : cases) {
        // The cases share the same assertions, so a failure needs the arguments beside it to tell
        // which case it was.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = vostrel(c.args);
        EXPECT_EQ(o.code, 0) << o.out;
        for (const auto& word : c.shows) EXPECT_THAT(o.out, HasSubstr(word));
    }
}

// Tests the two halves of the search apart, then the command itself: contentPlaces lists the
// folders for a command at a given path, and findContentDir picks one from such a list or returns
// an empty path and an error that names each place and the --content option.
TEST_F(CommandTest, WithoutContentTheCommandNamesEveryPlaceItLooked) {
    // Installed: only the content beside the command, wherever its prefix
    // was moved to.
    const fs::path command = dir_ / "moved/games/vostrel";
    // The content lies in a sibling folder of the command's own, so the joined path climbs through
    // "..". lexically_normal folds that by text alone, which matters here because these folders do
    // not exist.
    const fs::path beside = (command.parent_path() / VOSTREL_CONTENT_FROM_BIN).lexically_normal();
    EXPECT_EQ(beside.parent_path().parent_path(), dir_ / "moved/share") << beside;
    EXPECT_EQ(contentPlaces(command), std::vector<fs::path>{beside});
    // A build: the file the build writes beside the command names the tree's content.
    write(command.parent_path() / kContentMarker, (dir_ / "tree/content").string() + "\n");
    // The place beside the command stays first and the marker's folder follows it. The line break
    // that ends the marker's text must not become part of the path.
    EXPECT_EQ(contentPlaces(command), (std::vector<fs::path>{beside, dir_ / "tree/content"}));
    EXPECT_EQ(contentPlaces(runningExecutable()).back(), fs::path(VOSTREL_SOURCE_DIR) / "content")
        << "this build's programs find the source tree's content";

    std::string error;
    // Neither folder exists yet, so the result is empty and the error has to name both.
    EXPECT_TRUE(findContentDir({dir_ / "a", dir_ / "b"}, error).empty());
    EXPECT_THAT(error, HasSubstr((dir_ / "a").string()));
    EXPECT_THAT(error, HasSubstr((dir_ / "b").string()));
    EXPECT_THAT(error, HasSubstr("--content"));
    // A game.json is what makes a folder count as content; here even an empty object will do. The
    // folder a still has none, so the search passes over it to b.
    write(dir_ / "b/game.json", "{}");
    EXPECT_EQ(findContentDir({dir_ / "a", dir_ / "b"}, error), dir_ / "b");

    // A folder named with --content gets no search of other places: when it is absent the command
    // stops with 2.
    const Outcome missing = vostrel({"check", "--content", (dir_ / "nowhere").string()});
    EXPECT_EQ(missing.code, 2) << missing.out;
    EXPECT_THAT(missing.out, HasSubstr((dir_ / "nowhere").string() + ": no such content folder"));
}

// 0 is a pass, 1 a playtest, check or proof that fails, and 2 every mistake
// in what the command was given, whichever verb it was given to.
TEST_F(CommandTest, EveryMistakeInTheCommandLineOrItsInputExitsTwo) {
    const std::string nowhere = (dir_ / "nowhere").string();
    const fs::path fixture = fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/basic";
    // A well-formed playtest, so that in the cases using it the mistake lies in the options after
    // it.
    write(dir_ / "t.play", "frames 1\n");
    const std::string play = (dir_ / "t.play").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case makes one mistake and names a piece of the message it must cause. An option at the
    // end of the line, as in "play --content", lacks its value; a bad --seed or --screen comes
    // with content that exists, so the folder cannot be what is refused.
    const Case cases[] = {
        {{"frobnicate"}, "unknown command frobnicate; the commands are: play, replay, check, prove, kinds"},
        {{"frobnicate", "--content", "x"}, "unknown command frobnicate"},
        {{"--bogus"}, "--bogus"},  // no verb is play
        {{"play", "--bogus"}, "--bogus"},
        {{"play", "--content"}, "--content"},
        {{"play", "--content", nowhere}, "no such content folder"},
        {{"replay"}, "script"},
        {{"replay", play, "--bogus"}, "--bogus"},
        {{"replay", play, "--seed"}, "--seed"},
        {{"replay", play, "--content", fixture.string(), "--seed", "soon"}, "--seed: expected a whole number"},
        {{"replay", play, "--content", fixture.string(), "--screen", "big"}, "--screen: expected WIDTHxHEIGHT"},
        {{"replay", (dir_ / "missing.play").string(), "--content", fixture.string()}, "no such playtest"},
        {{"replay", play, "--content", nowhere}, "no such content folder"},
        {{"check", "--bogus"}, "--bogus"},
        {{"check", "extra"}, "extra"},
        {{"check", "--content", nowhere}, "no such content folder"},
        {{"kinds", "--bogus"}, "--bogus"},
        {{"prove", "--bogus"}, "--bogus"},
        {{"prove", "--max-states", "many"}, "many"},
        {{"prove", "--jobs"}, "--jobs"},
        {{"prove", "--full", "--compare"}, "--full excludes --compare"},
        {{"prove", "--content", nowhere}, "no such content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = vostrel(c.args);
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_THAT(o.out, HasSubstr(c.says));
    }
}

// The authors' reference is only as good as what each kind says of itself.
TEST_F(CommandTest, EveryKindAndSettingSaysWhatItMeans) {
    // Filled by the game's own registration, so a kind added there is covered without a change
    // here.
    ScriptRegistry registry;
    registerGameScripts(registry);
    std::vector<std::string> silent;
    // Goes down into settings that have fields of their own and joins the names with dots: a field
    // volume of the setting musics of Room is reported as Room.musics.volume. It is a
    // std::function because the lambda has to call itself by name.
    std::function<void(const std::string&, const std::vector<SettingSpec>&)> walk =
        [&](const std::string& owner, const std::vector<SettingSpec>& specs) {
            for (const SettingSpec& setting : specs) {
                // Gathers the names instead of failing at the first, so one run lists everything
                // that still needs a description.
                if (setting.doc.empty()) silent.push_back(owner + "." + setting.name);
                if (setting.fields) walk(owner + "." + setting.name, *setting.fields);
            }
        };
    for (const auto& [name, kind] : registry.kinds()) {
        if (kind.doc.empty()) silent.push_back(name);
        walk(name, kind.settings);
    }
    EXPECT_TRUE(silent.empty()) << "say what these mean where they are declared: " << ::testing::PrintToString(silent);
    // The same descriptions must reach the author through the command; one kind's line and one
    // setting's line stand as samples.
    const Outcome text = vostrel({"kinds"});
    EXPECT_EQ(text.code, 0);
    EXPECT_THAT(text.out, HasSubstr("ToggleObjectsOnClick: a tap switches objects off and on"));
    EXPECT_THAT(text.out, HasSubstr("targetRoom  object, required"));
}

// Whether `out` has a line "LABEL:LINE:COLUMN: error: REST..." with whole numbers.
bool hasPlacedFault(const std::string& out, const std::string& label, const std::string& rest) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at position 0, so this asks whether
        // the line starts with the label.
        if (line.rfind(label + ":", 0) != 0) continue;
        // at walks along the line. For the label a.json and the line "a.json:2:20: error: not
        // valid JSON" it starts at 7, stands on the second colon at 8, and after the column at 11;
        // the 9 characters of ": error: " follow, and rest is compared from 20.
        size_t at = label.size() + 1;
        auto digits = [&] {
            // Moves at past a run of digits and tells whether there was one, so a place without a
            // number, as in "a.json::3", is turned down. It stops at the line's end at the latest,
            // which is still a valid position for compare.
            const size_t from = at;
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
            return at > from;
        };
        if (!digits() || line.compare(at, 1, ":") != 0) continue;
        ++at;
        if (!digits() || line.compare(at, 9, ": error: ") != 0) continue;
        // Compares just as many characters as rest has, so a caller may give the beginning of a
        // message. A mismatch goes on to the next line, since one file can have several faults.
        if (line.compare(at + 9, rest.size(), rest) == 0) return true;
    }
    return false;
}

// Finds the first object (depth first) carrying a script of `kind`; gives its
// JSON pointer, its object path and the script's index.
bool findScript(json& objects, const std::string& kind, const std::string& pointer, const std::string& parentPath,
                json*& object, std::string& objectPointer, std::string& objectPath, size_t& scriptIndex) {
    // Looks at an object's own scripts before its children and stops at the first hit. The results
    // are written only on a hit, so a search that finds nothing leaves the caller's variables as
    // they were.
    for (size_t i = 0; i < objects.size(); ++i) {
        json& o = objects[i];
        // Two names grow side by side because a fault line carries both: the pointer by index,
        // such as /objects/1/children/0, and the path by object names, such as Rooms/Kitchen.
        const std::string here = pointer + "/" + std::to_string(i);
        const std::string path = parentPath.empty() ? o["name"].get<std::string>()
                                                    : parentPath + "/" + o["name"].get<std::string>();
        // Asked before the [] below, because [] on a changeable JSON object adds a key that is not
        // there and would alter the scene being searched.
        if (o.contains("scripts"))
            for (size_t s = 0; s < o["scripts"].size(); ++s)
                if (o["scripts"][s]["kind"] == kind) {
                    // Points into the caller's document, so an edit through it is part of what is
                    // written later. Adding or removing elements in an array above the object
                    // would leave the pointer dangling.
                    object = &o;
                    objectPointer = here;
                    objectPath = path;
                    scriptIndex = s;
                    return true;
                }
        if (o.contains("children") &&
            findScript(o["children"], kind, here + "/children", path, object, objectPointer, objectPath, scriptIndex))
            return true;
    }
    return false;
}

// The untouched content has to pass first, or a fault in the copy could not be put down to the
// mistakes made here. The copy is then broken in several files at once, and a single run must
// report all of them. Last, a broken game.json shows which checks are left out when their basis is
// wrong.
TEST_F(CommandTest, CheckPassesOnTheGamesContentAndNamesEachFaultOfABrokenCopy) {
    const fs::path content = fs::path(VOSTREL_SOURCE_DIR) / "content";
    const Outcome good = vostrel({"check", "--content", content.string()});
    EXPECT_EQ(good.code, 0) << good.out;
    EXPECT_THAT(good.out, HasSubstr("no faults"));

    const fs::path copy = dir_ / "content";
    fs::copy(content, copy, fs::copy_options::recursive);
    std::vector<std::pair<std::string, std::string>> expected;  // the file, the fault after its place

    // A made-up script kind on the logo scene's first object, a picture that
    // is not there and a flag that is not true or false.
    json logo = readJson(copy / "scenes/Logo.json");
    // A reference into logo, so the edits below change the document that writeJson saves.
    json& first = logo["objects"][0];
    const std::string firstName = first["name"];
    // Replaces the whole list instead of adding to it, so the made-up kind stands at index 0, as
    // the expected place says.
    first["scripts"] = json::array({{{"kind", "Spinner"}}});
    first["active"] = "yes";
    first["parts"]["sprite"]["picture"] = "pictures/missing.svg";
    expected.push_back({"scenes/Logo.json", "/objects/0/scripts/0/kind: object " + firstName +
                                                ": unknown script kind \"Spinner\""});
    expected.push_back({"scenes/Logo.json", "/objects/0/active: object " + firstName +
                                                ": expected true or false, got the string \"yes\""});
    expected.push_back({"scenes/Logo.json", "/objects/0/parts/sprite/picture: object " + firstName +
                                                ": setting sprite.picture: no such file"});
    writeJson(copy / "scenes/Logo.json", logo);

    // In the game scene: a reference to an id no object has, deep in the
    // rooms, and a misspelt setting of the camera's manager.
    json game = readJson(copy / "scenes/Game.json");
    // findScript fills these four, and the second search overwrites them. That works because each
    // expected entry copies their values into its text before the next search.
    json* holder = nullptr;
    std::string at, path;
    size_t script = 0;
    ASSERT_TRUE(findScript(game["objects"], "ToggleObjectsOnClick", "/objects", "", holder, at, path, script));
    (*holder)["scripts"][script]["settings"]["toEnable"] = json::array({"nobody"});
    // The same element is written in two ways: toEnable/0 in the pointer and toEnable[0] in the
    // message.
    expected.push_back({"scenes/Game.json", at + "/scripts/" + std::to_string(script) + "/settings/toEnable/0: object " +
                                                path + ": setting toEnable[0]: no object with id \"nobody\""});
    ASSERT_TRUE(findScript(game["objects"], "CameraManager", "/objects", "", holder, at, path, script));
    (*holder)["scripts"][script]["settings"]["moveSpeeed"] = 3;
    // Ends at the opening of the list of known settings, so a setting added to CameraManager does
    // not break the test; hasPlacedFault compares no further than this text goes.
    expected.push_back({"scenes/Game.json", at + "/scripts/" + std::to_string(script) + "/settings/moveSpeeed: object " +
                                                path + ": unknown setting \"moveSpeeed\" (CameraManager has: "});
    writeJson(copy / "scenes/Game.json", game);

    // A build setting that is not text, and a template that is not JSON.
    json buildSettings = readJson(copy / "settings.json");
    buildSettings["PushAppId"] = 42;
    writeJson(copy / "settings.json", buildSettings);
    expected.push_back({"settings.json", "/PushAppId: setting PushAppId: expected a string, got the number 42"});
    // Written as raw text because writeJson can only produce valid JSON. In the second line the
    // comma is at column 19 and the brace at 20, where the parser finds no key; that gives the
    // 2:20 looked for below.
    write(copy / "resources/Broken.json", "{\"objects\": [\n  {\"name\": \"Spark\",}\n]}");
    expected.push_back({"resources/Broken.json", "not valid JSON"});

    const Outcome broken = vostrel({"check", "--content", copy.string()});
    // The content could be read but has faults, which is 1; 2 is kept for mistakes in the command
    // line.
    EXPECT_EQ(broken.code, 1) << broken.out;
    for (const auto& [file, fault] : expected)
        EXPECT_TRUE(hasPlacedFault(broken.out, (copy / file).string(), fault)) << file << ": " << fault << "\n" << broken.out;
    // The parser's own place keeps its line and column: the stray comma.
    EXPECT_THAT(broken.out, HasSubstr((copy / "resources/Broken.json:2:20: error: not valid JSON").string()));
    // The pointer's value stands where the line and column say: the misspelt
    // setting of the camera's manager is on the line that holds "moveSpeeed".
    {
        std::ifstream in(copy / "scenes/Game.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("\"moveSpeeed\"");
        const int line = 1 + int(std::count(text.begin(), text.begin() + at, '\n'));
        EXPECT_THAT(broken.out, HasSubstr("scenes/Game.json:" + std::to_string(line) + ":"));
    }
    // Seven mistakes were made, so seven faults are counted: one mistake must not bring further
    // faults after it. A mistake added above needs its entry in expected.
    EXPECT_THAT(broken.out, HasSubstr(std::to_string(expected.size()) + " faults")) << broken.out;
    EXPECT_THAT(broken.out, Not(HasSubstr("no faults")));

    // A game.json with a fault: the scenes, all built on its layers, are not
    // checked, and one line says so instead of a fault for every sprite.
    json description = readJson(copy / "game.json");
    // The second layer is a number where a name belongs, hence the place /layers/1.
    description["layers"] = json::array({"Default", 5});
    writeJson(copy / "game.json", description);
    // The earlier mistakes are still in this copy. Those in Logo.json must now stay silent, while
    // the one in settings.json must be reported again.
    const Outcome noLayers = vostrel({"check", "--content", copy.string()});
    EXPECT_EQ(noLayers.code, 1);
    EXPECT_TRUE(hasPlacedFault(noLayers.out, (copy / "game.json").string(), "/layers/1: setting layers: expected a string"))
        << noLayers.out;
    EXPECT_TRUE(hasPlacedFault(noLayers.out, (copy / "game.json").string(),
                               "the scenes and templates are not checked until game.json is mended"))
        << noLayers.out;
    EXPECT_THAT(noLayers.out, Not(HasSubstr("scenes/Logo.json"))) << "what depends on game.json is not checked";
    EXPECT_THAT(noLayers.out, HasSubstr("settings.json")) << "what does not depend on it is";
    // The line breaks on both sides make the count stand alone, so that 14 faults would not pass
    // for 4.
    EXPECT_THAT(noLayers.out, HasSubstr("\n4 faults\n")) << noLayers.out;
}

// A fault line opens in an editor started where the command ran: its file is
// named from the working folder, in check, in replay and in a watching game.
TEST_F(CommandTest, AFaultLineNamesItsFileFromTheWorkingFolder) {
    // The working folder belongs to the whole process. It is put back at the end, since the tests
    // that follow would otherwise start in a folder that TearDown removes.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    fs::copy(fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/basic", dir_ / "rooms", fs::copy_options::recursive);
    json scene = readJson(dir_ / "rooms/scenes/Room.json");
    scene["objects"][0]["active"] = "yes";
    writeJson(dir_ / "rooms/scenes/Room.json", scene);
    write(dir_ / "rooms/resources/Broken.json", "{\"objects\": [\n  {\"name\": \"Spark\",}\n]}");
    // The second step is there to fail, which gives the replay a fault in the playtest itself; the
    // broken template gives it one in the content.
    write(dir_ / "tests/t.play", "frames 1\nexpect scene Nowhere\n");

    // Whether a line of `out` starts with a file that opens from here, at a line of it.
    auto opensHere = [](const std::string& out, const std::string& file) {
        // Depends on the working folder at the moment of the call, because is_regular_file
        // resolves a relative name from there. A line that gives the whole path does not match a
        // relative name, as the line has to start with it. The index after the colon is at most
        // the line's length, where a string yields a null character and not a digit.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(file + ":", 0) == 0 && fs::is_regular_file(file) && std::isdigit(line[file.size() + 1]))
                return true;
        return false;
    };
    struct Case {
        std::vector<std::string> args;
        std::string file;  // as the fault line names it
    };
    // The first three cases name one folder in three ways, relative, whole and with "./" and a
    // closing slash, and the fault line must come out the same for each.
    const Case cases[] = {
        {{"check", "--content", "rooms"}, "rooms/scenes/Room.json"},
        {{"check", "--content", (dir_ / "rooms").string()}, "rooms/scenes/Room.json"},
        {{"check", "--content", "./rooms/"}, "rooms/scenes/Room.json"},
        {{"replay", "tests/t.play", "--content", (dir_ / "rooms").string()}, "rooms/resources/Broken.json"},
        {{"replay", (dir_ / "tests/t.play").string(), "--content", "rooms"}, "tests/t.play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = vostrel(c.args);
        EXPECT_EQ(o.code, 1) << o.out;
        EXPECT_TRUE(opensHere(o.out, c.file)) << o.out;
    }
    // Outside the working folder a file keeps its whole path.
    fs::current_path(dir_ / "tests");
    const Outcome away = vostrel({"check", "--content", (dir_ / "rooms").string()});
    EXPECT_TRUE(opensHere(away.out, (dir_ / "rooms/scenes/Room.json").string())) << away.out;
    fs::current_path(before);
}

// A tiny game of its own: a camera that sees 81 units top to bottom and three
// lamps of the same name, the first one red, the middle one with an id.
class ReplayCommandTest : public CommandTest {
protected:
    void SetUp() override {
        // Runs first because it sets dir_, from which content_ is made, and clears that folder.
        CommandTest::SetUp();
        content_ = dir_ / "content";
        write(content_ / "game.json", R"({"firstScene": "Room", "layers": ["Default"]})");
        // The tests below count on these numbers. orthographicSize is half the height, so 40.5
        // gives 81 units; the red lamp, 6 wide around x = -30, reaches from -33 to -27. The other
        // two have a click area but no sprite, so they leave nothing in a picture.
        write(content_ / "scenes/Room.json", R"({"objects": [
            {"name": "Camera", "parts": {"camera": {"orthographicSize": 40.5}}},
            {"name": "Rooms", "children": [
              {"name": "Lamp", "position": [-30, 0, 0],
               "parts": {"clickArea": {"size": [6, 6]}, "sprite": {"size": [6, 6], "color": "#ff0000"}}},
              {"name": "Lamp", "id": "middle", "active": false, "position": [0, 5, 0],
               "parts": {"clickArea": {"size": [6, 6]}}},
              {"name": "Lamp", "position": [60, 0, 0], "parts": {"clickArea": {"size": [6, 6]}}}
            ]}]})");
    }

    // Writes the steps to test.play, over those of an earlier call in the same test, and runs them
    // on the small game. Messages about a step therefore begin with test.play and the step's line.
    Outcome replay(const std::string& play, std::vector<std::string> options = {}) {
        const fs::path script = dir_ / "test.play";
        write(script, play);
        std::vector<std::string> args = {"replay", script.string(), "--content", content_.string()};
        args.insert(args.end(), options.begin(), options.end());
        return vostrel(args);
    }

    fs::path content_;
};

// Indices count from 0 among siblings of the same name, and an inactive one counts too. Without an
// index the path means the first, so Rooms/Lamp and Rooms/Lamp[0] are the same lamp, and #middle
// and Rooms/Lamp[1] are another.
TEST_F(ReplayCommandTest, PathsPickSiblingsByIndexOrId) {
    const Outcome o = replay(
        "expect position Rooms/Lamp -30 0\n"
        "expect position Rooms/Lamp[1] 0 5\n"
        "expect active #middle false\n"
        "expect effective Rooms/Lamp[1] false\n"
        "expect position Rooms/Lamp[2] 60 0\n"
        "tap Rooms/Lamp[2]\n"
        "tap Rooms/Lamp[0]\n");
    EXPECT_EQ(o.code, 0) << o.out;
    // One step for each of the seven lines.
    EXPECT_THAT(o.out, HasSubstr("passed (7 steps"));

    // Three lamps end at index 2. A step that names no object fails the playtest, so the code is 1
    // and not 2.
    const Outcome missing = replay("expect position Rooms/Lamp[3] 0 0\n");
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.out, HasSubstr("test.play:1:1: error: no object Rooms/Lamp[3] in scene Room"));
}

// The height stays at 81 units and the width follows the screen's shape. 1280x720 gives 81 * 1280
// / 720 = 144 units, 72 to each side of the middle; 720x720 gives 40.5 to each side, and 1920x720
// gives 108, so a tap at x = 100 lands on the screen there.
TEST_F(ReplayCommandTest, TheScreenDecidesWhatTheCameraSees) {
    // 1280x720 shows 144 units across, so the lamp at x = 60 is in view; a
    // square screen shows only 81.
    EXPECT_EQ(replay("tap Rooms/Lamp[2]\n").code, 0);
    const Outcome square = replay("tap Rooms/Lamp[2]\n", {"--screen", "720x720"});
    EXPECT_EQ(square.code, 1) << square.out;
    EXPECT_THAT(square.out, HasSubstr("test.play:1:1: error: tap Rooms/Lamp[2]: the point (60, 0) is off the screen"));
    EXPECT_THAT(square.out, HasSubstr("of 720x720"));
    // A wide one shows more, not the same stretched.
    EXPECT_EQ(replay("tap-at 100 0\n", {"--screen", "1920x720"}).code, 0);

    struct Bad {
        std::vector<std::string> options;
        const char* message;
    };
    // A side of zero or less is refused just as a word is, and so is a negative seed.
    const Bad bad[] = {
        {{"--screen", "720"}, "--screen: expected WIDTHxHEIGHT such as 1280x720, got \"720\""},
        {{"--screen", "0x720"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen", "-5x720"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--seed", "soon"}, "--seed: expected a whole number, got \"soon\""},
        {{"--seed", "-1"}, "--seed: expected a whole number"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        const Outcome o = replay("frames 1\n", b.options);
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_THAT(o.out, HasSubstr(b.message));
    }
    // The largest unsigned 64-bit number, 2 to the power of 64 less 1, is still a seed; a signed
    // type could not hold it.
    EXPECT_EQ(replay("frames 1\n", {"--seed", "18446744073709551615"}).code, 0);
}

TEST_F(ReplayCommandTest, TheScreenshotIsTheLastFrameAsTheScreenShowedIt) {
    const fs::path shot = dir_ / "shot.png";
    // The size of the picture follows --screen, and a 16:9 screen keeps the view at 144 units
    // across, so the red lamp is in it.
    const Outcome o = replay("frames 2\n", {"--screen", "640x360", "--screenshot", shot.string()});
    ASSERT_EQ(o.code, 0) << o.out;
    testing_sdl::Frame frame(shot);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame.width(), 640);
    EXPECT_EQ(frame.height(), 360);
    // 360 pixels for 81 units: the red lamp's 6 units at x = -30 lie about
    // 133 pixels left of the middle.
    const float unit = 360.0f / 81.0f;
    // The lamp's centre comes to about 186.7 pixels from the left, and the lamp covers about 173
    // to 200, so the sample lies well inside it however it is rounded. Row 180 is the middle of
    // the height, where y is 0.
    EXPECT_TRUE(testing_sdl::near(frame.at(320 - 30 * unit, 180), {255, 0, 0, 255}))
        << testing_sdl::str(frame.at(320 - 30 * unit, 180));
    // No sprite lies at the origin, so the picture is black there.
    EXPECT_TRUE(testing_sdl::near(frame.at(320, 180), {0, 0, 0, 255})) << testing_sdl::str(frame.at(320, 180));

    const Outcome unwritable = replay("frames 1\n", {"--screenshot", (dir_ / "no/such/folder/shot.png").string()});
    EXPECT_EQ(unwritable.code, 2) << unwritable.out;
    EXPECT_THAT(unwritable.out, HasSubstr("cannot write the screenshot"));
}

// A path that cannot be a playtest is refused before a step runs, with 2 and a message that starts
// with the path as it was given.
TEST_F(ReplayCommandTest, APlaytestMustBeAReadableFileOfBoundedSize) {
    const fs::path big = dir_ / "big.play";
    write(big, "frames 1\n");
    // 64 shifted left by 20 is 67,108,864 bytes, exactly 64 MiB; the one byte more takes the file
    // past the limit.
    fs::resize_file(big, (uintmax_t(64) << 20) + 1);  // sparse: nothing is written
    struct Case {
        std::string path;
        const char* message;
    };
    // /dev/zero never comes to an end, so a command that read it before looking at its type would
    // not return.
    const Case cases[] = {
        {dir_.string(), "not a playtest file (a folder)"},
        {"/dev/zero", "not a playtest file (not a regular file)"},
        {(dir_ / "none.play").string(), "no such playtest"},
        {big.string(), "the playtest is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = vostrel({"replay", c.path, "--content", content_.string()});
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_THAT(o.out, HasSubstr(c.path + ": " + c.message));
        EXPECT_THAT(o.out, Not(HasSubstr("passed")));
    }
}

// The header and the screenshot step do inside a playtest what --screen and --screenshot do on the
// command line. Where both give a screen, the command line wins: with 1280x720 the lamp at x = 60
// is in view again in spite of the header.
TEST_F(ReplayCommandTest, AHeaderSetsTheScreenAndAScreenshotKeepsAnyMoment) {
    // As on the square screen above, unless the command line says otherwise.
    const Outcome square = replay("# screen: 720x720\ntap Rooms/Lamp[2]\n");
    EXPECT_EQ(square.code, 1) << square.out;
    EXPECT_THAT(square.out, HasSubstr("of 720x720"));
    EXPECT_EQ(replay("# screen: 720x720\ntap Rooms/Lamp[2]\n", {"--screen", "1280x720"}).code, 0);

    const fs::path shot = dir_ / "moment.png";
    // The step stands between two frames and the run goes on after it, so the picture is not tied
    // to the end of the run as that of --screenshot is.
    const Outcome o = replay("# screen: 640x360\nframes 1\nscreenshot " + shot.string() + "\nframes 1\n");
    ASSERT_EQ(o.code, 0) << o.out;
    testing_sdl::Frame frame(shot);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame.width(), 640);
    EXPECT_EQ(frame.height(), 360);
    const float unit = 360.0f / 81.0f;
    EXPECT_TRUE(testing_sdl::near(frame.at(320 - 30 * unit, 180), {255, 0, 0, 255}))
        << testing_sdl::str(frame.at(320 - 30 * unit, 180));

    // Here the path that cannot be written belongs to a step, so the playtest fails with 1 at the
    // step's place; the same path given to --screenshot exits with 2.
    const Outcome unwritable = replay("screenshot " + (dir_ / "no/such/folder/shot.png").string() + "\n");
    EXPECT_EQ(unwritable.code, 1) << unwritable.out;
    EXPECT_THAT(unwritable.out, HasSubstr("test.play:1:1: error: screenshot "));
    EXPECT_THAT(unwritable.out, HasSubstr("cannot write the picture"));
}

// Two runs that differ only in --overlay and the picture's name, compared at the same pixels. Rows
// count downwards in a picture, so a point 5 units up, where the inactive lamp is, lies at 180 - 5
// * unit.
TEST_F(ReplayCommandTest, TheAuthorsOverlayOutlinesTheClickAreasInAScreenshot) {
    const fs::path plain = dir_ / "plain.png", marked = dir_ / "marked.png";
    ASSERT_EQ(replay("frames 2\n", {"--screen", "640x360", "--screenshot", plain.string()}).code, 0);
    const Outcome o = replay("frames 2\n", {"--screen", "640x360", "--overlay", "--screenshot", marked.string()});
    ASSERT_EQ(o.code, 0) << o.out;
    testing_sdl::Frame without(plain), with(marked);
    ASSERT_TRUE(without.ok() && with.ok());
    // The red lamp's 6-unit area: its left edge is outlined in green, its
    // middle stays red; without the overlay the edge is the lamp's red.
    const float unit = 360.0f / 81.0f;
    // The edge is at x = -33, the centre at -30 less half the width of 6. That is about 173.3
    // pixels from the left, and the half pixel more puts the sample just inside the area.
    const float left = 320 - 33 * unit + 0.5f;
    const SDL_Color green{60, 230, 90, 255};
    EXPECT_TRUE(testing_sdl::near(with.at(left, 180), green, 8)) << testing_sdl::str(with.at(left, 180));
    // The same pixel without the option is not green, so the outline must come from the overlay.
    EXPECT_FALSE(testing_sdl::near(without.at(left, 180), green, 8));
    EXPECT_TRUE(testing_sdl::near(with.at(320 - 30 * unit, 180), {255, 0, 0, 255}));
    // The inactive lamp in the middle has no outline.
    EXPECT_TRUE(testing_sdl::near(with.at(320 - 3 * unit + 0.5f, 180 - 5 * unit), {0, 0, 0, 255}));
}

TEST_F(ReplayCommandTest, TheEventsFileHoldsEveryEventOfTheRunAsJsonLines) {
    const fs::path events = dir_ / "events.jsonl";
    // Puts a line in the file beforehand: the last check on the names then shows that a run
    // replaces the file and does not add to it.
    write(events, "{\"name\":\"left over from an earlier run\"}\n");
    const fs::path fixture = fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/basic";
    const fs::path script = dir_ / "drawer.play";
    // The playtest demands the event itself, so an exit code of 0 already says that it was sent;
    // the lines read afterwards show that it reached the file too.
    write(script,
          "tap #drawer-closed\n"
          "expect event Game:Click:Kitchen-DrawerClosed\n");
    const Outcome o = vostrel({"replay", script.string(), "--content", fixture.string(), "--events",
                               events.string(), "--seed", "3"});
    ASSERT_EQ(o.code, 0) << o.out;

    std::ifstream in(events);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        // With exceptions turned off a line that is not JSON becomes a discarded value, which is
        // no object, so the next assertion fails with the line shown beside it.
        json event = json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object());
        // An event without a name adds an empty string here and does not throw.
        names.push_back(event.value("name", ""));
    }
    EXPECT_THAT(names, ::testing::Contains("Game:Click:Kitchen-DrawerClosed"));
    EXPECT_THAT(names, Not(::testing::Contains("left over from an earlier run")));

    const Outcome unwritable =
        vostrel({"replay", script.string(), "--content", fixture.string(), "--events", (dir_ / "no/such/folder/e.jsonl").string()});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_THAT(unwritable.out, HasSubstr("cannot write the events file"));
}

// A store that cannot be read must neither stop the run nor be lost: the command starts a new one
// in its place and keeps the old bytes under another name.
TEST_F(ReplayCommandTest, AnUnreadableStoreIsKeptAsideAndTheRunSavesAfresh) {
    const fs::path data = dir_ / "data";
    const std::string garbage = "not a store at all, but the player's bytes all the same";
    write(data / "prefs.sqlite", garbage);
    const fs::path script = dir_ / "drawer.play";
    // The steps pass only if the new store works in both directions: the tap's pref is written,
    // and after the restart the drawer is open again.
    write(script,
          "tap #drawer-closed\n"
          "wait 0.1\n"
          "expect pref SaveState:Rooms:Kitchen:DrawerOpen 1\n"
          "restart\n"
          "expect active Rooms/Kitchen/DrawerOpen true\n");
    const fs::path fixture = fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/basic";
    const Outcome o = vostrel({"replay", script.string(), "--content", fixture.string(), "--data-dir", data.string()});
    ASSERT_EQ(o.code, 0) << o.out;

    std::vector<fs::path> aside;
    // The name goes on after "corrupt-" with a part the test does not know, so the folder is
    // searched by prefix.
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) aside.push_back(entry.path());
    // Stops the test here when there is none, because aside[0] is read next. More than one would
    // mean that the new store was set aside as well, for instance at the restart.
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    // Compared byte for byte, and read as binary, so the old file must have been kept exactly as
    // it was.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

}  // namespace
}  // namespace vostrel
