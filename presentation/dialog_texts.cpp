/*
 * Hands the dialogs' texts to the script registry, one table row per text, each with a description
 * of its place on screen and the box it has to fit. The table is built afresh on each call and
 * holds no state; the dialogs do their own layout and do not read it.
 */
#include "presentation/dialog_texts.h"

namespace vostrel::dialog_text {

// A text added to the header reaches the registry only if it also gets a row here.
void registerTexts(ScriptRegistry& registry) {
    // Boxes in reference pixels, as the dialogs lay them out: a text between
    // its panel's top and the controls below it, a caption inside its button.
    struct Entry {
        const char* id;
        const char* shownBy;
        TextBox box;
    };
    // These numbers are copies, so a layout change must be repeated here: the 30 and 660 of kTerms
    // are what GameConsentDialog::show passes to dialog.text, and the links' 28 is its last
    // argument to dialog.link. The links' boxes are 56 high, not the 76 of their tappable area.
    const Entry entries[] = {
        {kTerms, "the consent dialog", {30, 660, {660, 184}}},
        {kPrivacyLink, "the consent dialog's link", {28, 0, {260, 56}}},
        {kTermsLink, "the consent dialog's link", {28, 0, {260, 56}}},
        {kAccept, "the consent dialog's button", {38, 0, {260, 76}}},
        {kPushQuestion, "the notifications question", {30, 620, {620, 200}}},
        {kAllow, "the notifications question's button", {38, 0, {240, 76}}},
        {kNotNow, "the notifications question's button", {38, 0, {240, 76}}},
        {kCopyText, "the share panel's button", {32, 0, {220, 64}}},
        {kOpenPicture, "the share panel's button", {32, 0, {220, 64}}},
        {kClose, "the share panel's button", {32, 0, {220, 64}}},
        {kNotOpened, "a notice", {30, 0, {640, 64}}},
        {kCopied, "a notice", {30, 0, {640, 64}}},
        {kNotCopied, "a notice", {30, 0, {640, 64}}},
        {kShareGame, "the share panel", {26, 780, {780, 140}}},
        {kShareScore, "the share panel", {26, 780, {780, 140}}},
        {kShareHelp, "the share panel", {26, 780, {780, 140}}},
        {kSettingsTitle, "the settings panel's title", {44, 0, {680, 80}}},
        {kSettingsMusic, "the settings panel's row", {34, 300, {300, 80}}},
        {kSettingsSound, "the settings panel's row", {34, 300, {300, 80}}},
        {kSettingsFullScreen, "the settings panel's row", {34, 300, {300, 80}}},
        {kSettingsLanguage, "the settings panel's row", {34, 300, {300, 80}}},
        {kSettingsHotspots, "the settings panel's row", {34, 300, {300, 80}}},
        {kSettingsOn, "the settings panel's button", {34, 0, {336, 80}}},
        {kSettingsOff, "the settings panel's button", {34, 0, {336, 80}}},
        {kSettingsDone, "the settings panel's button", {34, 0, {280, 80}}},
    };
    for (const Entry& e : entries) registry.addGameText({e.id, e.shownBy, e.box});
}

}  // namespace vostrel::dialog_text
