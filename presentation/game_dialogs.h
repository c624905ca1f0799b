#pragma once
// The game's own consent dialog and push-permission prompt, installed as the
// ConsentDialog and PushClient services of an engine.
#include <filesystem>

#include "presentation/modal_dialog.h"

namespace vostrel {

class Engine;
class MediaLoader;

// The dialogs' pictures from the content folder (pictures/dialog_*.svg).
// A picture that cannot be loaded is reported and left out; the dialogs then
// draw that part as a plain box.
DialogLook loadDialogLook(MediaLoader& media, const std::filesystem::path& contentDir);

// Puts a GameConsentDialog and a GamePushClient into engine.services(),
// replacing whatever consent dialog and push client were there.
void installGameDialogs(Engine& engine, DialogLook look = {});

}  // namespace vostrel
