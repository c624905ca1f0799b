#pragma once
// Short lines over the game, near the foot of the screen, that say what a tap
// did where nothing else shows it ("Text copied") and go by themselves after
// a few seconds. They draw over the dialogs and take no taps.
#include <string>

#include "presentation/dialog_texts.h"

namespace vostrel {

class Engine;

inline constexpr const char* kNoticeName = "Notice";
inline constexpr double kNoticeSeconds = 2.5;
// Text ids (see dialog_texts.h).
inline const char* const kNotOpenedNotice = dialog_text::kNotOpened;
inline const char* const kCopiedNotice = dialog_text::kCopied;
inline const char* const kNotCopiedNotice = dialog_text::kNotCopied;

// Shows `text` (a text or "@id") in the active scene for kNoticeSeconds; a new line takes the
// place of one still shown. Without an active scene nothing is shown.
void showNotice(Engine& engine, const std::string& text);

// Hands a web address to the browser opener and, once it is known that
// nothing opened it (no opener installed, no browser, the opener failed),
// says so with a notice. The game goes on meanwhile.
void openInBrowser(Engine& engine, const std::string& address);

}  // namespace vostrel
