// The torch light puzzle, dragged through the frame loop as the player does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "minigames/torch.h"
#include "tests/minigames/minigames_fixture.h"

namespace vostrel {
namespace {

// The torch waits at (-40, 0) with its flame 4 above it. A thin wall of
// water stands at x = 0 from y = -20 to 20; the way round goes over it at
// y = 35. The target stands at (40, 0); a rock at (-40, -20) is just a rock.
class TorchTest : public MinigameTest {
public:
    // The builder places the torch at kStart, the drags press there, and a lost torch is checked
    // against it again, so moving this point also moves the numbers worked out in the cases below.
    static constexpr Vec3 kStart{-40, 0, 0};
    static constexpr Vec3 kHall{300, 0, 0};

    // gtest runs this before each test, and two tests call it again to get a fresh puzzle. The
    // builder lambda writes the new objects into the fixture's fields, so a pointer copied out of
    // them before a reload would still name the old scene.
    void SetUp() override {
        loadPuzzle([this](Scene& s) {
            SceneObject& rooms = s.createObject("Rooms");
            placed(s, "Cave", {}, &rooms);
            hall = &placed(s, "Hall", kHall, &rooms);
            water = &placed(s, "Water", {0, 0, 0});
            water->addContactArea().size = {1, 40};
            placed(s, "Final", {40, 0, 0}).addContactArea().size = {4, 4};
            placed(s, "Rock", {-40, -20, 0}).addContactArea().size = {4, 4};
            lit = &placed(s, "TargetLit", {40, 0, 0});
            animator = &addWaitingAnimator(*lit);
            smoke = &placed(s, "Smoke", {}, nullptr, false);
            hand = &placed(s, "Hand", {-30, 0, 0});
            unlit = &placed(s, "Unlit", {});
            litRoom = &placed(s, "LitRoom", {}, nullptr, false);

            torchObject = &placed(s, "Torch", kStart);
            torchObject->addSprite();
            torchObject->addClickArea().size = {6, 6};
            // The position is in scene coordinates, (-40, 4), although the flame is a child of the
            // torch. It then moves with its parent, and its 2 x 2 box is what meets water and
            // target: with the torch at (-1, -4) the box spans x from -2 to 0 and overlaps the
            // wall, which begins at -0.5.
            SceneObject& flame = placed(s, "Flame", {kStart.x, kStart.y + 4, 0}, torchObject);
            flame.addContactArea().size = {2, 2};
            torch = &torchObject->addScript<Torch>();
            // The second entry is an empty reference, so the finish has to get past an unassigned
            // slot and still switch off the first one.
            torch->toDisable = {ref(*unlit), Ref<SceneObject>()};
            torch->toEnable = {ref(*litRoom)};
            torch->returnTarget = ref(*hall);
            torch->sound = testClip("back");
            torch->finalFrameAnimator = refTo(animator);
            torch->smoke = ref(*smoke);
            torch->_dragHandIcon = ref(*hand);
            torch->_smokeDeadSound = testClip("smoke");
            torch->_turretLitSound = testClip("lit");
            flame.addScript<TorchHitCollider>()._torch = refTo(torch);
        });
    }

    // Round the wall and onto the target, in eight steps a leg; the contact
    // with the target is heard in the frame after the last step.
    void dragToTheTarget() {
        Vec3 from = kStart;
        press(from);
        // On the top leg the flame runs at y = 39, clear of the wall's end at 20. The last leg
        // drops 39 units in steps of 4.875: after the seventh the flame is at 4.875, its lower
        // edge still above the target's top at 2, and the eighth puts it on the target's centre.
        for (Vec3 to : {Vec3{-40, 35, 0}, Vec3{40, 35, 0}, Vec3{40, -4, 0}}) {
            for (int i = 1; i <= 8; ++i) {
                const float t = float(i) / 8;
                moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0});
            }
            from = to;
        }
        hold();
    }
    void expectBackAtTheStart() {
        EXPECT_FLOAT_EQ(torchObject->position().x, kStart.x);
        EXPECT_FLOAT_EQ(torchObject->position().y, kStart.y);
    }

