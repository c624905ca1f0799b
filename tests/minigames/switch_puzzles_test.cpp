// The library's books and the tablet's lamps: their rules, their finishing
// routines' timings and their single finish.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction/toggle_objects_on_click.h"
#include "minigames/library.h"
#include "minigames/tablet.h"
#include "tests/minigames/minigames_fixture.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;

// --- the library --------------------------------------------------------------

// A shelf of three books, each a direct child with a click toggle that
// switches its own look: book i shows while child "Book i" is active.
class LibraryTest : public MinigameTest {
public:
    // The lambda captures the array by value, so it holds its own copy of the three states and
    // does not depend on the caller's array. The loop after loadPuzzle uses the pointers filled
    // inside the lambda, so the scene must have been built by the time that call returns.
    void build(const bool (&shown)[3]) {
        loadPuzzle([this, shown](Scene& s) {
            shelf = &placed(s, "Shelf", {});
            for (int i = 0; i < 3; ++i) {
                // Slots stand 10 units apart with click areas 8 wide, which leaves a gap of 2
                // between neighbours, so a tap on one slot cannot land on another.
                SceneObject& slot = placed(s, "Slot" + std::to_string(i), {float(i * 10), 0, 0}, shelf);
                slot.addClickArea().size = {8, 8};
                books[i] = &placed(s, "Book" + std::to_string(i), {}, &slot, shown[i]);
                slot.addScript<ToggleObjectsOnClick>();
            }
            // Each pair starts with one object on and one off, opposite to how the finish should
            // leave it, so every switch the library makes can be seen as a change.
            pushedIn = &placed(s, "PushedIn", {}, nullptr, false);
            pulledOut = &placed(s, "PulledOut", {});
            closed = &placed(s, "Closed", {});
            opened = &placed(s, "Opened", {}, nullptr, false);
            Library& script = shelf->addScript<Library>();
            library = &script;
            // The targets are the books and not the slots: the slots stay active throughout, and
            // it is the books' active state that has to agree.
            for (SceneObject* b : books) script.targetBooks.push_back(ref(*b));
            script.inBooks = {ref(*pushedIn)};
            script.outBooks = {ref(*pulledOut)};
            script.toDisable = {ref(*closed)};
            script.toEnable = {ref(*opened)};
            script._riddleSolvedSound = testClip("solved");
            script._bookInSound = testClip("in");
            script._libraryDownSound = testClip("down");
        });
        // Each slot's toggle flips its book.
        for (int i = 0; i < 3; ++i) {
            // A shown book goes on the list to disable and a hidden one on the list to enable, so
            // the first tap changes it whichever way it started.
            auto* toggle = books[i]->parent()->getScript<ToggleObjectsOnClick>();
            (books[i]->activeSelf() ? toggle->toDisable : toggle->toEnable).push_back(ref(*books[i]));
        }
    }
    // Flips book i through its toggle as the player does.
    void flip(int i) {
        // The tap goes to the slot because the slot carries the click area and the toggle.
        // Swapping the lists afterwards makes the next flip undo this one: a hidden book that was
        // just enabled now stands on the list to disable.
        tap(*books[i]->parent());
        // Looked up after the tap: a tap that solves the puzzle may take the
        // toggle away, and a removed script is gone at the end of its frame.
        if (auto* toggle = books[i]->parent()->getScript<ToggleObjectsOnClick>())
            std::swap(toggle->toDisable, toggle->toEnable);
    }

    // These point into the scene of the last build. After forgetLastCase has left that scene,
    // build must run again before they are used.
    Library* library = nullptr;
    SceneObject* shelf = nullptr;
    SceneObject* books[3] = {};
    SceneObject *pushedIn = nullptr, *pulledOut = nullptr, *closed = nullptr, *opened = nullptr;
};

