// The way from launch to the menu: consent, logo and boot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/game_scripts.h"
#include "core/menu_boot.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Drives the launch scenes with recorders in place of the consent dialog and push client, and
// checks which scene follows and what reached those services. Startup asks for consent and leads
// to Logo, whose boot script configures the engine, starts the services and leads to Menu. A scene
// asked for by a script becomes active at the next step, so tests look at a scene's effects first
// and step afterwards. Changed build settings are followed by a restart before they are used.
class BootTest : public GameFixture {
public:
    BootTest() {
        config.settings = {{"PrivacyPolicyAddress", "https://example.test/privacy"},
                           {"TermsOfServiceAddress", "https://example.test/terms"},
                           {"PushAppId", "0f8fad5b-d9cb-469f-a165-70867728950e"}};
        // Starts the engine anew with the settings just filled in.
        restart();
        addScene("Startup", [](Scene& s) { s.createObject("Consent").addScript<PrivacyPolicy>(); });
        addScene("Logo", [](Scene& s) { s.createObject("Boot").addScript<Startup>(); });
        addScene("Menu", [](Scene& s) { s.createObject("Title"); });
    }
};

TEST_F(BootTest, ConsentGivenEarlierGoesStraightToTheLogo) {
    recorders().consent->setAccepted(true);
    switchTo("Startup");
    EXPECT_TRUE(recorders().consent->shown.empty());
    // The skipped dialog does not switch scenes within the load itself; the logo comes with this
    // step.
    step();
    EXPECT_EQ(engine().activeSceneName(), "Logo");
}

TEST_F(BootTest, WithoutConsentTheDialogShowsAndTheLogoWaitsForIt) {
    switchTo("Startup");
    ASSERT_EQ(recorders().consent->shown.size(), 1u);
    EXPECT_EQ(recorders().consent->shown[0].privacyPolicyAddress, "https://example.test/privacy");
    EXPECT_EQ(recorders().consent->shown[0].termsOfServiceAddress, "https://example.test/terms");

    // Two seconds without an answer: the dialog must not time out into the logo.
    runFor(2);
    EXPECT_EQ(engine().activeSceneName(), "Startup");

    ASSERT_TRUE(recorders().consent->accept());
    step();
    EXPECT_EQ(engine().activeSceneName(), "Logo");
    // The answer is kept in the store, so a later launch need not ask.
    EXPECT_EQ(store().getInt("GDPR_Terms"), 1);
}

TEST_F(BootTest, ConsentIsAskedAgainAtTheNextLaunchOnceTheStoreIsEmptied) {
    switchTo("Startup");
    recorders().consent->accept();
    restart();
    switchTo("Startup");
    // The recorder starts afresh with the restart. The first launch did show a dialog, which would
    // otherwise still be listed here.
    EXPECT_TRUE(recorders().consent->shown.empty());

    // Takes the stored consent away with everything else, so the next launch is like a first one.
    store().deleteAll();
    restart();
    switchTo("Startup");
    EXPECT_EQ(recorders().consent->shown.size(), 1u);
}

TEST_F(BootTest, ClosingADialogAfterItsSceneIsGoneLoadsNothing) {
    switchTo("Startup");
    // Leaves while the dialog is still open. Its answer then arrives for a scene that no longer
    // exists and must not pull the player from the menu to the logo.
    switchTo("Menu");
    recorders().consent->accept();
    step();
    EXPECT_EQ(engine().activeSceneName(), "Menu");
}

TEST_F(BootTest, BootConfiguresTheDeviceStartsTheServicesAndLoadsTheMenu) {
    switchTo("Logo");
    // All of this is done while the scene loads, before any step; only the change to the menu
    // waits for one.
    EXPECT_TRUE(engine().keepScreenAwake());
    EXPECT_EQ(engine().targetFrameRate(), 60);
    EXPECT_TRUE(analytics().initialized());
    // Comparing the whole list also catches a client started twice.
    EXPECT_EQ(recorders().push->appIds,
              (std::vector<std::string>{"0f8fad5b-d9cb-469f-a165-70867728950e"}));
    step();
    EXPECT_EQ(engine().activeSceneName(), "Menu");
}

