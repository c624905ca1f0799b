// The player's settings: apart from the saved game (the menu's reset keeps
// them), kept across restarts, read safely from whatever the store holds,
// and handed to the mixer at once.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/game_settings.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "platform/media.h"
#include "platform/texts.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Sets player settings through GameSettings, or writes raw values into the preference store, and
// checks what is read back from the store, the texts and the volumes given to the mixer. The
// fixture starts each test with two languages and a scene holding a SoundManager. Tests about
// persistence restart the engine over the same store and then load the scene, since that is when
// the stored volumes and language take effect.
class GameSettingsTest : public GameFixture {
protected:
    void SetUp() override {
        makeEngine(std::make_unique<WriteLogStore>());
        // The tables carry no texts; they only put "en" and "cs" on offer, as a language without a
        // table cannot be chosen.
        engine().texts().addTable({"en", "English", {}});
        engine().texts().addTable({"cs", "Čeština", {}});
        loadGame([](Scene& s) { s.createObject("Sound").addScript<SoundManager>(); });
    }
    // Null until volumes have been handed over, which the restart test relies on.
    const AudioVolumes* volumes() { return engine().services().get<AudioVolumes>(); }
};

TEST_F(GameSettingsTest, TheMenusResetDeletesTheSavedGameAndKeepsTheSettings) {
    GameSettings::SetMusicVolume(engine(), 0.3f);
    GameSettings::SetShowHotspots(engine(), false);
    GameSettings::SetLanguage(engine(), "cs");
    // Four keys of the game that do not share one prefix: a reset clearing just those starting
    // with "SaveState" would leave the last two behind.
    store().setInt("SaveState", 1);
    store().setInt("SaveState:Rooms:Start:Door", 0);
    store().setInt("GDPR_Terms", 1);
    store().setString("SaveSate-Hints-ReturnTo", "Kitchen");
    step();
    // Copies the settings out before the reset, so that the whole store can be compared with them
    // afterwards.
    const auto settingsBefore = [&] {
        std::map<std::string, PreferenceStore::Value> kept;
        for (const auto& [key, value] : store().values())
            if (GameSettings::IsSettingsKey(key)) kept.emplace(key, value);
        return kept;
    }();
    // Music volume, hotspots and language. Without this check an empty copy would match a store
    // wiped of everything.
    ASSERT_EQ(settingsBefore.size(), 3u);

    StateSaver::Reset(engine());
    step();
    EXPECT_EQ(store().values(), settingsBefore) << "every key of the game goes, every setting stays as it was";
    EXPECT_FALSE(StateSaver::StateAvailable(engine()));
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(engine()), 0.3f);
    EXPECT_FALSE(GameSettings::ShowHotspots(engine()));
    EXPECT_EQ(GameSettings::Language(engine()), "cs");
}

TEST_F(GameSettingsTest, SettingsHoldAcrossARestartAndReachTheMixerAsTheSceneStarts) {
    GameSettings::SetMusicVolume(engine(), 0.4f);
    GameSettings::SetSoundVolume(engine(), 0.6f);
    GameSettings::SetFullScreen(engine(), true);
    step();
    restart();
    EXPECT_EQ(volumes(), nullptr) << "a new run starts with nothing handed to the mixer";
    switchTo("Game");
    ASSERT_NE(volumes(), nullptr);
    EXPECT_FLOAT_EQ(volumes()->music, 0.4f);
    EXPECT_FLOAT_EQ(volumes()->sound, 0.6f);
    EXPECT_TRUE(GameSettings::FullScreen(engine()));
}

TEST_F(GameSettingsTest, AVolumeTakesEffectAsItIsSet) {
    GameSettings::SetSoundVolume(engine(), 0.2f);
    EXPECT_FLOAT_EQ(volumes()->sound, 0.2f);
    // Nothing has set the music yet, so it is handed over at its default of 1 along with the new
    // sound volume.
    EXPECT_FLOAT_EQ(volumes()->music, 1.0f);
    GameSettings::SetMusicVolume(engine(), 1.7f);
    EXPECT_FLOAT_EQ(volumes()->music, 1.0f) << "kept within 0..1";
}

