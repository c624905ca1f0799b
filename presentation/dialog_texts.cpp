#include "presentation/dialog_texts.h"

namespace vostrel::dialog_text {

void registerTexts(ScriptRegistry& registry) {
    // Boxes in reference pixels, as the dialogs lay them out: a text between
    // its panel's top and the controls below it, a caption inside its button.
    struct Entry {
        const char* id;
        const char* english;
        const char* shownBy;
        TextBox box;
    };
    const Entry entries[] = {
        {kTerms,
         "Welcome to Vostrel!\n\nBefore you play, please read our Terms of Service and our "
         "Privacy Policy. By tapping Accept you agree to both.",
         "the consent dialog", {30, 660, {660, 184}}},
        {kPrivacyLink, "Privacy Policy", "the consent dialog's link", {28, 0, {260, 56}}},
        {kTermsLink, "Terms of Service", "the consent dialog's link", {28, 0, {260, 56}}},
        {kAccept, "Accept", "the consent dialog's button", {38, 0, {260, 76}}},
        {kPushQuestion, "Allow notifications?\n\nWe will let you know when new rooms and puzzles arrive.",
         "the notifications question", {30, 620, {620, 200}}},
        {kAllow, "Allow", "the notifications question's button", {38, 0, {240, 76}}},
        {kNotNow, "Not now", "the notifications question's button", {38, 0, {240, 76}}},
        {kCopyText, "Copy text", "the share panel's button", {32, 0, {220, 64}}},
        {kOpenPicture, "Open picture", "the share panel's button", {32, 0, {220, 64}}},
        {kClose, "Close", "the share panel's button", {32, 0, {220, 64}}},
        {kNotOpened, "Could not open the page", "a notice", {30, 0, {640, 64}}},
        {kCopied, "Text copied", "a notice", {30, 0, {640, 64}}},
        {kNotCopied, "Could not copy the text", "a notice", {30, 0, {640, 64}}},
        // Shared texts end with the game's address, which the panel shows too.
        {kShareGame, "Check out Vostrel! A Dodudiz Point & Click Escape Game", "the share panel", {26, 780, {780, 140}}},
        {kShareScore, "I managed to escape! What about you? Try Vostrel:", "the share panel", {26, 780, {780, 140}}},
        {kShareHelp,
         "Help! I finished the game Vostrel and I need your help to unlock a secret. "
         "Check out Vostrel! A Dodudiz Point & Click Adventure Game",
         "the share panel", {26, 780, {780, 140}}},
    };
    for (const Entry& e : entries) registry.addGameText({std::string(e.id + 1), e.english, e.shownBy, e.box});
}

}  // namespace vostrel::dialog_text
