#include "core/game_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/window_mode.h"

namespace vostrel {

namespace {

float volumeAt(Engine& engine, const char* key) {
    const float v = engine.store().getFloat(key, 1);
    if (!std::isfinite(v)) return 1;
    return std::clamp(v, 0.0f, 1.0f);
}

void applyVolumes(Engine& engine) {
    auto volumes = engine.services().share<AudioVolumes>();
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
    if (CanSwitchFullScreen(engine)) engine.services().get<FullScreenSwitch>()->set(on);
}

std::vector<std::string> GameSettings::Languages(Engine& engine) {
    std::vector<std::string> languages = engine.config().languages;
    if (std::find(languages.begin(), languages.end(), "en") == languages.end()) languages.insert(languages.begin(), "en");
    return languages;
}

std::string GameSettings::Language(Engine& engine) {
    const std::string code = engine.store().getString(LanguageKey, "en");
    const auto offered = Languages(engine);
    return std::find(offered.begin(), offered.end(), code) != offered.end() ? code : "en";
}

void GameSettings::SetLanguage(Engine& engine, const std::string& code) {
    const auto offered = Languages(engine);
    if (std::find(offered.begin(), offered.end(), code) == offered.end()) return;
    engine.store().setString(LanguageKey, code);
}

std::string GameSettings::LanguageName(const std::string& code) {
    if (code == "en") return "English";
    if (code == "cs") return "Čeština";
    if (code == "de") return "Deutsch";
    if (code == "fr") return "Français";
    if (code == "es") return "Español";
    return code;
}

bool GameSettings::ShowHotspots(Engine& engine) { return engine.store().getInt(ShowHotspotsKey, 1) != 0; }

void GameSettings::SetShowHotspots(Engine& engine, bool on) { engine.store().setInt(ShowHotspotsKey, on ? 1 : 0); }

void GameSettings::Apply(Engine& engine) {
    applyVolumes(engine);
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
