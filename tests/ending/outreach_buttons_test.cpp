// The buttons that lead out of the game: links, the push prompt and the
// "Love" scene, each reporting under the name of the scene it is used in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_scripts.h"
#include "core/sound_manager.h"
#include "ending/outreach_buttons.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "platform/services/platform_services.h"
#include "presentation/notice.h"
#include "rooms/navigation_return_to_menu.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Puts one button at a time into a small scene, taps it through the running engine and compares
// what the recording services got: analytics events, opened pages, push prompts and sounds. A test
// changes the configuration first, then restarts, then registers and enters its scene, and taps
// last. Tables of cases restart in each round, because their checks compare whole lists and an
// event left from an earlier round would fail them. Event names begin with the name of a scene, so
// the same button is tried under different scene names.
class OutreachTest : public GameFixture {
public:
    OutreachTest() {
        // The whole settings table is replaced, so a test that erases one address leaves the other
        // three in place. The .test domain is reserved and leads to no real site.
        config.settings = {{"StorePageAddress", "https://example.test/store"},
                           {"FacebookPageAddress", "https://example.test/fb"},
                           {"TwitterPageAddress", "https://example.test/tw"},
                           {"StayInTouchPageAddress", "https://example.test/news"}};
        // The notifications button removes itself when this is false, so the tests of its prompt
        // depend on it.
        config.mobile = true;
        restart();
        addScene("Love", [](Scene& s) { s.createObject("Hearts"); });
    }
    // A scene with a camera, a sound player and one button carrying `add`'s script.
    void sceneWithButton(const std::string& sceneName, std::function<void(SceneObject&)> add) {
        // `add` is captured by copy because the builder is kept with the scene and runs again when
        // a test loads the scene a second time.
        addScene(sceneName, [add](Scene& s) {
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;
            s.createObject("Sound").addScript<SoundManager>();
            // The button gets no position and stays at the origin like the camera, which puts it
            // in the middle of the picture; the first-frame press further down aims there.
            SceneObject& button = s.createObject("Button");
            button.addClickArea().size = {10, 10};
            add(button);
        });
        switchTo(sceneName);
    }
    std::vector<std::string> events() { return analytics().names(AnalyticsCall::Design); }
};

TEST_F(OutreachTest, LinkButtonsReportUnderTheirSceneAndOpenTheirPage) {
    struct Case {
        std::function<void(SceneObject&)> add;
        const char* suffix;
        const char* address;
    };
    const Case cases[] = {
        {[](SceneObject& o) { o.addScript<RateUsBtn>(); }, ":RateUs", "https://example.test/store"},
        {[](SceneObject& o) { o.addScript<FollowOnFacebook>(); }, ":Facebook", "https://example.test/fb"},
        {[](SceneObject& o) { o.addScript<FollowOnTwitterButton>(); }, ":Twitter", "https://example.test/tw"},
        {[](SceneObject& o) { o.addScript<StayInTouchButton>(); }, ":StayInTouch", "https://example.test/news"},
    };
    for (const Case& c : cases) {
        for (const char* sceneName : {"Menu", "Game"}) {
            SCOPED_TRACE(std::string(sceneName) + c.suffix);
            restart();
            sceneWithButton(sceneName, c.add);
            tap(*find("Button"));
            // The full list is compared, so a second report from one tap fails as well. "Menu" and
            // ":RateUs" give "Menu:RateUs".
            EXPECT_EQ(events(), (std::vector<std::string>{std::string(sceneName) + c.suffix}));
            EXPECT_EQ(recorders().browser->opened, (std::vector<std::string>{c.address}));
        }
    }
}

// An opener whose answer comes when the test gives it, as a real one's comes
// when the system's opener command ends.
class LateBrowser : public BrowserOpener {
public:
    bool open(const std::string&) override { return true; }
    std::shared_ptr<ServiceRequest> openWatched(const std::string&) override {
        // The test and the button hold the same request, so finishing it here reaches the button.
        // The pointer is null until a page has been asked for, and a second page would replace it.
        request = std::make_shared<ServiceRequest>();
        return request;
    }
    std::shared_ptr<ServiceRequest> request;
};

