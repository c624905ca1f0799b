#include "presentation/game_dialogs.h"

#include <memory>
#include <string>

#include "core/menu_boot.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "presentation/consent_dialog.h"
#include "presentation/push_prompt.h"

namespace vostrel {

namespace {
// Fills in the name and nothing else; each call makes its own PictureData, so two looks share no
// picture.
Picture named(const char* name) {
    auto data = std::make_shared<PictureData>();
    data->name = name;
    return data;
}
}  // namespace

DialogLook namedDialogLook() {
    DialogLook look;
    look.shade = named("pictures/dialog_shade.svg");
    look.panel = named("pictures/dialog_panel.svg");
    look.button = named("pictures/dialog_button.svg");
    return look;
}

void installGameDialogs(Engine& engine, DialogLook look) {
    engine.services().set<ConsentDialog>(std::make_shared<GameConsentDialog>(engine, look));
    engine.services().set<PushClient>(std::make_shared<GamePushClient>(engine, look));
}

void ensureGameDialogs(Engine& engine) {
    TypedSet& services = engine.services();
    // Each service is tested by itself, so an engine that already has a push client but no consent
    // dialog gets just the dialog.
    if (!services.get<ConsentDialog>())
        services.set<ConsentDialog>(std::make_shared<GameConsentDialog>(engine, namedDialogLook()));
    if (!services.get<PushClient>())
        services.set<PushClient>(std::make_shared<GamePushClient>(engine, namedDialogLook()));
}

namespace {
// The boot (core/) asks for its dialogs through the maker named here, as the
// program starts: any program with the game's dialogs in it boots with them.
struct BootDialogsNamer {
    BootDialogsNamer() { setBootDialogsMaker(&ensureGameDialogs); }
} bootDialogsNamer;
}  // namespace

}  // namespace vostrel
