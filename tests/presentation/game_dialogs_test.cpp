// The game's own consent dialog and push-permission prompt, driven by taps
// through the frame loop as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/menu_boot.h"
#include "ending/outreach_buttons.h"
#include "platform/scene_object.h"
#include "presentation/consent_dialog.h"
#include "presentation/game_dialogs.h"
#include "presentation/push_prompt.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Counts the presses that reach it.
class PressCounter : public ObjectScript {
public:
    int presses = 0;
    void clicked() override { ++presses; }
};

// Runs each test against an engine with the game's dialogs installed. The consent and push
// pointers belong to the current engine's services, so they are fetched again on every restart.
class DialogTest : public GameFixture {
public:
    // The settings are filled in before restart(), so the dialogs are installed with the addresses
    // and the push id already in place.
    DialogTest() {
        config.settings = {{"PrivacyPolicyAddress", "https://example.test/privacy"},
                           {"TermsOfServiceAddress", "https://example.test/terms"},
                           {"PushAppId", "0f8fad5b-d9cb-469f-a165-70867728950e"}};
        restart();
        // A scene with a camera and a big clickable object that the dialogs
        // cover: taps on the dialogs must never reach it.
        auto room = [](Scene& s) {
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;
            SceneObject& wall = s.createObject("Wall");
            // The camera shows 2 * 40.5 = 81 units from top to bottom, so an area of 400 fills the
            // whole view and would catch a tap that slipped past a dialog anywhere.
            wall.addClickArea().size = {400, 400};
            wall.addScript<PressCounter>();
        };
        addScene("Menu", room);
        addScene("Game", room);
        // Boot carries no script here, so a test that arrives in Logo stays there and can check
        // the scene's name.
        addScene("Logo", [](Scene& s) { s.createObject("Boot"); });
        // Takes room by copy, because the scene is built after the constructor's local is gone.
        addScene("Startup", [room](Scene& s) {
            room(s);
            s.createObject("Consent").addScript<PrivacyPolicy>();
        });
    }
    // The unchecked casts rely on installGameDialogs() having just put the game's own two classes
    // in the services.
    void restart() {
        GameFixture::restart();
        installGameDialogs(engine());
        consent = static_cast<GameConsentDialog*>(engine().services().get<ConsentDialog>());
        push = static_cast<GamePushClient*>(engine().services().get<PushClient>());
    }
    // Only for scenes built with room: Logo and Bell have no Wall, and the result of find() is
    // used unchecked.
    int wallPresses() { return find("Wall")->getScript<PressCounter>()->presses; }
    GameConsentDialog* consent = nullptr;
    GamePushClient* push = nullptr;
};

TEST_F(DialogTest, ConsentDialogLinksOpenThePagesAndAcceptGoesOn) {
    switchTo("Startup");
    step();  // the dialog's layer is placed on the camera
    ASSERT_NE(find("ConsentDialog"), nullptr);
    EXPECT_NE(find("ConsentDialog")->uiLayer(), nullptr);
    EXPECT_FALSE(consent->termsAccepted());

    tap(*find("ConsentDialog/PrivacyPolicyLink"));
    tap(*find("ConsentDialog/TermsLink"));
    EXPECT_EQ(recorders().browser->opened,
              (std::vector<std::string>{"https://example.test/privacy", "https://example.test/terms"}));
    // Neither tap may do anything: the wall counts no press, and the scene is still Startup, so
    // only the button accepts.
    tap(*find("ConsentDialog/Panel"));
    tapAt({5, 5});  // the shaded corner of the screen
    EXPECT_EQ(wallPresses(), 0);
    EXPECT_EQ(engine().activeSceneName(), "Startup");

    tap(*find("ConsentDialog/AcceptButton"));
    EXPECT_EQ(store().getInt("GDPR_Terms"), 1);
    EXPECT_TRUE(consent->termsAccepted());
    EXPECT_EQ(engine().activeSceneName(), "Logo");
}

TEST_F(DialogTest, AcceptanceIsKeptAcrossLaunchesUntilTheStoreIsEmptied) {
    switchTo("Startup");
    step();
    tap(*find("ConsentDialog/AcceptButton"));
    restart();
    switchTo("Startup");
    // Looked for before the first step, so a dialog that appears and is closed again by the next
    // frame would also fail.
    EXPECT_EQ(find("ConsentDialog"), nullptr);
    step();
    EXPECT_EQ(engine().activeSceneName(), "Logo");

    store().deleteAll();
    restart();
    switchTo("Startup");
    EXPECT_NE(find("ConsentDialog"), nullptr);
}

