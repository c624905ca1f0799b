// The settings panel: each choice is stored and takes effect at once, only
// settings are written, full screen is offered only where the game can
// switch it, and the panel fits with fingertip-sized controls on a phone
// held sideways as on the desktop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_settings.h"
#include "core/state_saver.h"
#include "core/sound_manager.h"
#include "platform/media.h"
#include "platform/texts.h"
#include "platform/scene_object.h"
#include "platform/window_mode.h"
#include "presentation/settings_panel.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

constexpr const char* kPanel = SettingsPanel::RootName;

// Every test gets an engine with two languages and a scene of a camera, a sound manager and the
// settings button. A test that needs another screen or a window calls start() again, which builds
// a new engine and scene, so objects found before that call must be looked up again.
class SettingsPanelTest : public GameFixture {
protected:
    void SetUp() override { start(); }
    void start(int width = 1280, int height = 720, bool withWindow = false) {
        config.screen = {width, height};
        makeEngine(std::make_unique<WriteLogStore>());
        engine().texts().addTable({"en", "English", {}});
        engine().texts().addTable({"cs", "Čeština", {}});
        // Registers a window only on request. This one records each switch and keeps answering
        // that it is off, so an "On" shown after a press cannot have come from isOn.
        if (withWindow) {
            auto window = std::make_shared<FullScreenSwitch>();
            window->set = [this](bool on) { switchedTo.push_back(on); };
            window->isOn = [] { return false; };
            engine().services().set(window);
        }
        loadGame([](Scene& s) {
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;  // the game's 81-unit view
            s.createObject("Sound").addScript<SoundManager>();
            SceneObject& cog = s.createObject("Settings");
            cog.addClickArea().size = {9, 9};
            // In sight on every screen used here: the narrowest, 1280x800, shows 40.5 * 1.6 = 64.8
            // units to each side of the centre, and the cog reaches 54.5 to the left.
            cog.setPosition({-50, 30, 0});
            cog.addScript<SettingsButton>().sound = testClip("click");
        });
    }
    // Null when the panel is closed or has no such part, which the tests use to check that a
    // control is not offered.
    SceneObject* control(const std::string& name) { return find(std::string(kPanel) + "/" + name); }
    // Does not check for null: the control must exist and carry a text label.
    std::string shown(const std::string& name) { return control(name)->textLabel()->text; }
    // A failed ASSERT here leaves only this helper; the calling test runs on. The same holds for
    // open().
    void press(const std::string& name) {
        SceneObject* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        tap(*c);
    }
    void open() {
        tap(*find("Settings"));
        ASSERT_NE(find(kPanel), nullptr);
        step();
    }
    // Not cleared by start(), so it gathers the switches of every engine a test builds.
    std::vector<bool> switchedTo;
};

TEST_F(SettingsPanelTest, EachChoiceIsStoredAndTakesEffectAtOnce) {
    open();
    // Forgets what loading and opening wrote, so the list checked at the end holds only what came
    // after.
    writes().clearWrites();
    EXPECT_EQ(shown("MusicValue"), "100%");
    press("MusicDown");
    press("MusicDown");
    EXPECT_EQ(shown("MusicValue"), "80%");
    EXPECT_NEAR(GameSettings::MusicVolume(engine()), 0.8f, 1e-5);
    EXPECT_NEAR(engine().services().get<AudioVolumes>()->music, 0.8f, 1e-5) << "the mixer has it at once";
    // From 80% the presses lead to 90%, 100% and 100% again: the third has nothing left to add.
    press("MusicUp");
    press("MusicUp");
    press("MusicUp");
    EXPECT_EQ(shown("MusicValue"), "100%") << "never above full";

    press("SoundDown");
    EXPECT_NEAR(engine().services().get<AudioVolumes>()->sound, 0.9f, 1e-5);

    EXPECT_EQ(shown("LanguageValue"), "English");
    // With the two tables added in start() the button goes from English to Čeština, and the next
    // press wraps round to the first.
    press("LanguageValue");
    EXPECT_EQ(shown("LanguageValue"), "Čeština");
    EXPECT_EQ(GameSettings::Language(engine()), "cs");
    press("LanguageValue");
    EXPECT_EQ(GameSettings::Language(engine()), "en") << "round again after the last language";

    EXPECT_EQ(shown("HotspotsValue"), "On");
    press("HotspotsValue");
    EXPECT_EQ(shown("HotspotsValue"), "Off");
    EXPECT_FALSE(GameSettings::ShowHotspots(engine()));

    press("Done");
    step();
    EXPECT_EQ(find(kPanel), nullptr);
    for (const std::string& key : writes().written)
        EXPECT_TRUE(GameSettings::IsSettingsKey(key)) << key << ": the panel writes nothing but settings";
    // The loop above passes on an empty list, so this proves that the choices were written at all.
    EXPECT_FALSE(writes().written.empty());
}

