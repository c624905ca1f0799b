#pragma once
// The game's own consent dialog and push-permission prompt, installed as the
// ConsentDialog and PushClient services of an engine.
#include "presentation/modal_dialog.h"

namespace vostrel {

class Engine;

// The dialogs' pictures by content name (pictures/dialog_*.svg); the
// renderer loads them from the content folder when it first draws them.
DialogLook namedDialogLook();

// Puts a GameConsentDialog and a GamePushClient into engine.services(),
// replacing whatever consent dialog and push client were there.
void installGameDialogs(Engine& engine, DialogLook look = namedDialogLook());

// Installs the game's own dialog for each of the two services that nothing
// has been installed for yet; installed services are left alone. The boot
// calls it (through setBootDialogsMaker), so the game always has a consent
// dialog to ask with.
void ensureGameDialogs(Engine& engine);

}  // namespace vostrel