// When nothing opens the page, a short line says so, once the opener has
// answered; it goes by itself. A page that opened gets no line.
TEST_F(OutreachTest, APageThatNothingOpensIsToldInAShortLine) {
    struct Case {
        const char* name;
        int opener;  // 0: none installed, 1: the recorder, 2: an answer that comes later
        bool opened;
    };
    const Case cases[] = {
        {"no opener", 0, false},
        {"refused at once", 1, false},
        {"opened at once", 1, true},
        {"failed later", 2, false},
        {"opened later", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        sceneWithButton("Menu", [](SceneObject& o) { o.addScript<StayInTouchButton>(); });
        auto late = std::make_shared<LateBrowser>();
        // The opener is exchanged after the scene is up and before the tap, so these cases hold
        // only if the button looks the service up when it is clicked.
        if (c.opener == 0) engine().services().erase<BrowserOpener>();
        if (c.opener == 1) recorders().browser->answer = c.opened;
        if (c.opener == 2) engine().services().set<BrowserOpener>(late);
        tap(*find("Button"));
        if (c.opener == 2) {
            // Three frames pass with the request still open; a missing answer must not count as a
            // failure.
            step(3);
            EXPECT_EQ(find(kNoticeName), nullptr) << "no line before the answer";
            late->request->finish(c.opened);
        }
        step(2);
        SceneObject* line = find(std::string(kNoticeName) + "/Line");
        if (c.opened) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->textLabel()->text, "Could not open the page");
        // The extra 0.1 s carries the clock past the line's time. The check then asks for the
        // notice's parent object, so an empty one left behind fails too.
        runFor(kNoticeSeconds + 0.1);
        EXPECT_EQ(find(kNoticeName), nullptr);
    }
}

TEST_F(OutreachTest, LinkWithoutAnAddressReportsTheSettingAndOpensNothing) {
    config.settings.erase("StorePageAddress");
    restart();
    sceneWithButton("Menu", [](SceneObject& o) { o.addScript<RateUsBtn>(); });
    tap(*find("Button"));
    // The click is reported even though there is no page to open.
    EXPECT_EQ(events(), (std::vector<std::string>{"Menu:RateUs"}));
    EXPECT_TRUE(recorders().browser->opened.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StorePageAddress"), std::string::npos) << errors[0];
}

TEST_F(OutreachTest, NotificationsButtonIsGoneOnTheDesktop) {
    config.mobile = false;
    restart();
    sceneWithButton("Menu", [](SceneObject& o) { o.addScript<GetNotifications>(); });
    step();
    EXPECT_EQ(find("Button"), nullptr);

    // Not even a press in the scene's very first frame reaches it.
    engine().loadScene("Menu");
    // The press goes into the first step after loading, so the button has had no earlier frame in
    // which to remove itself.
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = {640, 360};  // the button's centre on a 1280x720 screen
    engine().step(kFrame, press);
    // One more frame lets a reaction that comes late show up before the checks.
    step();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(recorders().push->prompts, 0);
}

TEST_F(OutreachTest, NotificationsButtonPromptsThenPlaysItsSoundIfItHasOne) {
    for (bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "with sound" : "without sound");
        restart();
        sceneWithButton("Menu", [withSound](SceneObject& o) {
            auto& b = o.addScript<GetNotifications>();
            // Without this the sound stays unset; the prompt must still come, and nothing may be
            // played.
            if (withSound) b.Sound = testClip("sounds/notify.wav");
        });
        tap(*find("Button"));
        EXPECT_EQ(events(), (std::vector<std::string>{"Menu:GetNotifications:Clicked"}));
        EXPECT_EQ(recorders().push->prompts, 1);
        EXPECT_EQ(sounds().names(),
                  withSound ? std::vector<std::string>{"sounds/notify.wav"} : std::vector<std::string>{});
    }
}

