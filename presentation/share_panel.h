#pragma once
// The desktop's share sheet, drawn by the game: a panel over the scene with
// the shared picture shown small, the text, and three buttons: copy the text
// (its link included) to the clipboard, open the picture with the desktop's
// viewer, and close. A new share replaces a panel still open.
#include <string>

#include "platform/ref.h"
#include "platform/services/share_sheet.h"
#include "presentation/modal_dialog.h"

namespace vostrel {

class Engine;
class SceneObject;

class GameSharePanel : public ShareSheet {
public:
    static constexpr const char* kRootName = "SharePanel";

    GameSharePanel(Engine& engine, DialogLook look = {});
    void share(const ShareRequest& request) override;
    bool isOpen() const { return root_.alive(); }
    void close();

private:
    Engine& engine_;
    DialogLook look_;
    Ref<SceneObject> root_;
};

}  // namespace vostrel
