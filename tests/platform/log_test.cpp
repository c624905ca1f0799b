// Where reports go: the process's sink, or a capture of the thread that made them.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;

TEST(LogTest, ThreadCaptureKeepsItsThreadsReportsAndOnlyThose) {
    std::mutex m;
    std::vector<std::string> process;
    auto previous = setLogSink([&](LogLevel, std::string_view s) {
        std::lock_guard lock(m);
        process.emplace_back(s);
    });
    // Engines on worker threads, each reporting while the others do.
    std::vector<std::vector<std::string>> heard(4);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([w, &heard] {
            ThreadLogCapture capture([&heard, w](LogLevel, std::string_view s) { heard[w].emplace_back(s); });
            for (int i = 0; i < 200; ++i) logError("worker " + std::to_string(w));
        });
    logWarning("main");
    for (auto& t : workers) t.join();
    for (int w = 0; w < 4; ++w) {
        ASSERT_EQ(heard[w].size(), 200u);
        for (const auto& s : heard[w]) EXPECT_EQ(s, "worker " + std::to_string(w));
    }
    EXPECT_THAT(process, ElementsAre("main"));

    // Nested captures: the inner one hears while it lives, then the outer again, then the process.
    std::vector<std::string> outer, inner;
    {
        ThreadLogCapture a([&](LogLevel, std::string_view s) { outer.emplace_back(s); });
        logInfo("one");
        {
            ThreadLogCapture b([&](LogLevel, std::string_view s) { inner.emplace_back(s); });
            logInfo("two");
        }
        logInfo("three");
    }
    logInfo("four");
    setLogSink(previous);
    EXPECT_THAT(outer, ElementsAre("one", "three"));
    EXPECT_THAT(inner, ElementsAre("two"));
    EXPECT_THAT(process, ElementsAre("main", "four"));
}

}  // namespace
}  // namespace vostrel