// The first dialog goes away with Menu, unanswered. The second must still open in Game, and its
// button must run only its own callback, leaving the counts at 0 and 1.
TEST_F(DialogTest, ADialogLostWithItsSceneDoesNotRunItsCallbackLater) {
    int first = 0, second = 0;
    switchTo("Menu");
    consent->show("a", "b", [&] { ++first; });
    step();
    switchTo("Game");
    EXPECT_EQ(find("ConsentDialog"), nullptr);
    consent->show("a", "b", [&] { ++second; });
    step();
    tap(*find("ConsentDialog/AcceptButton"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(DialogTest, PushPromptAnswersEveryRequestExactlyOnce) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allow" : "not now");
        restart();
        switchTo("Menu");
        std::vector<bool> answers;
        push->promptForPermission([&](bool a) { answers.push_back(a); });
        push->promptForPermission([&](bool a) { answers.push_back(a); });
        step();
        int prompts = 0;
        // Walks the whole scene because find() gives back a single object and would hide a second
        // prompt. Objects already destroyed but not yet removed are left out.
        scene().forEach([&](SceneObject& o) { prompts += o.name() == "PushPrompt" && !o.isDestroyed(); });
        EXPECT_EQ(prompts, 1);

        const char* button = allow ? "PushPrompt/YesButton" : "PushPrompt/NoButton";
        SceneObject* target = find(button);
        ASSERT_NE(target, nullptr);
        tap(*target);
        // Two requests shared the one prompt, so one tap gives each its answer: {true, true} for
        // Yes, {false, false} for No.
        EXPECT_EQ(answers, (std::vector<bool>{allow, allow}));
        EXPECT_FALSE(push->isPrompting());
        // Taps the middle of the view, where the wall lies. The single press counted below also
        // shows that the tap on the button did not go through to it.
        tapAt(engine().worldToScreen({0, 0, 0}));
        EXPECT_EQ(answers.size(), 2u);
        EXPECT_EQ(wallPresses(), 1);  // the prompt is gone; the wall is reachable again
    }
}

// Unlike the consent dialog, which is lost with its scene, an unanswered prompt shows up again in
// the next one. The request stays open meanwhile and is answered once, in Game.
TEST_F(DialogTest, PushPromptFollowsThePlayerIntoTheNextScene) {
    switchTo("Menu");
    std::vector<std::string> answeredIn;
    push->promptForPermission([&](bool) { answeredIn.push_back(engine().activeSceneName()); });
    step();
    switchTo("Game");
    step();
    ASSERT_NE(find("PushPrompt/YesButton"), nullptr);
    EXPECT_TRUE(answeredIn.empty());
    tap(*find("PushPrompt/YesButton"));
    EXPECT_EQ(answeredIn, (std::vector<std::string>{"Game"}));
}

TEST_F(DialogTest, PushClientKeepsItsIdentifierOutOfEveryReport) {
    std::vector<std::string> everything;
    // The sink writes into a local vector, so the previous one is put back before the test ends.
    LogSink previous = setLogSink([&](LogLevel, std::string_view m) { everything.emplace_back(m); });
    addScene("Logo", [](Scene& s) { s.createObject("Boot").addScript<Startup>(); });
    switchTo("Logo");
    step();
    push->promptForPermission([](bool) {});
    step();
    setLogSink(previous);
    // Without this the search below could pass merely because the client never started. It looks
    // for the first eight characters of PushAppId, so a shortened identifier is caught too.
    EXPECT_TRUE(push->initialized());
    for (const auto& line : everything) EXPECT_EQ(line.find("0f8fad5b"), std::string::npos) << line;
}

// The second tap lands on the shade, so the click is counted for one tap only. Refusing then adds
// a single NotAccepted event after it.
TEST_F(DialogTest, NotificationsButtonAsksThroughTheGamesPromptWhichCoversTheButton) {
    config.mobile = true;
    restart();
    addScene("Bell", [](Scene& s) {
        s.createObject("Camera").addCamera().orthographicSize = 40.5f;
        SceneObject& bell = s.createObject("Bell");
        bell.addClickArea().size = {8, 8};
        bell.addScript<GetNotifications>();
    });
    switchTo("Bell");
    tap(*find("Bell"));
    step();
    tap(*find("Bell"));  // the prompt's shade is over it now
    EXPECT_EQ(analytics().count("Bell:GetNotifications:Clicked"), 3);  // one event, three services
    tap(*find("PushPrompt/NoButton"));
    EXPECT_EQ(analytics().names(AnalyticsCall::Design),
              (std::vector<std::string>{"Bell:GetNotifications:Clicked", "Bell:GetNotifications:NotAccepted"}));
}

TEST_F(DialogTest, WithNoDialogsInstalledTheBootBringsTheGamesOwn) {
    // From here on the consent and push members no longer stand for what is installed, so the test
    // goes through the scene and the services instead.
    engine().services().erase<ConsentDialog>();
    engine().services().erase<PushClient>();
    switchTo("Startup");
    step();
    ASSERT_NE(find("ConsentDialog/AcceptButton"), nullptr);
    tap(*find("ConsentDialog/AcceptButton"));
    EXPECT_EQ(engine().activeSceneName(), "Logo");
    EXPECT_NE(engine().services().get<PushClient>(), nullptr);
}

// No scene has been entered at the first request, so it logs an error and leaves no prompt open.
// It still counts as a refusal: with No tapped on the later request, the answers come to {false,
// false}.
TEST_F(DialogTest, WithoutAScenePromptsAreReportedNotBuilt) {
    std::vector<bool> answers;
    push->promptForPermission([&](bool a) { answers.push_back(a); });
    EXPECT_FALSE(push->isPrompting());
    EXPECT_FALSE(errors.empty());
    switchTo("Menu");
    push->promptForPermission([&](bool a) { answers.push_back(a); });
    step();
    tap(*find("PushPrompt/NoButton"));
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace vostrel