TEST_F(SettingsPanelTest, TheButtonOpensOnePanelAtATime) {
    open();
    tap(*find("Settings"));  // under the panel's shade now: the shade takes it
    // Counted by name over the root objects, since find() returns a single object and could not
    // show a second panel.
    int panels = 0;
    for (const auto& root : scene().roots()) panels += root->name() == kPanel;
    EXPECT_EQ(panels, 1);
}

TEST_F(SettingsPanelTest, FullScreenIsOfferedOnlyWhereTheGameCanSwitchIt) {
    open();
    EXPECT_EQ(control("FullScreenValue"), nullptr) << "no window to switch (the web page)";

    start(1280, 720, true);
    open();
    ASSERT_NE(control("FullScreenValue"), nullptr);
    EXPECT_EQ(shown("FullScreenValue"), "Off");
    press("FullScreenValue");
    EXPECT_EQ(shown("FullScreenValue"), "On");
    EXPECT_EQ(switchedTo, std::vector<bool>{true});
    EXPECT_TRUE(GameSettings::FullScreen(engine()));

    // The window is still registered in this start, so the missing control can only be due to the
    // mobile flag, which has to be set before the engine is made.
    config.mobile = true;
    start(844, 390, true);
    open();
    EXPECT_EQ(control("FullScreenValue"), nullptr) << "a phone has no full screen to choose";
}

TEST_F(SettingsPanelTest, AButtonThatShowsWithTheCogHidesAndShowsWithIt) {
    SceneObject& cog = scene().createObject("Cog");
    cog.addSprite();
    cog.addClickArea().size = {9, 9};
    SceneObject& settings = *find("Settings");
    settings.addSprite();
    settings.getScript<SettingsButton>()->showWith = refTo(&cog);
    // Goes through both changes, to shown and back to hidden, and ends hidden for the tap below.
    for (bool shown : {false, true, false}) {
        cog.sprite()->visible = shown;
        cog.clickArea()->enabled = shown;
        // The button takes over the cog's state during a frame, not at the moment the cog changes.
        step();
        EXPECT_EQ(settings.sprite()->visible, shown);
        EXPECT_EQ(settings.clickArea()->enabled, shown);
    }
    tap(settings);
    EXPECT_EQ(find(kPanel), nullptr) << "a hidden button opens nothing";
}

