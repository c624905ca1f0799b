// The knotted rope, the mouse hole, the rainbow stone, the drum and the air
// limit, each through the frame loop as the player meets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/state_saver.h"
#include "interaction/items.h"
#include "minigames/drum.h"
#include "minigames/knot_rope.h"
#include "minigames/mouse_hole.h"
#include "minigames/no_air.h"
#include "minigames/rainbow_stone.h"
#include "tests/minigames/minigames_fixture.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;

// --- the knotted rope ---------------------------------------------------------

class KnotRopeTest : public MinigameTest {
protected:
    // Knot under a Frame at (10, 0); its grab-able part is its child "Grip".
    void SetUp() override {
        // Positions given to placed are world positions: the knot at (10, 0) under a frame at (10,
        // 0) starts with a local position of zero, and the tests measure its reach from there.
        loadPuzzle([this](Scene& s) {
            SceneObject& frame = placed(s, "Frame", {10, 0, 0});
            knot = &placed(s, "Knot", {10, 0, 0}, &frame);
            SceneObject& grip = placed(s, "Grip", {10, 0, 0}, knot);
            grip.addClickArea().size = {4, 4};
            grip.addScript<KnotRopePart>();
            // The ropes start in line with the knot, the horizontal one at its y of 0 and the
            // vertical one at its x of 10. While the knot moves, each rope takes over that one
            // coordinate and keeps its other one.
            horizontal = &placed(s, "Horizontal", {0, 0, 0});
            vertical = &placed(s, "Vertical", {10, -20, 0});
            KnotRope& rope = knot->addScript<KnotRope>();
            rope.horizontal = ref(*horizontal);
            rope.vertical = ref(*vertical);
        });
    }
    SceneObject *knot = nullptr, *horizontal = nullptr, *vertical = nullptr;
};

TEST_F(KnotRopeTest, TheKnotFollowsTheDragWithinItsReachAndPullsTheRopes) {
    dragAlong({10, 0, 0}, {60, 0, 0}, 5);  // 50 units right: the knot stops 30 from its frame
    EXPECT_FLOAT_EQ(knot->localPosition().x, 30);
    // Local 30 plus the frame's 10 gives 40 in the world, 20 short of the pointer at 60.
    EXPECT_FLOAT_EQ(knot->position().x, 40);
    EXPECT_FLOAT_EQ(vertical->position().x, 40) << "the vertical rope stops with the knot";
    EXPECT_FLOAT_EQ(horizontal->position().y, 0) << "a sideways drag leaves the horizontal rope";
    EXPECT_FLOAT_EQ(horizontal->position().x, 0);

    // The knot moves by as much as the pointer does and does not jump to it. The pointer's x stays
    // at 60, so x stays at the limit and y alone grows by 12.
    moveTo({60, 12, 0});  // down again from the far end: the knot keeps the offset it lost
    EXPECT_FLOAT_EQ(knot->localPosition().x, 30);
    EXPECT_FLOAT_EQ(knot->localPosition().y, 12);
    EXPECT_FLOAT_EQ(horizontal->position().y, 12);
    EXPECT_FLOAT_EQ(vertical->position().y, -20);

    // From 60 to 20 is 40 to the left, so local x goes from 30 to -10, which is 0 in the world. A
    // knot that chased the pointer's own place would stand at 20 instead.
    moveTo({20, 12, 0});  // back left 40: the knot goes 40 left, into its reach again
    EXPECT_FLOAT_EQ(knot->localPosition().x, -10);
    // EXPECT_FLOAT_EQ allows almost nothing around zero, where summed float steps may leave a tiny
    // rest, so this check has a fixed tolerance.
    EXPECT_NEAR(vertical->position().x, 0, 1e-4);
}

