// The main menu: start or continue, reset with a confirming second click,
// leave, and the store-edition switches.
#include <gtest/gtest.h>

#include <string>

#include "core/menu_buttons.h"
#include "core/menu_edition.h"
#include "platform/scene_object.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// The menu as the content lays it out: a camera, the start, reset and exit
// buttons, a black cover and the music.
class MenuTest : public GameFixture {
public:
    // Registers the builders without running them; each load of a scene calls its builder again,
    // so every visit to the menu starts from the content set here.
    MenuTest() {
        addScene("Menu", [this](Scene& s) {
            // The view is 2 * 40.5 = 81 units tall, the figure behind the pointer arithmetic in
            // the first-frame reset test.
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;
            SceneObject& black = s.createObject("Black");
            // Starts fully transparent, so alpha can only reach 1 through the fade.
            black.addSprite().color = {0, 0, 0, 0};
            SceneObject& music = s.createObject("Music");
            music.addAudioSource().volume = 0.7f;

            SceneObject& start = s.createObject("StartBtn");
            start.setPosition({0, 10, 0});
            start.addTextLabel().text = "New Game";
            start.addClickArea().size = {40, 8};
            StartBtn& startBtn = start.addScript<StartBtn>();
            startBtn.black = refTo(black.sprite());
            startBtn.music = refTo(music.audioSource());

            SceneObject& reset = s.createObject("ResetBtn");
            reset.setPosition({0, -5, 0});
            reset.addTextLabel().text = "Reset";
            reset.addClickArea().size = {20, 6};
            reset.addScript<ResetBtn>();

            SceneObject& exit = s.createObject("ExitBtn");
            exit.setPosition({0, -20, 0});
            exit.addClickArea().size = {20, 6};
            exit.addScript<ExitBtn>();
            // Counts builds because reloading the menu leaves the active scene's name unchanged.
            ++menuBuilds;
        });
        addScene("Game", [this](Scene& s) {
            s.createObject("Rooms");
            ++gameBuilds;
        });
    }
    // Writes the marker, one object flag and the consent. The consent is not part of the saved
    // scene, so it shows whether a reset clears the whole store or just the save.
    void saveAGame() {
        store().setInt("SaveState", 1);
        store().setInt("SaveState:Rooms", 1);
        store().setInt("GDPR_Terms", 1);
    }
    // Looks the object up at each call, since a reference kept across a scene change would point
    // into a destroyed scene. The name must exist in the current scene; an inactive button is
    // found too.
    SceneObject& button(const char* name) { return *find(name); }
    int menuBuilds = 0;
    int gameBuilds = 0;
};

TEST_F(MenuTest, StartButtonReadsAndReportsWhetherAGameIsSaved) {
    struct Case {
        bool saved;
        const char* text;
        const char* event;
    };
    for (const Case& c : {Case{false, "New Game", "Menu:Start"}, Case{true, "Continue", "Menu:Continue"}}) {
        SCOPED_TRACE(c.event);
        // The store carries over between cases, so it is emptied before the menu is built and the
        // label chosen.
        store().deleteAll();
        if (c.saved) saveAGame();
        analytics().clear();
        switchTo("Menu");
        EXPECT_EQ(button("StartBtn").textLabel()->text, c.text);

        tap(button("StartBtn"));
        EXPECT_EQ(analytics().names(AnalyticsCall::Design), (std::vector<std::string>{c.event}));
    }
}

TEST_F(MenuTest, StartButtonFadesToBlackAndSilenceBeforeTheGameLoads) {
    switchTo("Menu");
    // Held as Ref, not as a raw pointer, so that it can still be asked whether it is alive after
    // its scene is gone.
    Ref<Sprite> black = refTo(find("Black")->sprite());
    Ref<AudioSource> music = refTo(find("Music")->audioSource());
    tap(button("StartBtn"));  // two frames
    // Half a second is 30 frames: the tap used 2, and this runs the other 28. The microsecond
    // taken off keeps rounding from adding a frame that would already load the game.
    runFor(0.5 - 2 * kFrame - 1e-6);
    ASSERT_EQ(engine().activeSceneName(), "Menu");
    runFor(2 * kFrame);
    EXPECT_EQ(engine().activeSceneName(), "Game");
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_FALSE(black.alive());  // the menu is gone with its cover
}

