/*
 * Drives the JSON-lines analytics sinks through their service interfaces and reads the files back
 * to check what was written. The fixture gives each test its own temporary folder and collects the
 * error messages that reach the log sink, so a test can assert on files and on failures alike.
 * Most events come from one helper whose calls run in the same order as a table of expected lines;
 * the comparison goes by index, so the two must change together. The last test leaves the
 * hand-wired sinks aside and goes through the engine's installed services.
 */
#include "platform/services/jsonl_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every line of a JSON-lines file, each parsed (a line that is not valid JSON fails the test).
std::vector<json> readLines(const fs::path& file) {
    // A file that cannot be opened gives an empty vector and no failure here, so callers have to
    // check the size themselves.
    std::vector<json> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions switched off a bad line comes back as a discarded value. It is reported
        // and still pushed, so later lines are read and the line count stays right.
        json parsed = json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << file << ": " << line;
        lines.push_back(parsed);
    }
    return lines;
}

class JsonlAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders. The folder is emptied first because a process id can come round again.
        dir_ = fs::temp_directory_path() /
               ("vostrel-analytics-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The sink captures this, so it must not outlive the fixture; TearDown puts the previous
        // one back. Messages below Error are dropped, which lets a test read an empty errors_ as
        // "nothing failed".
        previousSink_ = setLogSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) errors_.emplace_back(message);
        });
    }
    void TearDown() override {
        setLogSink(previousSink_);
        fs::remove_all(dir_);
    }

    // The three sinks on one log, as the desktop build wires them.
    struct Sinks {
        std::shared_ptr<AnalyticsLog> log;
        JsonlDesignEventService design;
        JsonlEventTracker tracker;
        JsonlCustomEventService custom;
    };
    std::unique_ptr<Sinks> makeSinks(std::optional<fs::path> eventsFile) {
        auto log = std::make_shared<AnalyticsLog>(std::move(eventsFile));
        // Plain new, because the nested brace lists cannot be forwarded through std::make_unique.
        // The three services receive the same log pointer, which is what brings their events
        // together in one events file and one total.
        return std::unique_ptr<Sinks>(new Sinks{log, {dir_ / kDesignEventsFile, log},
                                                {dir_ / kTrackerEventsFile, log},
                                                {dir_ / kCustomEventsFile, log}});
    }

    fs::path dir_;
    std::vector<std::string> errors_;
    LogSink previousSink_;
};

// The calls of one of each kind, and where each must land.
void sendOneOfEach(DesignEventService& design, EventTracker& tracker, CustomEventService& custom) {
    // The order of these calls is the order of the rows in kOneOfEach; a call added or moved here
    // needs the same change there.
    design.designEvent("Menu:Start");
    design.errorEvent(ErrorSeverity::Warning, "Share - no image");
    tracker.send({"Game:Click:Kitchen-Drawer", {{"room", std::string("Kitchen")}, {"Value", 2.5}}});
    tracker.sendWithInformation("Share", toJsonText({{"message", "no image"}}));
    custom.customEvent("Game:OpenHints", {{"Value", 3.0}});
}

struct ExpectedLine {
    const char* file;  // the sink's own file
    const char* service;
    const char* name;
    json extra;  // fields the line carries besides time, service and name
};

const std::vector<ExpectedLine> kOneOfEach = {
    {kDesignEventsFile, "design", "Menu:Start", json::object()},
    {kDesignEventsFile, "error", "Share - no image", {{"severity", "warning"}}},
    {kTrackerEventsFile, "tracker", "Game:Click:Kitchen-Drawer", {{"fields", {{"room", "Kitchen"}, {"Value", 2.5}}}}},
    {kTrackerEventsFile, "tracker", "Share", {{"information", R"({"message":"no image"})"}}},
    {kCustomEventsFile, "custom", "Game:OpenHints", {{"data", {{"Value", 3.0}}}}},
};

// Checks the time by its shape, since its value cannot be predicted, then compares the rest of the
// object whole, so a surplus field fails as well as a missing one. The ASSERTs leave this helper
// and not the calling test.
void expectLine(const json& line, const ExpectedLine& expected) {
    SCOPED_TRACE(expected.name);
    // Accepts text such as 2024-01-31T09:05:07.123Z: exactly three digits of milliseconds and a
    // closing Z. regex_match must cover the whole string, so nothing may follow.
    static const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    ASSERT_TRUE(line.is_object());
    ASSERT_TRUE(line.contains("time"));
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), stamp)) << line["time"];
    json rest = line;
    rest.erase("time");
    // For the second row this becomes {"severity":"warning","service":"error","name":"Share - no
    // image"}.
    json want = expected.extra;
    want["service"] = expected.service;
    want["name"] = expected.name;
    EXPECT_EQ(rest, want);
}

