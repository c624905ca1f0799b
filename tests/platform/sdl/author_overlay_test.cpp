// The faults a watching game refused to load, on screen: the first stay in
// view, however many follow, and a last line counts those left out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/author_overlay.h"

namespace vostrel {
namespace {

TEST(AuthorOverlayNotes, TheFirstStayInViewAndTheRestAreCounted) {
    struct Case {
        std::vector<int> heights;  // each note's band, in its order
        int room;
        size_t shown;
    };
    const Case cases[] = {
        {{}, 100, 0},
        {{20, 20, 20}, 100, 3},           // all fit: no counter
        {{20, 20, 20, 20, 20}, 100, 5},   // exactly
        {{20, 20, 20, 20, 20, 20}, 100, 4},  // the counter takes the fifth band's place
        {{20, 60, 20, 20}, 100, 2},       // a wrapped note counts all its lines
        {{20, 20}, 30, 0},                // not even the first beside the counter
        {{90, 20}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.heights));
        EXPECT_EQ(notesShown(c.heights, c.room, 20), c.shown);
    }
    // Two hundred faults on a phone held upright: the header and the first
    // faults, never the last ones.
    const std::vector<int> many(201, 25);
    const size_t shown = notesShown(many, 844 - 14, 25);
    EXPECT_EQ(shown, size_t((844 - 14) / 25 - 1));
}

}  // namespace
}  // namespace vostrel
