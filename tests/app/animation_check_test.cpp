// `check` on a broken copy of the animation fixture: each limit that the
// animation toggles put on scene data is named with its file, place and
// object before anything plays.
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
using nlohmann::json;

std::pair<int, std::string> check(const fs::path& content) {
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

TEST(AnimationCheck, NamesEveryToggleThatWouldWaitForever) {
    const fs::path fixture = fs::path(VOSTREL_SOURCE_DIR) / "tests/fixtures/anim";
    const auto [goodCode, goodOut] = check(fixture);
    ASSERT_EQ(goodCode, 0) << goodOut;

    const fs::path copy = fs::temp_directory_path() / ("vostrel-animation-check-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(fixture, copy, fs::copy_options::recursive);
    json game;
    {
        std::ifstream in(copy / "scenes/Game.json");
        game = json::parse(in);
    }
    json& workshop = game["objects"][2]["children"][0]["children"];
    const std::string at = "/objects/2/children/0/children/";
    auto index = [&](const std::string& name) {
        for (size_t i = 0; i < workshop.size(); ++i)
            if (workshop[i]["name"] == name) return i;
        ADD_FAILURE() << "no " << name;
        return size_t(0);
    };
    struct Fault {
        std::string place, object, message;
    };
    std::vector<Fault> expected;

    // The lid's animation runs at 0 frames a second: its blocking end toggle
    // would keep the camera locked.
    const size_t lid = index("Lid");
    workshop[lid]["scripts"][0]["settings"]["framesAnimation"]["FPS"] = 0;
    expected.push_back({at + std::to_string(lid) + "/scripts/1", "Rooms/Workshop/Lid",
                        "FPS of 0: the loop end it waits for never comes, and with blockCamera the camera would stay "
                        "locked for good"});
    // The spark loses its animator; its frame toggle has nothing to hear.
    const size_t spark = index("Spark");
    workshop[spark]["scripts"].erase(1);
    expected.push_back({at + std::to_string(spark) + "/scripts/0", "Rooms/Workshop/Spark",
                        "carries no FramesAnimator: the frame it waits for never comes"});
    // A crate whose animator has no frames, and a glow with nothing to tint.
    workshop.push_back(json::parse(R"({"name": "Crate", "parts": {"sprite": {}}, "scripts": [
        {"kind": "FramesAnimator"}, {"kind": "ToggleObjectsOnAnimationEnd"}]})"));
    expected.push_back({at + std::to_string(workshop.size() - 1) + "/scripts/1", "Rooms/Workshop/Crate",
                        "has no frames: the loop end it waits for never comes"});
    workshop.push_back(json::parse(R"({"name": "Glow", "scripts": [{"kind": "ToggleObjectsOnColorChange"}]})"));
    expected.push_back({at + std::to_string(workshop.size() - 1) + "/scripts/0", "Rooms/Workshop/Glow",
                        "its object has no sprite to tint"});
    std::ofstream(copy / "scenes/Game.json", std::ios::trunc) << game.dump(2);

    const auto [code, out] = check(copy);
    EXPECT_EQ(code, 1) << out;
    // Each on one line: the file (with line and column), the place, the object, the fault.
    std::vector<std::string> lines;
    for (std::istringstream in(out); std::getline(in, lines.emplace_back());) {}
    for (const Fault& f : expected) {
        bool found = false;
        for (const std::string& line : lines)
            found = found || (line.rfind((copy / "scenes/Game.json:").string(), 0) == 0 &&
                              line.find(f.place + ": object " + f.object + ": ") != std::string::npos &&
                              line.find(f.message) != std::string::npos);
        EXPECT_TRUE(found) << f.object << ": " << f.message << "\n" << out;
    }
    EXPECT_THAT(out, HasSubstr(std::to_string(expected.size()) + " faults")) << out;
    fs::remove_all(copy);
}

}  // namespace
}  // namespace vostrel
