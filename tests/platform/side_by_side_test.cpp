#include "platform/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace vostrel {
namespace {

TEST(SideBySide, EveryPieceRunsOnce) {
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(1000)}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        sideBySide(count, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << "piece " << i;
    }
}

// A piece that throws, on whichever thread it runs, does not end the program:
// every thread finishes, no piece starts once it has thrown, and the
// exception comes out of sideBySide on the calling thread.
TEST(SideBySide, APieceThatThrowsIsThrownOnTheCallingThread) {
    struct Case {
        const char* what;
        size_t count;
        bool (*throws)(size_t);
    };
    const Case cases[] = {
        {"the first piece", 64, [](size_t i) { return i == 0; }},
        {"a piece in the middle", 64, [](size_t i) { return i == 40; }},
        {"the last piece", 64, [](size_t i) { return i == 63; }},
        {"every piece", 64, [](size_t) { return true; }},
        {"the only piece", 1, [](size_t) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<size_t> ran{0};
        try {
            sideBySide(c.count, [&](size_t i) {
                ++ran;
                if (c.throws(i)) throw std::runtime_error("piece " + std::to_string(i));
            });
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("piece ", 0), 0u);
        }
        EXPECT_LE(ran.load(), c.count);
        EXPECT_GE(ran.load(), 1u);
    }
}

}  // namespace
}  // namespace vostrel
