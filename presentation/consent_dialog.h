#pragma once
// The consent dialog for the terms of service and the privacy policy, drawn
// by the game itself. The acceptance is kept in the preference store as the
// int "GDPR_Terms" = 1, so it goes with everything else when the saved game
// is reset.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/services/platform_services.h"
#include "presentation/modal_dialog.h"

namespace vostrel {

class Engine;
class SceneObject;

class GameConsentDialog : public ConsentDialog {
public:
    static constexpr const char* kAcceptedKey = "GDPR_Terms";
    static constexpr const char* kRootName = "ConsentDialog";

    GameConsentDialog(Engine& engine, DialogLook look = {});

    bool termsAccepted() override;
    // Builds the dialog in the active scene. The two links open their pages
    // in the browser; "Accept" records the acceptance, closes the dialog and
    // then runs `closed`. A second show() while the dialog is open keeps the
    // one dialog and runs every callback when it closes.
    void show(const std::string& privacyPolicyAddress, const std::string& termsOfServiceAddress,
              std::function<void()> closed) override;
    bool isOpen() const { return root_.alive(); }

private:
    void open(const std::string& address);
    void accept();
    Engine& engine_;
    DialogLook look_;
    Ref<SceneObject> root_;
    // Shared with the dialog's holder, which may go away after this service
    // when the engine winds down.
    std::shared_ptr<std::vector<std::function<void()>>> closed_;
};

}  // namespace vostrel
