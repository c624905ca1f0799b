#pragma once
// The player's settings: music and sound volumes, full screen, language and
// whether the hotspot key shows what can be tapped. They are no part of the
// saved game: they live in the preference store under keys that begin with
// "Settings-", which the menu's reset leaves in place, and they hold across
// restarts like any stored value. Each takes effect as it is set.
//
//   Settings-MusicVolume   float 0..1, default 1
//   Settings-SoundVolume   float 0..1, default 1
//   Settings-FullScreen    int 1 or 0, default 0 (the desktop only)
//   Settings-Language      string, a language of the content's string tables;
//                          absent until chosen (the system's language shows)
//   Settings-ShowHotspots  int 1 or 0, default 1
#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

class Engine;

class GameSettings {
public:
    static constexpr std::string_view Prefix = "Settings-";
    static constexpr const char* MusicVolumeKey = "Settings-MusicVolume";
    static constexpr const char* SoundVolumeKey = "Settings-SoundVolume";
    static constexpr const char* FullScreenKey = "Settings-FullScreen";
    static constexpr const char* LanguageKey = "Settings-Language";
    static constexpr const char* ShowHotspotsKey = "Settings-ShowHotspots";

    // Volumes are kept within 0..1; a stored value outside (or not a number)
    // reads as the nearest end (or the default).
    static float MusicVolume(Engine& engine);
    static float SoundVolume(Engine& engine);
    static void SetMusicVolume(Engine& engine, float volume);
    static void SetSoundVolume(Engine& engine, float volume);

    // Whether the game can switch full screen here: a desktop window, not a
    // phone, a web page or a replay.
    static bool CanSwitchFullScreen(Engine& engine);
    static bool FullScreen(Engine& engine);
    static void SetFullScreen(Engine& engine, bool on);

    // The languages of the content's string tables (English first). Until
    // the player chooses, the language is the one the game started in (the
    // system's); a stored one the content no longer offers is passed over.
    // Choosing one switches every text at once.
    static std::vector<std::string> Languages(Engine& engine);
    static std::string Language(Engine& engine);
    static void SetLanguage(Engine& engine, const std::string& code);
    // The language's own name for itself, from its table ("Čeština"), or its code.
    static std::string LanguageName(Engine& engine, const std::string& code);

    static bool ShowHotspots(Engine& engine);
    static void SetShowHotspots(Engine& engine, bool on);

    // Hands the stored volumes to the mixer, the stored language to the
    // texts and, once in a run, the stored full screen to the window. Every sound player does so as it is created.
    static void Apply(Engine& engine);

    // Whether a store key is one of the settings (and so outlives a reset).
    static bool IsSettingsKey(std::string_view key) { return key.substr(0, Prefix.size()) == Prefix; }
};

}  // namespace vostrel