TEST_F(KnotRopeTest, LettingGoAnywhereEndsTheDrag) {
    KnotRope& rope = *knot->getScript<KnotRope>();
    press({10, 0, 0});
    moveTo({15, 0, 0});
    // The pointer jumps 55 to the right with the release. Were that jump counted as a drag, the
    // knot would be at its limit of 30 and not at the 5 it got from the move from 10 to 15.
    releaseAt({70, 40, 0});  // far off the rope, and no move in the frame of the release
    EXPECT_FALSE(rope.IsDragging());
    EXPECT_FLOAT_EQ(knot->localPosition().x, 5);
    moveTo({0, 0, 0});
    EXPECT_FLOAT_EQ(knot->localPosition().x, 5) << "a pointer that is not dragging moves nothing";

    // The knot is at 15 in the world by now, so this press misses its grip.
    press({40, 40, 0});  // a press off the rope starts nothing
    moveTo({50, 40, 0});
    EXPECT_FALSE(rope.IsDragging());
    EXPECT_FLOAT_EQ(knot->localPosition().x, 5);
}

// --- the mouse hole -----------------------------------------------------------

class MouseHoleTest : public MinigameTest {
protected:
    // The outside starts dark although two gems are set inside, so the first frame has something
    // to copy. The order of push_back makes in[i] and out[i] slot i of the script's lists.
    void SetUp() override {
        loadPuzzle([this](Scene& s) {
            SceneObject& hole = s.createObject("Hole");
            mirror = &placed(s, "Mirror", {}, nullptr, false);
            MouseHole& script = hole.addScript<MouseHole>();
            for (int i = 0; i < 4; ++i) {
                in[i] = &placed(s, "In" + std::to_string(i), {}, &hole, i < 2);
                out[i] = &placed(s, "Out" + std::to_string(i), {}, &hole, false);
                script.inHoleGem.push_back(ref(*in[i]));
                script.outHoleGem.push_back(ref(*out[i]));
            }
            script.topMirror = ref(*mirror);
        });
    }
    // Writes the slots from 0 to 3 as one digit each, 1 for shown. It reads each gem's own switch
    // and not that of its parents.
    static std::string flags(SceneObject* const (&gems)[4]) {
        std::string s;
        for (SceneObject* g : gems) s += g->activeSelf() ? '1' : '0';
        return s;
    }
    SceneObject* in[4] = {};
    SceneObject* out[4] = {};
    SceneObject* mirror = nullptr;
};

TEST_F(MouseHoleTest, TheOutsideShowsTheInsideStraightOrThroughTheMirror) {
    step();
    EXPECT_EQ(flags(in), "1100");
    EXPECT_EQ(flags(out), "1100");

    // Switching the mirror changes which side is copied: for that frame the inside is made from
    // the outside, read backwards, so 1100 outside gives 0011 inside. In other frames the outside
    // follows the inside.
    mirror->setActive(true);
    step();
    EXPECT_EQ(flags(in), "0011") << "placing the mirror turns the inside round in that frame";
    EXPECT_EQ(flags(out), "1100") << "while the outside keeps its look";

    // The inside is now 1011. Read backwards through the mirror that is 1101, so slot 0 inside
    // answers to slot 3 outside.
    in[0]->setActive(true);  // a gem put into slot 0 shows in the last slot outside
    step();
    EXPECT_EQ(flags(out), "1101");

    // The inside was 1011 and becomes 1101, a copy of the outside without turning. Had the outside
    // been made from the inside here, both would read 1011.
    mirror->setActive(false);  // the inside takes the outside's look, straight again
    step();
    EXPECT_EQ(flags(in), "1101");
    EXPECT_EQ(flags(out), "1101");
}

// --- the rainbow stone --------------------------------------------------------

class RainbowStoneTest : public MinigameTest {
protected:
    // Each gem exists twice, as an item in the bar that starts shown and as its set look on the
    // stone that starts hidden; the script holds them as pairs. The stick lies in the same bar but
    // belongs to no pair.
    void SetUp() override {
        loadPuzzle([this](Scene& s) {
            SceneObject& barObject = placed(s, "Bar", {0, -40, 0});
            bar = &barObject.addScript<Items>();
            stone = &placed(s, "Stone", {20, 0, 0});
            stone->addClickArea().size = {10, 10};
            RainbowStone& script = stone->addScript<RainbowStone>();
            for (int i = 0; i < 3; ++i) {
                gems[i] = &placed(s, "Gem" + std::to_string(i), {}, &barObject);
                set[i] = &placed(s, "Set" + std::to_string(i), {}, stone, false);
                script.itemStoneGems.push_back({ref(*gems[i]), ref(*set[i])});
            }
            other = &placed(s, "Stick", {}, &barObject);
            bridge = &placed(s, "Bridge", {}, nullptr, false);
            script.rainbowBridge = ref(*bridge);
            script._rainbowSound = testClip("rainbow");
        });
    }
    // Selects the item directly on the bar and then taps the stone, so no tap on the inventory is
    // involved. A null item stands for nothing selected.
    void useOnStone(SceneObject* item) {
        bar->Selected = refTo(item);
        tap(*stone);
    }
    Items* bar = nullptr;
    SceneObject *stone = nullptr, *bridge = nullptr, *other = nullptr;
    SceneObject* gems[3] = {};
    SceneObject* set[3] = {};
};