// What counts is agreement, not being shown: shown, hidden, shown becomes three shown books after
// flipping book 1, and the mirrored start becomes three hidden ones. Both solve it, while two
// shown and one hidden with book 0 flipped still leaves one book apart.
TEST_F(LibraryTest, BooksThatAllAgreeSolveItShownOrHidden) {
    struct Case {
        const char* what;
        bool shown[3];
        int flip;  // the book the player flips, -1 for none
        bool solved;
    };
    const Case cases[] = {
        {"one book differs", {true, false, true}, -1, false},
        {"the last book flipped to agree: all shown", {true, false, true}, 1, true},
        {"the last book flipped to agree: all hidden", {false, true, false}, 1, true},
        {"a flip that breaks agreement", {true, true, false}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLastCase();
        build(c.shown);
        step(3);
        if (c.flip >= 0) flip(c.flip);
        step(3);
        EXPECT_EQ(library->HasFinished(), c.solved);
        EXPECT_EQ(played("solved"), c.solved ? 1 : 0);
    }
}

TEST_F(LibraryTest, TheFinishRunsItsStepsOnTimeAndOnlyOnce) {
    build({true, true, false});
    flip(2);  // the press frame; the library sees it in the same frame
    EXPECT_THAT(sounds().names(), ElementsAre("solved"));
    EXPECT_FALSE(camera().IsMovementEnabled());
    EXPECT_TRUE(camera().IsHourglassShowing());
    EXPECT_TRUE(backButton().selfEnabled) << "the library leaves the back button alone";
    for (SceneObject* b : books)
        EXPECT_EQ(b->parent()->getScript<ToggleObjectsOnClick>(), nullptr) << "the books can no longer be clicked";

    // The checks stand on both sides of the 0.75 s step, at 0.70 and 0.80 s, so that the length of
    // a frame cannot decide the result.
    runFor(0.70);
    EXPECT_FALSE(pushedIn->activeSelf());
    runFor(0.1);  // 0.75 s
    EXPECT_THAT(sounds().names(), ElementsAre("solved", "in"));
    EXPECT_TRUE(pushedIn->activeSelf());
    EXPECT_FALSE(pulledOut->activeSelf());
    EXPECT_TRUE(closed->activeSelf());
    EXPECT_FALSE(camera().IsMovementEnabled());

    runFor(0.75);  // 1.5 s
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_THAT(sounds().names(), ElementsAre("solved", "in", "down"));
    EXPECT_FALSE(closed->activeSelf());
    EXPECT_TRUE(opened->activeSelf());
    EXPECT_EQ(events("Game:LibraryMiniGame:Finished"), 1);
    // The store is read one frame after the finish. Opened began switched off and the fallback is
    // 0, so a 1 can only come from a save made after the library was solved.
    step();
    EXPECT_EQ(store().getInt("SaveState:Opened", 0), 1) << "the solved library is saved before the player walks away";

    books[0]->setActive(false);  // the books disagree, then agree again: no second finish
    step();
    books[0]->setActive(true);
    // Two seconds outlast the whole 1.5 s finish, so a second run started by the renewed agreement
    // would have sent its event by now.
    runFor(2);
    EXPECT_EQ(events("Game:LibraryMiniGame:Finished"), 1);
    EXPECT_EQ(played("solved"), 1);
}

TEST_F(LibraryTest, TheSlidingObjectComesFromTheShelfToItsOwnPlaceOnlyWhenAsked) {
    for (const bool slides : {true, false}) {
        SCOPED_TRACE(slides ? "sliding" : "not sliding");
        forgetLastCase();
        build({true, true, false});
        // The shelf and the object get the same x but different heights, 4 and 16, so the height
        // alone tells where the slide stands. Both are root objects, so their local positions are
        // also their world positions.
        shelf->setLocalPosition({-30, 4, 0});
        opened->setLocalPosition({-30, 16, 0});
        // Opened is on the list to enable in both rounds; only this reference makes it slide.
        // Without it the object appears at height 16 and stays there.
        if (slides) library->slides = ref(*opened);
        library->_slideTime = 0.8f;
        flip(2);
        runFor(1.5);
        ASSERT_TRUE(opened->activeSelf());
        EXPECT_NEAR(opened->position().y, slides ? 4 : 16, 0.05) << "it starts where the shelf stands (a frame into the slide)";
        // About half of the 0.8 s slide has passed here, so the object must be clearly between its
        // two ends. The further 0.5 s below carries it past the end of the slide.
        runFor(0.4);
        if (slides) {
            EXPECT_GT(opened->position().y, 5);
            EXPECT_LT(opened->position().y, 15);
        }
        EXPECT_TRUE(camera().IsMovementEnabled()) << "the slide does not hold the camera";
        runFor(0.5);
        EXPECT_NEAR(opened->position().x, -30, 0.01);
        EXPECT_NEAR(opened->position().y, 16, 0.01) << "and ends at its own place";
    }
}

TEST_F(LibraryTest, AShelfTakenAwayDuringTheFinishLetsTheCameraGo) {
    build({true, true, false});
    flip(2);
    runFor(0.8);
    // At 0.8 s the finish is between its steps at 0.75 and 1.5 s, with the camera still locked.
    // The camera is checked without a frame in between, so switching the shelf off must itself
    // give movement back.
    shelf->setActive(false);
    EXPECT_TRUE(camera().IsMovementEnabled());
    runFor(1);
    EXPECT_TRUE(closed->activeSelf()) << "the rest of the finish is dropped";
    EXPECT_EQ(events("Game:LibraryMiniGame:Finished"), 0);
}

// --- the tablet ---------------------------------------------------------------

// Three lamps in a row, each a button object with its two looks: child 0
// dark, child 1 lit (the lit look carries the lamp's animator). Button i
// flips its own lamp and, for the middle one, both neighbours.
class TabletTest : public MinigameTest {
public:
    void build(const bool (&lit)[3]) {
        loadPuzzle([this, lit](Scene& s) {
            // The door lies 300 units away, beyond the roughly 178 the camera sees across, so
            // reaching it takes a real change of room.
            SceneObject& rooms = s.createObject("Rooms");
            placed(s, "Panel", {}, &rooms);
            placed(s, "Door", {300, 0, 0}, &rooms);
            tablet = &placed(s, "Tablet", {});
            for (int i = 0; i < 3; ++i) {
                lamps[i] = &placed(s, "Lamp" + std::to_string(i), {float(i * 10 - 10), 0, 0}, tablet);
                lamps[i]->addClickArea().size = {8, 8};
                placed(s, "Dark", {}, lamps[i], !lit[i]);
                on[i] = &placed(s, "Lit", {}, lamps[i], lit[i]);
                animators[i] = &addWaitingAnimator(*on[i]);
            }
            // The buttons come in a second loop because the middle one refers to all three lamps,
            // and the last of them must exist before it can be named.
            for (int i = 0; i < 3; ++i) {
                TabletButton& button = lamps[i]->addScript<TabletButton>();
                button._clickSound = testClip("click");
                button.toggles = {ref(*lamps[i])};
                if (i == 1) button.toggles = {ref(*lamps[0]), ref(*lamps[1]), ref(*lamps[2])};
            }
            reset = &placed(s, "Reset", {0, -20, 0}, tablet);
            closedDoor = &placed(s, "ClosedDoor", {});
            openDoor = &placed(s, "OpenDoor", {}, nullptr, false);
            TabletMiniGame& game = tablet->addScript<TabletMiniGame>();
            panel = &game;
            // The tablet watches the lit looks, whose active state tells whether a lamp is on; the
            // lamp objects themselves stay active either way.
            for (SceneObject* l : on) game.OnButtons.push_back(ref(*l));
            game.toDisable = {ref(*closedDoor)};
            game.toEnable = {ref(*openDoor)};
            game.targetRoom = refTo(s.findByPath("Rooms/Door"));
            game.resetButton = ref(*reset);
            game.sound = testClip("opened");
        });
    }
    // Gives one digit per lamp from left to right, 1 where the lit look is active, so "101" means
    // that only the middle lamp is dark.
    std::string litLamps() const {
        std::string s;
        for (SceneObject* l : on) s += l->activeSelf() ? '1' : '0';
        return s;
    }

    TabletMiniGame* panel = nullptr;
    SceneObject* tablet = nullptr;
    SceneObject* lamps[3] = {};
    SceneObject* on[3] = {};
    FramesAnimator* animators[3] = {};
    SceneObject *reset = nullptr, *closedDoor = nullptr, *openDoor = nullptr;
};

TEST_F(TabletTest, AButtonFlipsEachOfItsLampsWithAClickEach) {
    // From 010 the middle button flips every lamp to 101 with three clicks, one per lamp. Lamp 0's
    // own button then gives 001 and a fourth click, still short of all lit.
    build({false, true, false});
    tap(*lamps[1]);  // flips all three
    EXPECT_EQ(litLamps(), "101");
    EXPECT_FALSE(lamps[0]->child(0)->activeSelf()) << "both looks flip";
    EXPECT_EQ(played("click"), 3);
    tap(*lamps[0]);
    EXPECT_EQ(litLamps(), "001");
    EXPECT_EQ(played("click"), 4);
    EXPECT_FALSE(panel->IsDone());
}

TEST_F(TabletTest, TheLastLampLitFinishesOnceAndOpensTheDoor) {
    build({true, false, false});
    step();
    tap(*lamps[1]);  // all three flip: 0 1 1
    EXPECT_FALSE(panel->IsDone());
    tap(*lamps[0]);  // the last lamp
    ASSERT_EQ(litLamps(), "111");
    EXPECT_TRUE(panel->IsDone());
    // The build left these animators switched off, so finding them enabled and playing shows that
    // the finish started them.
    for (FramesAnimator* a : animators) EXPECT_TRUE(a->isEnabled() && a->isPlaying());
    for (SceneObject* l : lamps) EXPECT_EQ(l->getScript<TabletButton>(), nullptr) << "the buttons no longer react";
    EXPECT_FALSE(reset->activeSelf());
    EXPECT_TRUE(camera().IsHourglassShowing());
    // Unlike the library, the tablet also takes the back button away while its finish runs, and
    // has to hand it back at the end.
    EXPECT_FALSE(backButton().selfEnabled);

    tap(*lamps[1]);  // ignored now
    EXPECT_EQ(litLamps(), "111");
    // The finish comes about 1.5 s after the last lamp: the tablet still stands before that, and
    // the short run that follows carries the test past it.
    runFor(1.4);
    EXPECT_TRUE(tablet->activeSelf());
    runFor(0.1);
    EXPECT_EQ(camera().CurrentRoomName(), "Door");
    EXPECT_TRUE(camera().IsMovementEnabled());
    EXPECT_TRUE(backButton().selfEnabled);
    EXPECT_FALSE(tablet->activeSelf());
    EXPECT_FALSE(closedDoor->activeSelf());
    EXPECT_TRUE(openDoor->activeSelf());
    EXPECT_EQ(played("opened"), 1);
    EXPECT_EQ(events("Game:DoorMiniGame:Finished"), 1);
    // The fallback is 1, so a missing entry would fail; the 0 has to have been written by the
    // save.
    EXPECT_EQ(store().getInt("SaveState:Tablet", 1), 0) << "the solved tablet is saved switched off";
    runFor(2);
    EXPECT_EQ(events("Game:DoorMiniGame:Finished"), 1);
}

}  // namespace
}  // namespace vostrel