    Torch* torch = nullptr;
    FramesAnimator* animator = nullptr;
    SceneObject *torchObject = nullptr, *water = nullptr, *smoke = nullptr, *hand = nullptr, *hall = nullptr,
                *lit = nullptr, *unlit = nullptr, *litRoom = nullptr;
};

TEST_F(TorchTest, EachWayOfLosingPutsTheTorchOutOnceAndSendsItBack) {
    struct Case {
        const char* what;
        std::function<void(TorchTest&)> play;
        Vec3 smokeAt;  // where the torch went out
    };
    // The lambdas capture nothing and get the fixture as an argument, because the table is built
    // before the scenes its cases play in. They read torchObject and water when played, after
    // SetUp has filled them again.
    const Case cases[] = {
        {"a tap without dragging", [](TorchTest& t) { t.tap(*t.torchObject); }, kStart},
        {"letting go on the way", [](TorchTest& t) {
             t.press(kStart);
             t.moveTo({-30, 10, 0});
             t.release();
         }, {-30, 10, 0}},
        {"letting go beyond the water: the way back crosses it untouched", [](TorchTest& t) {
             // The torch is let go with its flame at (20, 0) and returns to a flame position of
             // (-40, 4). A straight line between the two meets x = 0 at a height of about 1.3,
             // inside the wall, so a return swept like a drag would count a second loss.
             t.press(kStart);
             t.moveTo({-40, 35, 0});
             t.moveTo({20, 35, 0});
             t.moveTo({20, -4, 0});
             t.release();
         }, {20, -4, 0}},
        {"dragged onto the water, still held", [](TorchTest& t) {
             t.press(kStart);
             t.moveTo({-1, -4, 0});  // the flame on the wall
             t.hold();
         }, {-1, -4, 0}},
        {"dragged right through the wall in one slow frame", [](TorchTest& t) {
             t.press(kStart);
             // The input is built by hand because the step needs its own length of 0.25 seconds.
             // The flame goes from (-40, 4) to (30, 0) in one frame and overlaps the wall at
             // neither end, so the contact has to come from the path between. The smoke is still
             // expected at the end of the move, not at the wall.
             InputState far;
             far.pointerHeld = true;
             far.pointerPosition = t.engine().worldToScreen({30, -4, 0});
             t.engine().step(0.25, far);  // four frames a second
             t.hold();
         }, {30, -4, 0}},
        {"the water comes to the resting torch", [](TorchTest& t) {
             // The wall's centre lands on the resting flame, so the loss comes without any press.
             // The water stays there, and the single loss expected below also means that a lasting
             // overlap is not counted again.
             t.water->setPosition({kStart.x, kStart.y + 4, 0});
             t.step();
         }, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below are per case, so earlier events and sounds have to be dropped before
        // the scene is built again. The first case reloads too, on top of the SetUp gtest has
        // already run.
        forgetLastCase();
        SetUp();
        c.play(*this);
        EXPECT_EQ(events("Game:LightMiniGame:Lost"), 1);
        EXPECT_EQ(played("smoke"), 1);
        EXPECT_TRUE(smoke->activeSelf());
        EXPECT_NEAR(smoke->position().x, c.smokeAt.x, 1e-3);
        EXPECT_NEAR(smoke->position().y, c.smokeAt.y, 1e-3);
        expectBackAtTheStart();
        EXPECT_FALSE(torch->IsDragging());

        moveTo({-20, 30, 0});  // whatever the pointer does now, the torch stays put
        release();
        step();
        expectBackAtTheStart();
        EXPECT_EQ(events("Game:LightMiniGame:Lost"), 1) << "one loss, even with a release after the water";
        EXPECT_EQ(events("Game:LightMiniGame:Finished"), 0);
    }
}

TEST_F(TorchTest, ThePressHidesTheHandAndTheTorchKeepsItsOffsetFromTheFinger) {
    // The finger is 2 right of and 2 below the torch's centre, and that gap is kept: with the
    // finger at (-28, 3) the torch belongs at (-30, 5). A torch that snapped to the finger would
    // fail both checks.
    press({-38, -2, 0});  // off the torch's centre
    EXPECT_FALSE(hand->activeSelf());
    moveTo({-28, 3, 0});
    EXPECT_NEAR(torchObject->position().x, -30, 1e-3);
    EXPECT_NEAR(torchObject->position().y, 5, 1e-3);
    moveTo({-30, -15, 0});  // the flame over the rock: ignored
    EXPECT_TRUE(torch->IsDragging());
    EXPECT_EQ(events("Game:LightMiniGame:Lost"), 0);
    release();
    EXPECT_FALSE(hand->activeSelf()) << "nothing shows the hand again";
}

TEST_F(TorchTest, ReachingTheTargetLightsItHoldsTheCameraAndJumpsToTheRoom) {
    dragToTheTarget();
    ASSERT_TRUE(torch->IsDone());
    EXPECT_TRUE(animator->isEnabled() && animator->isPlaying()) << "the lighting animation plays";
    EXPECT_FALSE(torchObject->sprite()->visible);
    EXPECT_EQ(played("lit"), 1);
    EXPECT_FALSE(camera().IsMovementEnabled());
    EXPECT_TRUE(camera().IsHourglassShowing());
    EXPECT_FALSE(backButton().selfEnabled);

    release();  // letting go now no longer loses
    // The two waits bracket the end of the hold: after 1.4 seconds the camera is still held and
    // the rooms are unchanged, and 0.15 seconds later everything has happened. A different hold
    // time needs both numbers changed.
    runFor(1.4);
    EXPECT_FALSE(camera().IsMovementEnabled());
    EXPECT_TRUE(unlit->activeSelf());
    runFor(0.15);
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_TRUE(backButton().selfEnabled);
    EXPECT_EQ(camera().CurrentRoomName(), "Hall");
    EXPECT_FALSE(unlit->activeSelf());
    EXPECT_TRUE(litRoom->activeSelf());
    EXPECT_EQ(played("back"), 1);
    EXPECT_EQ(events("Game:LightMiniGame:Finished"), 1);
    EXPECT_EQ(events("Game:LightMiniGame:Lost"), 0);
    EXPECT_EQ(store().getInt("SaveState:LitRoom", 0), 1) << "saved before the player can leave";

    key("Q");  // a second finish, by key or by touching the target again, is ignored
    lit->setActive(false);
    // Two seconds outlast a whole hold, so a second finish would have shown up in the counts by
    // now.
    runFor(2);
    EXPECT_EQ(events("Game:LightMiniGame:Finished"), 1);
    EXPECT_EQ(played("lit"), 1);
}

TEST_F(TorchTest, TheQKeyFinishesFromAnywhere) {
    press(kStart);
    moveTo({-30, 20, 0});
    key("Q");
    EXPECT_TRUE(torch->IsDone());
    // This is longer than the hold, which a finish by key goes through as well before the camera
    // jumps.
    runFor(1.6);
    EXPECT_EQ(camera().CurrentRoomName(), "Hall");
    EXPECT_EQ(events("Game:LightMiniGame:Finished"), 1);
    EXPECT_EQ(events("Game:LightMiniGame:Lost"), 0);
}

TEST_F(TorchTest, AHoldCutShortStillLetsTheCameraGo) {
    dragToTheTarget();
    release();
    ASSERT_FALSE(camera().IsMovementEnabled());
    torchObject->setActive(false);  // the torch goes away during the hold
    // No frame runs between the deactivation and these checks, so the camera and the back button
    // have to be released inside setActive itself.
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_TRUE(backButton().selfEnabled);
    runFor(2);
    EXPECT_EQ(camera().CurrentRoomName(), "Start") << "the rest of the finish is dropped with it";
    EXPECT_TRUE(unlit->activeSelf());

    forgetLastCase();
    SetUp();
    addScene("Elsewhere", [](Scene& s) { s.createObject("Nothing"); });
    dragToTheTarget();
    switchTo("Elsewhere");  // the scene is left during the hold
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    switchTo("Game");
    // Coming back builds the puzzle anew, and the builder points torch at the new object. The
    // checks therefore read the fresh torch, not the one that was left during its hold.
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_FALSE(torch->IsDone()) << "the puzzle is there to be solved again";
}

}  // namespace
}  // namespace vostrel
