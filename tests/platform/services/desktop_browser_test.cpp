/*
 * Checks that opening a link starts an outside command with the address as its one argument, and
 * that every outcome is told back. The fixture puts a small script in the place of the desktop's
 * opener. That script appends what it was given to a record file, while a log sink gathers the
 * reports. Tests then compare the record, the reports and the process list with what they expect.
 * As openers run as separate processes, a test waits or polls before it trusts what they leave
 * behind.
 */
#include "platform/services/desktop_browser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// The children of this process that the system still lists (running or
// defunct), each as "PID STATE".
std::vector<std::string> ourChildren() {
    std::vector<std::string> found;
    const std::string parent = std::to_string(getpid());
    // With the error code passed in, a /proc that cannot be opened gives an empty list, not an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and this read; its text is then empty and the
        // check below skips it.
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The last ')' is searched for because a process name may itself hold spaces and brackets.
        // In "812 (sh) Z 700 1" it is at 7, so the state is at 9 and the parent's number starts at
        // 11.
        const size_t name = stat.rfind(')');
        if (name == std::string::npos || name + 4 > stat.size()) continue;
        // "PID (NAME) STATE PPID ..."
        const char state = stat[name + 2];
        const size_t ppidStart = name + 4;
        const std::string ppid = stat.substr(ppidStart, stat.find(' ', ppidStart) - ppidStart);
        if (ppid == parent) found.push_back(pid + " " + state);
    }
    return found;
}

// Keeps NUL bytes, which the record uses as separators; a file that does not exist reads as an
// empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fake opener that writes how many arguments it got and then each one,
// NUL-terminated, to a file; the folder also serves as a trap for anything a
// shell would run.
class DesktopBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("vostrel-browser-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        opener_ = dir_ / "fake-opener";
        record_ = dir_ / "opened";
        // The script appends, so several opens in one test add up in the record. The stream is a
        // temporary: the file is written and closed when this statement ends, before anything runs
        // it.
        std::ofstream(opener_) << "#!/bin/sh\n"
                               << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '"
                               << record_.string() << "'\n";
        fs::permissions(opener_, fs::perms::owner_all);
        // The sink holds a pointer to this fixture, so TearDown has to put the earlier one back
        // before the fixture goes.
        previousSink_ = setLogSink([this](LogLevel level, std::string_view message) {
            reports_.push_back({level, std::string(message)});
        });
    }
    void TearDown() override {
        setLogSink(previousSink_);
        fs::remove_all(dir_);
    }

    fs::path dir_, opener_, record_;
    std::vector<std::pair<LogLevel, std::string>> reports_;
    LogSink previousSink_;
};

TEST_F(DesktopBrowserTest, RefusesAnythingButAWebAddress) {
    const std::vector<std::string> refused = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "http://x\n",
        "http://x\r\nsecond",
        "http://a b",
        "http://x\t",
        std::string("http://x\0y", 10),
        "http://x\x7f",
        "-flag",
        "--help",
        " http://x",
        "http://",
        "https://",
        "http:///etc/passwd",
        "http:x",
        "ftp://x",
        "mailto:someone@example.org",
        "data:text/html,<script>",
        "httpx://x",
    };
    DesktopBrowserOpener browser(opener_.string());
    for (const std::string& address : refused) {
        SCOPED_TRACE(::testing::PrintToString(address));
        // Cleared for each address, so that the count below means exactly one report per refusal.
        reports_.clear();
        EXPECT_FALSE(isWebAddress(address));
        EXPECT_FALSE(browser.open(address));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].first, LogLevel::Warning);
        EXPECT_EQ(reports_[0].second.find('\n'), std::string::npos) << "a report is one line";
    }
    // With no opener still running, the missing record below cannot merely be late.
    EXPECT_EQ(browser.running(), 0u);
    EXPECT_FALSE(fs::exists(record_)) << "the opener never ran";

    // The scheme counts in upper, lower or mixed case; these are only judged, not opened.
    for (const char* address : {"http://example.org", "HTTPS://Example.org/a?b=c#d", "hTtP://127.0.0.1:8080/"})
        EXPECT_TRUE(isWebAddress(address)) << address;
}