// The settings live apart from the saved game, and the panel's own objects
// are no part of it either: a save while it is open writes none of them and
// keeps every key of the game as it was.
TEST_F(SettingsPanelTest, AnOpenPanelIsNoPartOfTheSavedGame) {
    loadGame(
        [](Scene& s) {
            s.createObject("Camera").addCamera().orthographicSize = 40.5f;
            s.createObject("Sound").addScript<SoundManager>();
            s.createObject("Saver").addScript<StateSaver>();
            s.createObject("Door", &s.createObject("Room")).setActive(false);
            SceneObject& cog = s.createObject("Settings");
            cog.addClickArea().size = {9, 9};
            cog.setPosition({-50, 30, 0});
            cog.addScript<SettingsButton>().sound = testClip("click");
        },
        "Saved");
    // Waits past one full interval so that the periodic save has run before the first snapshot is
    // taken.
    runFor(StateSaver::SaveInterval + 0.5);
    const auto saved = engine().store().values();
    // Makes sure the snapshot holds game state; with an empty one the comparison below would prove
    // nothing.
    ASSERT_TRUE(saved.count("SaveState:Room:Door"));
    open();
    press("MusicDown");
    // Saves both ways with the panel open, once by force and once by the timer.
    StateSaver::ForceSave(engine());
    runFor(StateSaver::SaveInterval + 0.5);
    // If the panel had closed by itself, the saves would not have met its objects and the test
    // would pass without reason.
    ASSERT_NE(find(kPanel), nullptr);
    const auto now = engine().store().values();
    for (const auto& [key, value] : now)
        EXPECT_TRUE(saved.count(key) || GameSettings::IsSettingsKey(key)) << key << " came with the open panel";
    // This covers settings keys too, so the setting changed above must be one that was not yet
    // stored in the first snapshot.
    for (const auto& [key, value] : saved) {
        ASSERT_TRUE(now.count(key)) << key << " is gone";
        EXPECT_EQ(now.at(key), value) << key;
    }
}

struct Screen2 {
    int width, height;
};

class SettingsPanelFit : public SettingsPanelTest, public ::testing::WithParamInterface<Screen2> {
protected:
    // Takes the place of the plain start(), with the parameter's screen and a window, so that the
    // full-screen control is among those measured.
    void SetUp() override { start(GetParam().width, GetParam().height, true); }
};

TEST_P(SettingsPanelFit, StaysWholeWithControlsAFingertipHigh) {
    open();
    const float w = float(GetParam().width), h = float(GetParam().height);
    // 9 units of the 81-unit view, a little less where the panel must shrink to stay whole.
    const float fingertip = h * 9 / 81 * 0.9f;
    int controls = 0;
    for (const auto& child : find(kPanel)->children()) {
        const SceneObject& part = *child;
        // Labels have no click area and are passed over; the shade is left out as well, as it is
        // no control.
        if (part.name() == "Shade" || !part.clickArea()) continue;
        const Vec3 c = part.position(), scale = part.worldScale();
        const Vec2 size = part.clickArea()->size;
        // World y grows upwards and screen y downwards, so a is the top left corner and b the
        // bottom right. The world scale is included because a shrunken panel shrinks its click
        // areas too.
        const Vec2 a = engine().worldToScreen({c.x - size.x * scale.x / 2, c.y + size.y * scale.y / 2, 0});
        const Vec2 b = engine().worldToScreen({c.x + size.x * scale.x / 2, c.y - size.y * scale.y / 2, 0});
        EXPECT_GE(a.x, 0) << part.name();
        EXPECT_GE(a.y, 0) << part.name();
        EXPECT_LE(b.x, w) << part.name();
        EXPECT_LE(b.y, h) << part.name();
        // The panel's own area must fit on the screen, but it is not a control to be counted or
        // tapped.
        if (part.name() == "Panel") continue;
        ++controls;
        // On a screen 720 pixels high 9 units are 80 pixels and the limit is 72; at 390 high they
        // are 43.3 and 39.
        EXPECT_GE(b.y - a.y, fingertip) << part.name() << " is too small to tap";
        // Asks what a tap at the middle would hit, which fails if another part lies over this one.
        EXPECT_EQ(engine().clickableAt({(a.x + b.x) / 2, (a.y + b.y) / 2}), &part) << part.name() << " takes its tap";
    }
    // A control that lost its click area would be skipped by the loop unnoticed; the count catches
    // it.
    EXPECT_EQ(controls, 8);  // − and + of both volumes, full screen, language, hotspots and Done
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsPanelFit,
                         ::testing::Values(Screen2{1280, 720}, Screen2{844, 390}, Screen2{2400, 1080},
                                           Screen2{1920, 1080}, Screen2{1280, 800}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vostrel