TEST_F(OutreachTest, TheAnswerIsReportedUnderTheSceneActiveWhenItArrives) {
    struct Case {
        bool allowed;
        bool leaveFirst;
        const char* event;
    };
    // In the last row the tap happens in "Menu" and the answer comes in "Game", so the name must
    // be read when the answer arrives, and the answer must still be reported after the button's
    // scene was left.
    const Case cases[] = {{true, false, "Menu:GetNotifications:Accepted"},
                          {false, false, "Menu:GetNotifications:NotAccepted"},
                          {true, true, "Game:GetNotifications:Accepted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        restart();
        addScene("Game", [](Scene& s) { s.createObject("Rooms"); });
        sceneWithButton("Menu", [](SceneObject& o) { o.addScript<GetNotifications>(); });
        tap(*find("Button"));
        // Drops the "Clicked" event of the tap, which leaves the answer's event alone in the list.
        analytics().clear();
        if (c.leaveFirst) switchTo("Game");
        ASSERT_TRUE(recorders().push->answer(c.allowed));
        EXPECT_EQ(events(), (std::vector<std::string>{c.event}));
    }
}

TEST_F(OutreachTest, LoveSceneButtonReportsTheSceneItWasClickedIn) {
    sceneWithButton("Menu", [](SceneObject& o) { o.addScript<GoToLoveScene>(); });
    tap(*find("Button"));
    // "Love" is already active here, yet the event carries "Menu": the name has to be taken before
    // the scene changes.
    EXPECT_EQ(events(), (std::vector<std::string>{"Menu:GoToLoveScene"}));
    EXPECT_EQ(engine().activeSceneName(), "Love");
}

// The heart page's back arrow, when its data asks, goes back to where the
// page was opened from; otherwise (and when nothing opened it) to the menu.
TEST_F(OutreachTest, TheHeartPagesWayBackLeadsWhereItWasOpenedFrom) {
    struct Case {
        const char* openedFrom;  // "" when the page is the first scene shown
        bool returnToOpener;
        const char* back;
    };
    const Case cases[] = {
        {"Game", true, "Game"},
        {"Menu", true, "Menu"},
        {"Game", false, "Menu"},
        {"", true, "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.openedFrom) + (c.returnToOpener ? " to its opener" : " to the menu"));
        restart();
        // Takes the place of the plain "Love" scene from the constructor, which has no way back.
        addScene("Love", [&](Scene& s) {
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;
            SceneObject& back = s.createObject("Back");
            back.addClickArea().size = {10, 10};
            back.addScript<BackButtonToMenu>().returnToOpener = c.returnToOpener;
        });
        // The scene the page is opened from is left out here, because sceneWithButton registers it
        // with its button; the way back needs the other one to exist too.
        for (const char* other : {"Game", "Menu"})
            if (std::string(other) != c.openedFrom) addScene(other, [](Scene& s) { s.createObject("Camera").addCamera(); });
        // An empty name skips the button and enters "Love" directly, so there is no opener to
        // return to and the last row must end in "Menu" although it asks for the opener.
        if (*c.openedFrom) {
            sceneWithButton(c.openedFrom, [](SceneObject& o) { o.addScript<GoToLoveScene>(); });
            tap(*find("Button"));
            step();
        } else {
            switchTo("Love");
        }
        ASSERT_EQ(engine().activeSceneName(), "Love");
        tap(*find("Back"));
        step();
        EXPECT_EQ(engine().activeSceneName(), c.back);
    }
}

// Scene data names the kinds exactly so; only the notifications button has
// a setting of its own (the links' addresses are build settings).
TEST(OutreachKinds, AreRegisteredWithTheirSettings) {
    ScriptRegistry registry;
    registerGameScripts(registry);
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"RateUsBtn", {}},          {"FollowOnFacebook", {}},
        {"FollowOnTwitterButton", {}}, {"StayInTouchButton", {}},
        {"GetNotifications", {"Sound"}}, {"GoToLoveScene", {}},
    };
    for (const auto& [kind, settings] : expected) {
        SCOPED_TRACE(kind);
        const ScriptKind* found = registry.find(kind);
        ASSERT_NE(found, nullptr);
        std::vector<std::string> declared;
        // Name and type are joined, so "Sound" of type "sound" becomes "Sound:sound". A setting
        // that is missing, extra or of another type makes the lists differ.
        for (const SettingSpec& setting : found->settings) declared.push_back(setting.name + ":" + setting.typeName);
        std::vector<std::string> want;
        for (const std::string& name : settings) want.push_back(name + ":sound");
        EXPECT_EQ(declared, want);
    }
}

}  // namespace
}  // namespace vostrel