TEST_F(DesktopBrowserTest, HandsAShellHostileAddressOverAsExactlyOneArgument) {
    const fs::path trap = dir_ / "ran";
    // A space would get the address refused, so ${IFS} takes its place: a shell would expand it
    // and create the trap file by any of three ways, $(), backticks or a semicolon.
    const std::vector<std::string> addresses = {
        "https://example.org/store?id=1&x=2",
        "https://example.org/$(touch${IFS}" + trap.string() + ")`touch${IFS}" + trap.string() +
            "`;touch${IFS}" + trap.string() + "|>'\"*?~!{a,b}",
    };
    DesktopBrowserOpener browser(opener_.string());
    std::string expected;
    for (const std::string& address : addresses) {
        EXPECT_TRUE(browser.open(address)) << address;
        // Each opener must end before the next starts, or the records could come in another order
        // than `expected`.
        ASSERT_TRUE(browser.waitForChildren(std::chrono::seconds(10)));
        // The leading 1 is the script's argument count; an address split at its '&' or altered by
        // a shell would not match.
        expected += "1\n" + address + '\0';
    }
    EXPECT_EQ(readBytes(record_), expected);
    EXPECT_FALSE(fs::exists(trap)) << "nothing in the address was run";
    EXPECT_TRUE(reports_.empty());
}

// An opener that has ended is reaped at once, with nothing more asked of the
// browser: no child of the game stays defunct until the next link.
TEST_F(DesktopBrowserTest, AnOpenerIsReapedTheMomentItEnds) {
    DesktopBrowserOpener browser(opener_.string());
    ASSERT_TRUE(browser.open("https://example.org/a"));
    ASSERT_TRUE(browser.open("https://example.org/b"));
    // The process list is asked, not `browser`, because a call there could do the reaping itself.
    // A defunct child stays listed until it is reaped; the loop allows about 10 seconds (2000
    // times 5 ms).
    std::vector<std::string> left = ourChildren();
    for (int i = 0; i < 2000 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        left = ourChildren();
    }
    EXPECT_TRUE(left.empty()) << "children left: " << ::testing::PrintToString(left);
    // Both ran (side by side, so in either order).
    EXPECT_THAT(readBytes(record_), ::testing::HasSubstr(std::string("https://example.org/a") + '\0'));
    // The closing NUL makes the match reach the argument's end, so a longer address would not
    // pass.
    EXPECT_THAT(readBytes(record_), ::testing::HasSubstr(std::string("https://example.org/b") + '\0'));
}

// How the opener ended is how the watched open ends: only an exit status of
// 0 means something took the address.
TEST_F(DesktopBrowserTest, AWatchedOpenSaysWhetherTheOpenerTookTheAddress) {
    struct Case {
        const char* name;
        const char* script;  // "" for no opener at all
        bool ok;
        const char* result;
    };
    // Each name is also the opener's file name. The "killed" script sends signal 9 to its own
    // shell, so it ends with no exit status at all.
    const Case cases[] = {
        {"opened", "exit 0", true, ""},
        {"no-browser", "exit 3", false, "exit status 3"},
        {"killed", "kill -9 $$", false, "signal 9"},
        {"missing", "", false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path opener = dir_ / c.name;
        // An empty script writes no file, so the start itself fails; the request must still become
        // done and carry the system's message.
        if (*c.script) {
            std::ofstream(opener) << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(opener, fs::perms::owner_all);
        }
        DesktopBrowserOpener browser(opener.string());
        const auto request = browser.openWatched("https://example.org");
        for (int i = 0; i < 2000 && !request->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->succeeded(), c.ok);
        EXPECT_EQ(request->result(), c.result);
    }
}

TEST_F(DesktopBrowserTest, AMissingOpenerCommandIsReported) {
    DesktopBrowserOpener browser((dir_ / "no-such-opener").string());
    // A failed start is known by the time open() returns, so nothing is waited for; it is reported
    // as an error, where a refused address is only a warning.
    EXPECT_FALSE(browser.open("https://example.org"));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].first, LogLevel::Error);
    EXPECT_THAT(reports_[0].second, ::testing::HasSubstr("no-such-opener"));
}

}  // namespace
}  // namespace vostrel
