/*
 * Keeps the player's settings in the engine's preference store and passes volume, full-screen and
 * language changes on to the shared volumes object, the window switch and the texts. Setters store
 * first and apply afterwards, and the volumes handed on are read back from the store. Apply does
 * the same for values that are already stored; the hotspot setting is only stored and read.
 */
#include "core/game_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/texts.h"
#include "platform/window_mode.h"

namespace vostrel {

namespace {

float volumeAt(Engine& engine, const char* key) {
    const float v = engine.store().getFloat(key, 1);
    // std::clamp would hand a NaN through unchanged, so it is caught first. After that -0.5 reads
    // as 0 and 1.7 as 1.
    if (!std::isfinite(v)) return 1;
    return std::clamp(v, 0.0f, 1.0f);
}

void applyVolumes(Engine& engine) {
    auto volumes = engine.services().share<AudioVolumes>();
    // Once the volumes object exists it is changed in place and not replaced, so a holder of the
    // shared pointer sees the new values.
    if (!volumes) {
        volumes = std::make_shared<AudioVolumes>();
        engine.services().set(volumes);
    }
    volumes->music = GameSettings::MusicVolume(engine);
    volumes->sound = GameSettings::SoundVolume(engine);
}

// Full screen is put as stored once in a run: F11 switches it too, and a
// scene that starts later must not undo that.
struct FullScreenApplied {
    bool done = false;
};

float clampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f; }

}  // namespace

float GameSettings::MusicVolume(Engine& engine) { return volumeAt(engine, MusicVolumeKey); }
float GameSettings::SoundVolume(Engine& engine) { return volumeAt(engine, SoundVolumeKey); }

void GameSettings::SetMusicVolume(Engine& engine, float volume) {
    engine.store().setFloat(MusicVolumeKey, clampVolume(volume));
    applyVolumes(engine);
}

void GameSettings::SetSoundVolume(Engine& engine, float volume) {
    engine.store().setFloat(SoundVolumeKey, clampVolume(volume));
    applyVolumes(engine);
}

bool GameSettings::CanSwitchFullScreen(Engine& engine) {
    const FullScreenSwitch* window = engine.services().get<FullScreenSwitch>();
    return !engine.config().mobile && window && window->set;
}

bool GameSettings::FullScreen(Engine& engine) { return engine.store().getInt(FullScreenKey, 0) != 0; }

void GameSettings::SetFullScreen(Engine& engine, bool on) {
    engine.store().setInt(FullScreenKey, on ? 1 : 0);
    // The check has already found the service and its set function, so the pointer is used without
    // another test. Where switching is impossible, the choice is only stored.
    if (CanSwitchFullScreen(engine)) engine.services().get<FullScreenSwitch>()->set(on);
}

std::vector<std::string> GameSettings::Languages(Engine& engine) {
    std::vector<std::string> languages;
    for (const TextTable* table : engine.texts().available()) languages.push_back(table->language);
    // The default language is put in front only when no table carries it; otherwise the order of
    // available() stands.
    if (std::find(languages.begin(), languages.end(), Texts::kDefaultLanguage) == languages.end())
        languages.insert(languages.begin(), Texts::kDefaultLanguage);
    return languages;
}

namespace {
bool offered(Engine& engine, const std::string& code) {
    const auto languages = GameSettings::Languages(engine);
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}
}  // namespace

std::string GameSettings::Language(Engine& engine) {
    // Until the player chooses, the language picked at the start (the
    // system's) is the one shown.
    const std::string code = engine.store().getString(LanguageKey, "");
    if (!code.empty() && offered(engine, code)) return code;
    const std::string& now = engine.texts().current();
    // Languages always contains the default, so the code returned here is one that the list
    // offers.
    return offered(engine, now) ? now : Texts::kDefaultLanguage;
}

void GameSettings::SetLanguage(Engine& engine, const std::string& code) {
    // A code that is not offered changes neither the store nor the texts.
    if (!offered(engine, code)) return;
    engine.store().setString(LanguageKey, code);
    // Every label that shows a text id reads it again, in every open scene.
    engine.texts().set(code);
}

std::string GameSettings::LanguageName(Engine& engine, const std::string& code) {
    if (const TextTable* table = engine.texts().table(code); table && !table->name.empty()) return table->name;
    return code == Texts::kDefaultLanguage ? "English" : code;
}

bool GameSettings::ShowHotspots(Engine& engine) { return engine.store().getInt(ShowHotspotsKey, 1) != 0; }

void GameSettings::SetShowHotspots(Engine& engine, bool on) { engine.store().setInt(ShowHotspotsKey, on ? 1 : 0); }

void GameSettings::Apply(Engine& engine) {
    applyVolumes(engine);
    const std::string chosen = engine.store().getString(LanguageKey, "");
    if (!chosen.empty() && offered(engine, chosen)) engine.texts().set(chosen);
    // This is a reference into the run state, so setting it below lasts for the run. While full
    // screen cannot be switched it stays false, and a later call tries again.
    bool& applied = engine.runState().getOrCreate<FullScreenApplied>().done;
    if (!applied && CanSwitchFullScreen(engine)) {
        applied = true;
        const FullScreenSwitch& window = *engine.services().get<FullScreenSwitch>();
        const bool on = FullScreen(engine);
        // F11 may have switched it meanwhile; only a difference is switched.
        if (!window.isOn || window.isOn() != on) window.set(on);
    }
}

}  // namespace vostrel
