#pragma once
// The texts of the game's own dialogs, notices and shares: their ids in the
// string tables (content/texts/), their English, and where each is drawn, so
// `check` can find them in every language and fit them in their boxes.
#include "platform/scene_data/script_registry.h"
#include "platform/texts.h"

namespace vostrel::dialog_text {

// Consent.
inline const char* const kTerms =
    builtInText("dialog.consent.text", "Welcome to Vostrel!\n\nBefore you play, please read our Terms of Service and our "          "Privacy Policy. By tapping Accept you agree to both.");
inline const char* const kPrivacyLink =
    builtInText("dialog.consent.privacyPolicy", "Privacy Policy");
inline const char* const kTermsLink =
    builtInText("dialog.consent.termsOfService", "Terms of Service");
inline const char* const kAccept =
    builtInText("dialog.consent.accept", "Accept");
// The question for notifications.
inline const char* const kPushQuestion =
    builtInText("dialog.push.text", "Allow notifications?\n\nWe will let you know when new rooms and puzzles arrive.");
inline const char* const kAllow =
    builtInText("dialog.push.allow", "Allow");
inline const char* const kNotNow =
    builtInText("dialog.push.notNow", "Not now");
// The share panel.
inline const char* const kCopyText =
    builtInText("dialog.share.copyText", "Copy text");
inline const char* const kOpenPicture =
    builtInText("dialog.share.openPicture", "Open picture");
inline const char* const kClose =
    builtInText("dialog.share.close", "Close");
// Notices.
inline const char* const kNotOpened =
    builtInText("notice.notOpened", "Could not open the page");
inline const char* const kCopied =
    builtInText("notice.copied", "Text copied");
inline const char* const kNotCopied =
    builtInText("notice.notCopied", "Could not copy the text");
// What is shared, shown in the share panel as it goes out.
inline const char* const kShareGame =
    builtInText("share.game", "Check out Vostrel! A Dodudiz Point & Click Escape Game");
inline const char* const kShareScore =
    builtInText("share.score", "I managed to escape! What about you? Try Vostrel:");
inline const char* const kShareHelp =
    builtInText("share.help", "Help! I finished the game Vostrel and I need your help to unlock a secret. "          "Check out Vostrel! A Dodudiz Point & Click Adventure Game");
// The settings panel.
inline const char* const kSettingsTitle = builtInText("settings.title", "Settings");
inline const char* const kSettingsMusic = builtInText("settings.music", "Music");
inline const char* const kSettingsSound = builtInText("settings.sound", "Sound");
inline const char* const kSettingsFullScreen = builtInText("settings.fullScreen", "Full screen");
inline const char* const kSettingsLanguage = builtInText("settings.language", "Language");
inline const char* const kSettingsHotspots = builtInText("settings.hotspots", "Show hotspots");
inline const char* const kSettingsOn = builtInText("settings.on", "On");
inline const char* const kSettingsOff = builtInText("settings.off", "Off");
inline const char* const kSettingsDone = builtInText("settings.done", "Done");

// Registers each with its box.
void registerTexts(ScriptRegistry& registry);

}  // namespace vostrel::dialog_text
