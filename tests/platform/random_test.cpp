/*
 * Checks that Random repeats its sequence for a given seed, keeps within the asked ranges, and
 * differs between generators made without a seed.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>

namespace vostrel {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Each draw moves a generator on, so both must make the same calls in the same order.
        const int x = a.range(0, 3);
        EXPECT_EQ(x, b.range(0, 3));
        seen.insert(x);
        const float f = a.range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        const float v = a.value();
        EXPECT_EQ(v, b.value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));  // both ends are reachable
    EXPECT_EQ(a.range(5, 5), 5);
    const int swapped = a.range(9, 7);
    EXPECT_TRUE(swapped >= 7 && swapped <= 9);
    EXPECT_NO_FATAL_FAILURE(a.range(INT32_MIN, INT32_MAX));
    // Seeding again restarts the sequence, however many draws came before.
    a.seed(42);
    Random c(42);
    EXPECT_EQ(a.range(0, 1000000), c.range(0, 1000000));
}

TEST(RandomTest, UnseededGeneratorsDiffer) {
    Random a, b;
    bool differ = false;
    // One equal pair could be chance, so up to eight are compared.
    for (int i = 0; i < 8 && !differ; ++i) differ = a.range(0, 1 << 30) != b.range(0, 1 << 30);
    EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace vostrel