TEST_F(JsonlAnalyticsTest, EachServiceWritesItsOwnFileAndAllReachTheEventsFile) {
    // SetUp does not make the "replay" folder, so the test passes only if it gets created on the
    // way to the first write.
    fs::path eventsFile = dir_ / "replay" / "events.jsonl";
    auto sinks = makeSinks(eventsFile);
    sendOneOfEach(sinks->design, sinks->tracker, sinks->custom);

    std::vector<json> all = readLines(eventsFile);
    ASSERT_EQ(all.size(), kOneOfEach.size());
    std::map<std::string, size_t> nextInFile;
    for (size_t i = 0; i < kOneOfEach.size(); ++i) {
        expectLine(all[i], kOneOfEach[i]);
        std::vector<json> own = readLines(dir_ / kOneOfEach[i].file);
        size_t index = nextInFile[kOneOfEach[i].file]++;
        ASSERT_LT(index, own.size());
        EXPECT_EQ(own[index], all[i]) << "the sink's line and the events file's line are the same event";
    }
    // The loop looks only at expected lines; comparing the final counts (2, 2 and 1) also catches
    // a line too many.
    for (const auto& [file, count] : nextInFile) EXPECT_EQ(readLines(dir_ / file).size(), count) << file;
    EXPECT_EQ(sinks->log->total(), 5);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(JsonlAnalyticsTest, HostileTextStaysOneValidLine) {
    auto sinks = makeSinks(dir_ / "events.jsonl");
    // Holds quotes, a line break, a backslash and a control character. An unescaped line break
    // would split the event over two lines and break both the parsing and the count of three.
    const std::string name = "Game:Click:\"quoted\"\nsecond line\\ \x01 end";
    // None of these bytes form valid UTF-8: 0xE9 lacks its continuation bytes, and 0xFF and 0xFE
    // never occur in it. The JSON library's dump throws on such text by default, so the sinks have
    // to deal with it.
    const std::string notUtf8 = "caf\xe9 \xff\xfe";
    sinks->design.designEvent(name);
    sinks->custom.customEvent(notUtf8, {{notUtf8, std::string("\xc3")}});
    sinks->tracker.sendWithInformation("Warning", toJsonText({{"message", notUtf8}, {"quote", "\"}"}}));

    std::vector<json> lines = readLines(dir_ / "events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], name);
    // Only the readable start is fixed; what takes the place of the bad bytes is left open.
    EXPECT_THAT(lines[1]["name"].get<std::string>(), ::testing::StartsWith("caf"));
    // The information field is JSON text carried inside a JSON string, so it needs a second parse.
    json information = json::parse(lines[2]["information"].get<std::string>());
    EXPECT_EQ(information["quote"], "\"}");
}

TEST_F(JsonlAnalyticsTest, ListenersSeeEveryEventUntilRemoved) {
    auto sinks = makeSinks(std::nullopt);
    std::vector<std::pair<std::string, std::string>> seen;
    int id = sinks->log->addListener([&](const std::string& name, const json& event) {
        seen.emplace_back(name, event["service"].get<std::string>());
    });
    // Throws on the fifth and last event. The first listener must still have seen all five, and
    // the log must still have counted the failing one.
    sinks->log->addListener([](const std::string& name, const json&) {
        if (name == "Game:OpenHints") throw std::runtime_error("listener bug");
    });

    sendOneOfEach(sinks->design, sinks->tracker, sinks->custom);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"Menu:Start", "design"},
                                                                    {"Share - no image", "error"},
                                                                    {"Game:Click:Kitchen-Drawer", "tracker"},
                                                                    {"Share", "tracker"},
                                                                    {"Game:OpenHints", "custom"}}));
    EXPECT_EQ(errors_.size(), 1u) << "a failing listener is reported, not thrown into the game";
    EXPECT_TRUE(sinks->log->sent("Game:OpenHints"));
    EXPECT_EQ(sinks->log->count("Menu:Start"), 1);
    EXPECT_FALSE(sinks->log->sent("Menu:Continue"));

    sinks->log->removeListener(id);
    sinks->design.designEvent("Menu:Exit");
    // The removed listener stays at five events while the log goes on counting.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(sinks->log->count("Menu:Exit"), 1);
}

TEST_F(JsonlAnalyticsTest, AnUnwritableFileIsReportedOnceAndEventsStillFlow) {
    fs::create_directories(dir_ / kDesignEventsFile);  // a folder where the file should be
    auto sinks = makeSinks(std::nullopt);
    sinks->design.designEvent("Menu:Start");
    sinks->design.designEvent("Menu:Exit");
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], ::testing::HasSubstr(kDesignEventsFile));
    EXPECT_EQ(sinks->log->total(), 2);
}

TEST_F(JsonlAnalyticsTest, InstalledSinksWriteIntoTheDataFolderAndAppendAcrossRuns) {
    fs::path eventsFile = dir_ / "events.jsonl";
    // Each pass is one run of the game: engine and log are destroyed at the end of the body, and
    // the next pass opens the same files again. Truncating on open would lose the first run's
    // lines.
    for (const char* name : {"Menu:Start", "Menu:Continue"}) {
        EngineConfig config;
        config.dataDir = dir_;
        Engine engine(config);
        auto log = installDesktopAnalytics(engine, dir_, eventsFile);
        ASSERT_EQ(engine.services().get<AnalyticsLog>(), log.get());
        ASSERT_NE(engine.services().get<DesignEventService>(), nullptr);
        ASSERT_NE(engine.services().get<EventTracker>(), nullptr);
        ASSERT_NE(engine.services().get<CustomEventService>(), nullptr);
        engine.services().get<DesignEventService>()->designEvent(name);
        engine.services().get<EventTracker>()->send({name, {}});
        engine.services().get<CustomEventService>()->customEvent(name, {});
    }
    std::vector<json> all = readLines(eventsFile);
    // Two runs with three services each give six lines here and two in each service's own file.
    // The first and last names show that the second run was added after the first.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0]["name"], "Menu:Start");
    EXPECT_EQ(all[5]["name"], "Menu:Continue");
    for (const char* file : {kDesignEventsFile, kTrackerEventsFile, kCustomEventsFile})
        EXPECT_EQ(readLines(dir_ / file).size(), 2u) << file;
}

}  // namespace
}  // namespace vostrel