TEST_F(MenuTest, FadeReachesFullBlackAndZeroVolume) {
    switchTo("Menu");
    tap(button("StartBtn"));  // two frames
    // Runs 27 frames, 29 with the tap's two, leaving the 30th to be stepped on its own.
    runFor(0.5 - 3 * kFrame - 1e-6);
    runFor(kFrame);  // the last step of the fade (its 30th frame), in the old scene
    Scene* menu = engine().scene();
    // Checked first because the game scene has no cover or music, and the lookups below would then
    // dereference null.
    ASSERT_EQ(menu->name(), "Menu");
    EXPECT_FLOAT_EQ(find("Black")->sprite()->color.a, 1);
    EXPECT_FLOAT_EQ(find("Music")->audioSource()->volume, 0);
    step();  // and the game comes in the next
    EXPECT_EQ(engine().activeSceneName(), "Game");
}

TEST_F(MenuTest, StartButtonPulses) {
    switchTo("Menu");
    runFor(0.5);
    // One pulse lasts a second: the peak of 1.1 comes at half of it, and the scale is back at 1.0
    // at its end.
    EXPECT_NEAR(button("StartBtn").localScale().x, 1.1f, 0.01f);
    runFor(0.5);
    EXPECT_NEAR(button("StartBtn").localScale().x, 1.0f, 0.01f);
}

TEST_F(MenuTest, RepeatedStartClicksEachReportButTheGameLoadsOnce) {
    switchTo("Menu");
    tap(button("StartBtn"));
    // The second click lands about ten frames into the 30-frame fade, while the menu is still
    // there to take it.
    step(6);
    tap(button("StartBtn"));
    // Long enough for a fade begun by the second click to finish too, so a second load would show
    // in gameBuilds.
    runFor(2);
    EXPECT_EQ(analytics().count("Menu:Start"), 3 * 2);  // design + tracker + custom, twice
    EXPECT_EQ(engine().activeSceneName(), "Game");
    EXPECT_EQ(gameBuilds, 1);
}

TEST_F(MenuTest, WithoutASavedGameThereIsNoResetButton) {
    // Not even a press in the menu's very first frame reaches it.
    engine().loadScene("Menu");
    // Built by hand and passed to the step right after the load request, so that no frame runs
    // before the press.
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    // 720 pixels over 81 units is about 8.9 pixels a unit. The button sits at y = -5 and pointer y
    // grows downwards, so its centre is near 360 + 44 = 404.
    press.pointerPosition = {640, 360 + 5 * 720 / 81.0f};  // the button's centre
    engine().step(kFrame, press);
    EXPECT_FALSE(button("ResetBtn").activeSelf());
    EXPECT_TRUE(analytics().calls.empty());
    saveAGame();
    switchTo("Menu");
    EXPECT_TRUE(button("ResetBtn").activeSelf());
}

// A button drawn small asks for a taller question, so that it stays a
// finger tall.
TEST_F(MenuTest, TheQuestionIsAsTallAsTheContentAsks) {
    saveAGame();
    switchTo("Menu");
    // Set on the running script, which reads the height at the click; 9 is what it uses otherwise,
    // as the next test shows.
    button("ResetBtn").getScript<ResetBtn>()->confirmHeight = 22.5f;
    tap(button("ResetBtn"));
    EXPECT_EQ(button("ResetBtn").clickArea()->size, (Vec2{130, 22.5f}));
}

TEST_F(MenuTest, ResetAsksOnceThenDeletesEverythingAndReloadsTheMenu) {
    saveAGame();
    switchTo("Menu");
    tap(button("ResetBtn"));
    EXPECT_EQ(button("ResetBtn").textLabel()->text, "Reset? Are you sure?");
    EXPECT_EQ(button("ResetBtn").clickArea()->size, (Vec2{130, 9}));
    EXPECT_EQ(analytics().names(AnalyticsCall::Design),
              (std::vector<std::string>{"Menu:Reset:FirstClick"}));
    EXPECT_EQ(store().getInt("SaveState"), 1);

    runFor(10);  // the confirmation does not run out
    // Taken just before the second click, so the difference counts that click's reload alone.
    const int builds = menuBuilds;
    tap(button("ResetBtn"));
    EXPECT_TRUE(store().values().empty());  // the consent went too
    EXPECT_EQ(analytics().names(AnalyticsCall::Design),
              (std::vector<std::string>{"Menu:Reset:FirstClick", "Menu:Reset:SecondClick"}));
    EXPECT_EQ(menuBuilds, builds + 1);
    EXPECT_EQ(button("StartBtn").textLabel()->text, "New Game");
    EXPECT_FALSE(button("ResetBtn").activeSelf());
}