TEST_F(RainbowStoneTest, EveryGemSetInAnyOrderShowsTheBridgeOnce) {
    const int orders[][3] = {{0, 1, 2}, {2, 0, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        // GoogleTest has already called SetUp once before the body. Each order needs an unsolved
        // stone, so the last state is dropped and the puzzle built again, which also points the
        // members at the new objects.
        forgetLastCase();
        SetUp();
        for (int n = 0; n < 3; ++n) {
            // Checked before each gem, so the bridge must still be hidden with two of the three
            // set.
            EXPECT_FALSE(bridge->activeSelf());
            useOnStone(gems[order[n]]);
            EXPECT_FALSE(gems[order[n]]->activeSelf()) << "the gem leaves the inventory";
            EXPECT_TRUE(set[order[n]]->activeSelf());
        }
        step();
        EXPECT_TRUE(bridge->activeSelf());
        EXPECT_FALSE(stone->activeSelf());
        EXPECT_EQ(played("rainbow"), 1);
        // The fallback values are the opposite of what is expected, 1 for the stone and 0 for the
        // bridge, so an entry that was never saved fails the check.
        EXPECT_EQ(store().getInt("SaveState:Stone", 1), 0) << "the solved stone is saved at once";
        EXPECT_EQ(store().getInt("SaveState:Bridge", 0), 1);
        // Emptied so that the count below covers just the ten frames that follow, in which the
        // solved stone must not sound again.
        sounds().played.clear();
        step(10);
        EXPECT_EQ(played("rainbow"), 0);
    }
}

TEST_F(RainbowStoneTest, NoItemOrAnotherItemSetsNothing) {
    // The cast gives both entries the same type; a bare nullptr beside a SceneObject* would not
    // compile in this list. Both tries share one scene, so the first must leave nothing behind for
    // the second.
    for (SceneObject* item : {static_cast<SceneObject*>(nullptr), other}) {
        useOnStone(item);
        step();
        for (SceneObject* gem : set) EXPECT_FALSE(gem->activeSelf());
        EXPECT_TRUE(stone->activeSelf());
        if (item) {
            EXPECT_TRUE(item->activeSelf()) << "the wrong item stays in the inventory";
        }
    }
}

// --- the drum -----------------------------------------------------------------

class DrumTest : public MinigameTest {
protected:
    void SetUp() override {
        loadPuzzle([this](Scene& s) {
            drum = &placed(s, "Drum", {0, 0, 0});
            // A colour that is neither white nor grey, so the test can tell a drum that returns to
            // its own colour from one reset to a plain default.
            drum->addSprite().color = {0.2f, 0.4f, 0.6f, 1};
            drum->addClickArea().size = {10, 10};
            drum->addScript<Drum>()._drumSound = testClip("drum");
        });
    }
    SceneObject* drum = nullptr;
};

TEST_F(DrumTest, EachTapBouncesAndFlashesOnceFromItsOwnSizeAndColour) {
    const Color own{0.2f, 0.4f, 0.6f, 1};
    tap(*drum);  // the bounce began in the press frame; one frame later it is 2/60 s in
    // Kept as the measure for the second tap, which reads the drum at the same moment of its
    // bounce.
    const float bounced = drum->localScale().x;
    const Color flashed = drum->sprite()->color;
    EXPECT_GT(bounced, 1.05f);
    EXPECT_NE(flashed, own);
    step(2);
    // The first bounce is about 4/60 s old here, so the drum is still enlarged and tinted. If the
    // new bounce took that as its starting point, the drum would end too large and in the wrong
    // colour.
    tap(*drum);  // within 0.2 s: starts over from scale 1 and the drum's colour
    EXPECT_FLOAT_EQ(drum->localScale().x, bounced) << "the same point of a fresh bounce";
    EXPECT_EQ(drum->sprite()->color, flashed);
    // Longer than the 0.2 s of a bounce, so the second one has ended as well.
    runFor(0.3);
    EXPECT_FLOAT_EQ(drum->localScale().x, 1) << "the drum never stays enlarged";
    EXPECT_EQ(drum->sprite()->color, own) << "nor yellow";
    EXPECT_EQ(played("drum"), 2);
}

// --- the air limit ------------------------------------------------------------

class NoAirTest : public MinigameTest {
protected:
    void SetUp() override {
        loadPuzzle([this](Scene& s) {
            placed(s, "Shore", {300, 0, 0});
            heart = &placed(s, "Heart", {}, nullptr, false);
            // The water starts inactive because the count begins when it is switched on; each test
            // chooses that moment itself.
            water = &placed(s, "UnderWater", {}, nullptr, false);
            NoAir& air = water->addScript<NoAir>();
            air.underWaterHeart = ref(*heart);
            air.airTime = 10;
            air.returnTo = refTo(find("Shore"));
            air._outOfWaterSound = testClip("gasp");
        });
    }
    SceneObject *heart = nullptr, *water = nullptr;
};

TEST_F(NoAirTest, TheAirRunsOutAfterItsTimeUnlessTheHeartIsThere) {
    struct Case {
        const char* what;
        bool heart;
        bool locked;
        // Kept apart from staysUnder, since with a locked camera the air still runs out and the
        // water is left, but no glide follows.
        bool glides;
        bool staysUnder;
    };
    const Case cases[] = {
        {"without the heart", false, false, true, false},
        {"with the heart", true, false, false, true},
        {"without the heart, camera locked", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLastCase();
        SetUp();
        // The heart is set before the water is switched on, so it has the same state for the whole
        // dive.
        heart->setActive(c.heart);
        water->setActive(true);
        if (c.locked) camera().DisableMovement(true);
        // Stops at 9.9 s, just short of the 10 s of air; the 0.2 s further down carries the dive
        // past the limit.
        runFor(9.9);
        EXPECT_EQ(played("gasp"), 0);
        EXPECT_TRUE(water->activeSelf());
        runFor(0.2);
        EXPECT_EQ(played("gasp"), c.staysUnder ? 0 : 1);
        EXPECT_EQ(water->activeSelf(), c.staysUnder);
        // A glide shows as camera movement switched off. In the locked case the test switched it
        // off itself, so that case is left out of the sign.
        EXPECT_EQ(!camera().IsMovementEnabled() && !c.locked, c.glides) << "the glide back is under way";
        // Three more air times, long enough for a repeated check to sound again and for the glide
        // to arrive. The sounds are not cleared, so the count is still that of the whole case.
        runFor(30);
        EXPECT_EQ(played("gasp"), c.staysUnder ? 0 : 1) << "no later check";
        if (c.glides) {
            EXPECT_EQ(camera().CurrentRoomName(), "Shore");
        }
    }
}

TEST_F(NoAirTest, EachDiveCountsAfreshAndLeavingTheWaterCancels) {
    water->setActive(true);
    runFor(6);
    water->setActive(false);  // out of the water in time
    // With the 6 s before it this makes 16, well past the limit of the first dive, so a count that
    // went on out of the water would have sounded.
    runFor(10);
    EXPECT_EQ(played("gasp"), 0);
    water->setActive(true);   // a new dive: ten seconds from now
    // Had the 6 s of the first dive been kept, the air would run out after 4 s and this stretch
    // would not stay silent.
    runFor(9.9);
    EXPECT_EQ(played("gasp"), 0);
    runFor(0.2);
    EXPECT_EQ(played("gasp"), 1);
}

}  // namespace
}  // namespace vostrel
