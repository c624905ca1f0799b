// Fuzzing the playtest language: each input is a playtest. It is parsed, and
// one that parses is run headless on the game's content with a fresh data
// folder, as `vostrel replay` runs it without a window. Runs longer than a
// few hundred frames are skipped to keep every input quick.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "platform/log.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "playtest/game_driver.h"
#include "playtest/playtest.h"

namespace {

using namespace vostrel;

constexpr long long kFrameBudget = 600;

struct Setup {
    ScriptRegistry registry;
    std::shared_ptr<Content> content;
    std::filesystem::path dataDir;

    Setup() {
        setLogSink([](LogLevel, std::string_view) {});
        registerGameScripts(registry);
        std::vector<std::string> faults;
        content = Content::read(std::filesystem::path(VOSTREL_SOURCE_DIR) / "content", faults);
        dataDir = std::filesystem::temp_directory_path() / ("vostrel-fuzz-playtest-" + std::to_string(getpid()));
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// At most how many frames the playtest runs.
long long framesOf(const Playtest& test) {
    long long total = 0;
    for (const PlayStep& step : test.steps) {
        if (step.verb == "frames") {
            long long n = 0;
            parsePlaytestWhole(step.args[0], n);
            total += n;
        } else if (step.verb == "wait") {
            double seconds = 0;
            parsePlaytestNumber(step.args[0], seconds);
            total += playtestWaitFrames(seconds);
        } else {
            total += 2;
        }
        if (total > kFrameBudget) break;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = setup();
    Playtest test;
    std::vector<std::string> errors;
    if (!parsePlaytest(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play", test, errors)) return 0;
    if (framesOf(test) > kFrameBudget) return 0;
    // Screenshots would write files wherever the input says; this run draws nothing anyway.
    for (const PlayStep& step : test.steps)
        if (step.verb == "screenshot") return 0;

    std::error_code ec;
    std::filesystem::remove_all(s.dataDir, ec);
    std::filesystem::create_directories(s.dataDir, ec);
    RunOptions options;
    options.dataDir = s.dataDir;
    options.seed = 1;
    options.openBrowser = false;
    if (!test.screen.empty()) parseScreenSize(test.screen, options.screen.width, options.screen.height);
    options.mobile = test.mobile;
    GameDriver driver(s.content, s.registry, options, nullptr);
    runPlaytest(test, driver);
    return 0;
}