TEST_F(MenuTest, LeavingTheMenuForgetsTheFirstResetClick) {
    saveAGame();
    switchTo("Menu");
    tap(button("ResetBtn"));
    // Loading the menu from within itself builds new scripts, and the pending confirmation goes
    // with the old ones.
    switchTo("Menu");
    EXPECT_EQ(button("ResetBtn").textLabel()->text, "Reset");
    // Counts as a first click again, so the save survives it.
    tap(button("ResetBtn"));
    EXPECT_EQ(store().getInt("SaveState"), 1);
}

TEST_F(MenuTest, ExitButtonAndBackKeyReportAndAskToEnd) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "click");
        // A fresh run for each way out; otherwise the quit request from the click would satisfy
        // the check for the back key.
        restart();
        switchTo("Menu");
        if (byKey) pressBack();
        else tap(button("ExitBtn"));
        EXPECT_TRUE(engine().quitRequested());
        EXPECT_EQ(analytics().names(AnalyticsCall::Design), (std::vector<std::string>{"Menu:Exit"}));
        // A platform that ignores the request leaves the menu as it was.
        step();
        EXPECT_EQ(engine().activeSceneName(), "Menu");
    }
}

TEST_F(MenuTest, WhereTheGameCannotEndTheExitButtonIsGoneAndTheBackKeyStays) {
    // Set before the restart, so that the new run and the menu built in it see it.
    config.canQuit = false;
    restart();
    switchTo("Menu");
    EXPECT_FALSE(button("ExitBtn").activeSelf());
    EXPECT_TRUE(button("StartBtn").activeSelf());
    // The key is still handled without a quit: no request, no exit event, and the menu stays.
    pressBack();
    step();
    EXPECT_FALSE(engine().quitRequested());
    EXPECT_TRUE(analytics().names(AnalyticsCall::Design).empty());
    EXPECT_EQ(engine().activeSceneName(), "Menu");
}

class EditionTest : public GameFixture {};

TEST_F(EditionTest, IfNotSteamActsAndIfSteamDoesNothing) {
    struct Case {
        bool steamKind;
        bool disactivateSelf;
        bool withTarget;
        bool selfActive;
        bool targetActive;
    };
    // Second row: IfNotSteam switches itself off and, having no target, leaves Target inactive.
    // The IfSteam rows end as they were built, whatever their fields say.
    const Case cases[] = {
        {false, true, true, false, true},   {false, true, false, false, false},
        {false, false, true, true, true},   {false, false, false, true, false},
        {true, true, true, true, false},    {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "steam " << c.steamKind << " self " << c.disactivateSelf
                                          << " target " << c.withTarget);
        loadGame([&](Scene& s) {
            SceneObject& target = s.createObject("Target");
            // Starts inactive, so only the switch can have turned it on.
            target.setActive(false);
            SceneObject& sw = s.createObject("Switch");
            Ref<SceneObject> targetRef = c.withTarget ? refTo(&target) : Ref<SceneObject>();
            if (c.steamKind) {
                // The fields are filled after addScript returns and still take effect, so a switch
                // must act on them later than its creation.
                auto& k = sw.addScript<IfSteam>();
                k.DisactivateSelf = c.disactivateSelf;
                k.ToActivate = targetRef;
            } else {
                auto& k = sw.addScript<IfNotSteam>();
                k.DisactivateSelf = c.disactivateSelf;
                k.ToActivate = targetRef;
            }
        });
        EXPECT_EQ(find("Switch")->activeSelf(), c.selfActive);
        EXPECT_EQ(find("Target")->activeSelf(), c.targetActive);
    }
}

}  // namespace
}  // namespace vostrel
