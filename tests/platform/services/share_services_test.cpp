// The desktop's picture viewer and the headless share log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/services/desktop_viewer.h"
#include "platform/services/share_log.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// Reads in binary up to the end of the file, so NUL bytes are kept; the viewer test relies on
// that.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShareServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vostrel-share-services-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Keeps messages of every level. The lambda captures this, so TearDown has to restore the
        // previous sink before the fixture goes away.
        previousSink_ = setLogSink([this](LogLevel, std::string_view message) { reports_.emplace_back(message); });
    }
    void TearDown() override {
        setLogSink(previousSink_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<std::string> reports_;
    LogSink previousSink_;
};

TEST_F(ShareServicesTest, TheViewerGetsThePictureAsItsOnlyArgumentAndNoShell) {
    const fs::path viewer = dir_ / "fake-viewer";
    const fs::path record = dir_ / "opened";
    // The script appends its argument count and then each argument ended by a NUL, so a second
    // start would show up as extra bytes. The temporary stream closes at the end of the statement,
    // which matters because Linux refuses to execute a file still open for writing.
    std::ofstream(viewer) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s\\0' \"$@\"; } >> '" << record.string()
                          << "'\n";
    // A newly written file has no execute permission, and without it the viewer could not be
    // started.
    fs::permissions(viewer, fs::perms::owner_all);
    // A shell would make the trap file in the working folder.
    const fs::path trap = fs::current_path() / "vostrel-viewer-trap";
    // A shell would run the $(...) and backtick parts of this name and split it at the spaces and
    // the semicolon.
    const fs::path picture = dir_ / "shot $(touch vostrel-viewer-trap);`touch vostrel-viewer-trap`.png";
    std::ofstream(picture) << "png";

    DesktopFileViewer files(viewer.string());
    EXPECT_TRUE(files.open(picture.string()));
    // The viewer runs as a child process, so the record is complete only once it has ended.
    ASSERT_TRUE(files.waitForChildren(std::chrono::seconds(10)));
    EXPECT_EQ(readBytes(record), "1\n" + picture.string() + '\0');
    EXPECT_FALSE(fs::exists(trap));

    // A relative name, a missing file, a folder and a text that a viewer could take for an option.
    for (const std::string& refused : {std::string("shot.png"), (dir_ / "missing.png").string(), dir_.string(),
                                       std::string("-h")}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(files.open(refused));
    }
    // Waits again so that a child started by mistake would have had time to write before the
    // record is compared.
    ASSERT_TRUE(files.waitForChildren(std::chrono::seconds(10)));
    EXPECT_EQ(readBytes(record), "1\n" + picture.string() + '\0');  // nothing more was started
}

TEST_F(ShareServicesTest, TheShareLogWritesEachRequestAndTellsTheAnalyticsLog) {
    auto log = std::make_shared<AnalyticsLog>(dir_ / "events.jsonl");
    ShareLog shares(dir_, log);
    ShareRequest request;
    request.text = "Check out Vostrel! https://example.test/game";
    request.filePath = (dir_ / "screenshot.png").string();
    shares.share(request);
    shares.share(request);
    // The shared text serves as the event's name, so two identical requests count as two.
    EXPECT_EQ(log->count(request.text), 2);
    // The share log's own file and the analytics events file must hold the same fields; the first
    // line of each is checked.
    for (const fs::path& file : {dir_ / kSharesFile, dir_ / "events.jsonl"}) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        const auto event = nlohmann::json::parse(line);
        EXPECT_EQ(event["service"], "share");
        EXPECT_EQ(event["name"], request.text);
        EXPECT_EQ(event["file"], request.filePath);
        // The test sets neither the type nor the chooser flag, so both must be filled in without
        // the caller.
        EXPECT_EQ(event["mimeType"], "image/png");
        EXPECT_EQ(event["chooser"], true);
    }
}

}  // namespace
}  // namespace vostrel
