#pragma once
// The texts of the game's own dialogs, notices and shares: their ids in the
// string tables (content/texts/), their English, and where each is drawn, so
// `check` can find them in every language and fit them in their boxes.
#include "platform/scene_data/script_registry.h"

namespace vostrel::dialog_text {

// Consent.
inline constexpr const char* kTerms = "@dialog.consent.text";
inline constexpr const char* kPrivacyLink = "@dialog.consent.privacyPolicy";
inline constexpr const char* kTermsLink = "@dialog.consent.termsOfService";
inline constexpr const char* kAccept = "@dialog.consent.accept";
// The question for notifications.
inline constexpr const char* kPushQuestion = "@dialog.push.text";
inline constexpr const char* kAllow = "@dialog.push.allow";
inline constexpr const char* kNotNow = "@dialog.push.notNow";
// The share panel.
inline constexpr const char* kCopyText = "@dialog.share.copyText";
inline constexpr const char* kOpenPicture = "@dialog.share.openPicture";
inline constexpr const char* kClose = "@dialog.share.close";
// Notices.
inline constexpr const char* kNotOpened = "@notice.notOpened";
inline constexpr const char* kCopied = "@notice.copied";
inline constexpr const char* kNotCopied = "@notice.notCopied";
// What is shared, shown in the share panel as it goes out.
inline constexpr const char* kShareGame = "@share.game";
inline constexpr const char* kShareScore = "@share.score";
inline constexpr const char* kShareHelp = "@share.help";

// Registers each with its English and its box.
void registerTexts(ScriptRegistry& registry);

}  // namespace vostrel::dialog_text
