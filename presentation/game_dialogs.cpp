#include "presentation/game_dialogs.h"

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "presentation/consent_dialog.h"
#include "presentation/push_prompt.h"

namespace vostrel {

DialogLook loadDialogLook(MediaLoader& media, const std::filesystem::path& contentDir) {
    auto load = [&](const std::string& name) -> Picture {
        std::string error;
        Picture picture = media.loadPicture(contentDir / name, name, error);
        if (!picture) logWarning("dialogs: " + name + ": " + error);
        return picture;
    };
    DialogLook look;
    look.shade = load("pictures/dialog_shade.svg");
    look.panel = load("pictures/dialog_panel.svg");
    look.button = load("pictures/dialog_button.svg");
    return look;
}

void installGameDialogs(Engine& engine, DialogLook look) {
    engine.services().set<ConsentDialog>(std::make_shared<GameConsentDialog>(engine, look));
    engine.services().set<PushClient>(std::make_shared<GamePushClient>(engine, look));
}

}  // namespace vostrel
