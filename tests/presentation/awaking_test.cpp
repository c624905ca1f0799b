// The wake-up intro: the blink on the first start only, the covers' heights
// along the way, and the click areas that switch on only once the eyes are open.
#include "presentation/awaking.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/state_saver.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Top and Bottom covers, half open in the scene data; Door's click area is
// off until the intro ends, Rug's is on from the start and stays on.
class AwakingTest : public GameFixture {
protected:
    void start() {
        scenes_.clear();
        loadGame([](Scene& s) {
            SceneObject& top = s.createObject("Top");
            SceneObject& bottom = s.createObject("Bottom");
            top.setLocalScale({1, 0.5f, 1});
            bottom.setLocalScale({1, 0.5f, 1});
            SceneObject& door = s.createObject("Door");
            door.addClickArea().enabled = false;
            s.createObject("Rug").addClickArea();
            auto& intro = s.createObject("Eyes").addScript<Awaking>();
            intro.top = refTo(&top);
            intro.bottom = refTo(&bottom);
            intro.toEnable = {refTo(door.clickArea()), Ref<ClickArea>()};
        });
    }
    float height(const char* cover) { return find(cover)->localScale().y; }
    bool doorOn() { return find("Door")->clickArea()->enabled; }
    std::optional<int> stored() {
        if (!store().hasKey(Awaking::kFirstTimeKey)) return std::nullopt;
        return store().getInt(Awaking::kFirstTimeKey);
    }
};

TEST_F(AwakingTest, TheFirstStartBlinksBeforeTheEyesOpen) {
    start();
    EXPECT_FLOAT_EQ(height("Top"), 1) << "closed at the start";
    struct Point {
        double at;  // seconds since the start
        float height;
    };
    // Along the way: 0.5 s closed, half a second opening to 0.8, a pause,
    // closing, a pause, then a second to open.
    double elapsed = kFrame;
    for (const Point& p : {Point{0.45, 1}, Point{1.0, 0.8f}, Point{1.45, 0.8f}, Point{2.0, 1}, Point{2.45, 1},
                           Point{3.0, 1 - applyEase(Ease::OutQuad, 0.5f)}, Point{3.45, 0.0f}}) {
        runFor(p.at - elapsed);
        elapsed = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(height("Top"), p.height, 0.02f);
        EXPECT_NEAR(height("Bottom"), p.height, 0.02f);
        EXPECT_FALSE(doorOn()) << "no tapping during the intro";
        EXPECT_EQ(stored(), std::nullopt);
    }
    runFor(0.1);
    EXPECT_FLOAT_EQ(height("Top"), 0);
    EXPECT_TRUE(doorOn());
    EXPECT_TRUE(find("Rug")->clickArea()->enabled);
    EXPECT_EQ(stored(), 0);
}

TEST_F(AwakingTest, LaterStartsOpenInASecondWithoutABlink) {
    start();
    runFor(3.6);
    restart();
    start();
    runFor(0.5 - kFrame);
    EXPECT_NEAR(height("Top"), 1 - applyEase(Ease::OutQuad, 0.5f), 0.02f);
    EXPECT_FALSE(doorOn());
    runFor(0.45);
    EXPECT_FALSE(doorOn());
    runFor(0.1);
    EXPECT_FLOAT_EQ(height("Top"), 0);
    EXPECT_FLOAT_EQ(height("Bottom"), 0);
    EXPECT_TRUE(doorOn());
}

// Quitting before the eyes are open, or resetting the saved game, brings the
// blink back on the next start.
TEST_F(AwakingTest, TheBlinkComesBackAfterAnUnfinishedIntroOrAReset) {
    struct Case {
        const char* what;
        double firstRun;
        bool reset;
    };
    for (const Case& c : {Case{"quit during the blink", 2.0, false}, Case{"quit while opening", 3.3, false},
                          Case{"reset after the intro", 3.6, true}}) {
        SCOPED_TRACE(c.what);
        makeEngine(std::make_unique<WriteLogStore>());
        start();
        runFor(c.firstRun);
        if (c.reset) StateSaver::Reset(engine());
        restart();
        start();
        runFor(1.45);
        EXPECT_FLOAT_EQ(height("Top"), 0.8f) << "blinking again";
        EXPECT_FALSE(doorOn());
        runFor(2.1);
        EXPECT_TRUE(doorOn());
        EXPECT_EQ(stored(), 0);
    }
}

}  // namespace
}  // namespace vostrel