// One state of the store and what the getters must make of it.
struct StoredCase {
    const char* name;
    // Writes straight to the store, past the setters and their limits, as a damaged or foreign
    // value would arrive.
    std::function<void(PreferenceStore&)> store;
    float music;
    std::string language;
    bool hotspots;
};

// GameSettingsTest is a test fixture already, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoredSettings : public GameSettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, AreReadSafelyWhateverTheStoreHolds) {
    // The scene is loaded by now, so the getters have to look at the store when called and not at
    // values kept from the start.
    GetParam().store(store());
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(engine()), GetParam().music);
    EXPECT_EQ(GameSettings::Language(engine()), GetParam().language);
    EXPECT_EQ(GameSettings::ShowHotspots(engine()), GetParam().hotspots);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoredSettings,
    ::testing::Values(
        StoredCase{"Nothing", [](PreferenceStore&) {}, 1, "en", true},
        StoredCase{"Chosen",
                   [](PreferenceStore& s) {
                       s.setFloat(GameSettings::MusicVolumeKey, 0.5f);
                       s.setString(GameSettings::LanguageKey, "cs");
                       s.setInt(GameSettings::ShowHotspotsKey, 0);
                   },
                   0.5f, "cs", false},
        StoredCase{"OutOfRange",
                   [](PreferenceStore& s) {
                       // 7 is brought down to the upper limit 1, and "xx", which has no table,
                       // falls back to "en".
                       s.setFloat(GameSettings::MusicVolumeKey, 7);
                       s.setString(GameSettings::LanguageKey, "xx");
                   },
                   1, "en", true},
        StoredCase{"BelowZero", [](PreferenceStore& s) { s.setFloat(GameSettings::MusicVolumeKey, -2); }, 0, "en", true},
        StoredCase{"NotANumber",
                   [](PreferenceStore& s) {
                       // NaN compares false with both limits, so clamping alone would let it
                       // through; the default 1 is expected instead.
                       s.setFloat(GameSettings::MusicVolumeKey, std::nanf(""));
                       // A number under a key meant for text counts as no choice.
                       s.setInt(GameSettings::LanguageKey, 3);
                   },
                   1, "en", true},
        StoredCase{"OfAnotherKind", [](PreferenceStore& s) { s.setString(GameSettings::MusicVolumeKey, "loud"); }, 1,
                   "en", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSettingsTest, OnlyTheLanguagesTheContentOffersCanBeChosen) {
    EXPECT_EQ(GameSettings::Languages(engine()), (std::vector<std::string>{"en", "cs"}));
    GameSettings::SetLanguage(engine(), "de");
    // The refused language must not reach the store, where it would stand as the player's choice.
    EXPECT_FALSE(store().hasKey(GameSettings::LanguageKey));
    EXPECT_EQ(GameSettings::Language(engine()), "en");
}

TEST_F(GameSettingsTest, TheSystemsLanguageShowsUntilThePlayerChoosesAndTheChoiceHoldsAfter) {
    // Goes to the texts alone and stores nothing, so `Language` has to answer with the current
    // table.
    engine().texts().set("cs");  // the system's, picked as the game started
    EXPECT_EQ(GameSettings::Language(engine()), "cs");
    GameSettings::SetLanguage(engine(), "en");
    EXPECT_EQ(engine().texts().current(), "en") << "the texts switch at once";
    step();
    restart();
    // The tables are given again before the scene loads, so that the stored "en" is on offer when
    // the choice is applied.
    engine().texts().addTable({"en", "English", {}});
    engine().texts().addTable({"cs", "Čeština", {}});
    engine().texts().set("cs");  // the system's again
    switchTo("Game");
    EXPECT_EQ(engine().texts().current(), "en") << "the player's choice wins over the system's";
}

}  // namespace
}  // namespace vostrel