TEST_F(BootTest, MissingSettingsAreReportedByNameAndTheBootGoesOn) {
    config.settings.clear();
    restart();
    switchTo("Startup");
    // The dialog is left unanswered, as this test is about the settings and not the consent.
    switchTo("Logo");
    step();
    EXPECT_EQ(engine().activeSceneName(), "Menu");
    // The dialog is still shown without its addresses, and they arrive empty.
    ASSERT_EQ(recorders().consent->shown.size(), 1u);
    EXPECT_EQ(recorders().consent->shown[0].privacyPolicyAddress, "");
    std::string all;
    // Joined into one text, so the order of the reports and their exact wording do not matter,
    // only that each name appears.
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("PrivacyPolicyAddress"), std::string::npos) << all;
    EXPECT_NE(all.find("TermsOfServiceAddress"), std::string::npos) << all;
    EXPECT_NE(all.find("PushAppId"), std::string::npos) << all;
}

TEST_F(BootTest, AnAddressOrIdentifierSetOnTheScriptComesBeforeTheBuildSetting) {
    struct Case {
        const char* own;       // the script's setting as the scene data gives it
        const char* expected;  // what reaches the dialog and the push client
    };
    const Case cases[] = {{"", "build"}, {"own", "own"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        config.settings = {{"PrivacyPolicyAddress", "https://build.test/privacy"},
                           {"TermsOfServiceAddress", "https://build.test/terms"},
                           {"PushAppId", "build"}};
        // Each case gets a new engine and empty recorders, so the counts below start from zero.
        restart();
        // The scene builders capture this copy by value and so do not depend on the loop's
        // variables when they run.
        const std::string own = c.own;
        addScene("Startup", [own](Scene& s) {
            auto& consent = s.createObject("Consent").addScript<PrivacyPolicy>();
            // Without an own value the addresses keep the script's defaults, whereas the push id
            // below is set to an empty string outright; both must give way to the build setting.
            if (!own.empty()) {
                consent.PrivacyPolicyAddress = "https://own.test/privacy";
                consent.TermsOfServiceAddress = "https://own.test/terms";
            }
        });
        addScene("Logo", [own](Scene& s) { s.createObject("Boot").addScript<Startup>().PushAppId = own; });
        switchTo("Startup");
        switchTo("Logo");
        const std::string host = std::string("https://") + c.expected + ".test/";
        ASSERT_EQ(recorders().consent->shown.size(), 1u);
        EXPECT_EQ(recorders().consent->shown[0].privacyPolicyAddress, host + "privacy");
        EXPECT_EQ(recorders().consent->shown[0].termsOfServiceAddress, host + "terms");
        EXPECT_EQ(recorders().push->appIds, (std::vector<std::string>{c.expected}));
        // A value found in either place is enough; no missing setting may be reported.
        EXPECT_TRUE(errors.empty());
    }
}

// Scene data names the kinds and their settings exactly as written here.
TEST(MenuKinds, AreRegisteredWithTheirSettings) {
    ScriptRegistry registry;
    registerGameScripts(registry);
    // A kind registered but not listed here goes unnoticed, while a listed one must match in full.
    // `ExitBtn` must exist and have no settings.
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected = {
        {"PrivacyPolicy", {{"PrivacyPolicyAddress", "string"}, {"TermsOfServiceAddress", "string"}}},
        {"Startup", {{"PushAppId", "string"}}},
        {"Logo", {{"logo", "object with a sprite"}}},
        {"StartBtn", {{"black", "object with a sprite"}, {"music", "object with a audio"}}},
        {"ResetBtn", {{"confirmHeight", "number"}}},
        {"ExitBtn", {}},
        {"IfNotSteam", {{"DisactivateSelf", "bool"}, {"ToActivate", "object"}}},
        {"IfSteam", {{"DisactivateSelf", "bool"}, {"ToActivate", "object"}}},
    };
    for (const auto& [kind, settings] : expected) {
        SCOPED_TRACE(kind);
        const ScriptKind* found = registry.find(kind);
        ASSERT_NE(found, nullptr);
        std::vector<std::pair<std::string, std::string>> declared;
        for (const SettingSpec& setting : found->settings) declared.emplace_back(setting.name, setting.typeName);
        // Compares names, types and order at once, so an added, renamed or moved setting fails
        // too.
        EXPECT_EQ(declared, settings);
    }
}

}  // namespace
}  // namespace vostrel
