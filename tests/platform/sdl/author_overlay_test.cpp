// The faults a watching game refused to load, on screen: the first stay in
// view, however many follow, and a last line counts those left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/author_overlay.h"
#include "tests/platform/sdl/sdl_test_support.h"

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


// On a phone held upright, two hundred faults: the first (long, so it
// reaches across the screen) stands at the top of the display, and the
// counter at its bottom; the short ones between fill the rest.
TEST(AuthorOverlayNotes, OnAPhoneTheFirstFaultIsDrawnAtTheTopAndTheRestCounted) {
    using namespace testing_sdl;
    std::string error;
    auto backend = openBackend(360, 640, error);
    ASSERT_TRUE(backend) << error;
    std::vector<std::string> notes{"Not loaded: 200 faults in the content " + std::string(60, 'W')};
    for (int i = 1; i < 200; ++i) notes.push_back("x");
    backend->overlay().setNotes(notes);
    {
        SceneOnBackend on(*backend, [](Scene&) {});
        backend->stepFrame(on.engine, 1.0 / 60, InputState{});
        backend->stepFrame(on.engine, 1.0 / 60, InputState{});
        const auto file = scratchDir("overlay-notes") / "notes.png";
        ASSERT_TRUE(backend->capture(file));
        Frame frame(file);
        ASSERT_TRUE(frame.ok());
        // Red text in the right half of a band of rows: only the first note
        // and the counter reach there.
        auto redOnTheRight = [&](int fromY, int toY) {
            int red = 0;
            for (int y = fromY; y < toY; ++y)
                for (int x = frame.width() / 2; x < frame.width(); ++x) {
                    const SDL_Color c = frame.at(float(x), float(y));
                    red += c.r > 180 && c.g < 160 && c.b < 160;
                }
            return red;
        };
        EXPECT_GT(redOnTheRight(0, 80), 20) << "the first fault is in view at the top";
        EXPECT_EQ(redOnTheRight(120, 560), 0) << "then the short ones";
        EXPECT_GT(redOnTheRight(600, 640), 20) << "the counter at the bottom";
        std::filesystem::remove_all(file.parent_path());
    }
}

}  // namespace
}  // namespace vostrel
