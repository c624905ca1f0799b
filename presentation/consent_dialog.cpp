#include "presentation/consent_dialog.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "presentation/dialog_texts.h"
#include "presentation/notice.h"

namespace vostrel {


GameConsentDialog::GameConsentDialog(Engine& engine, DialogLook look)
    : engine_(engine),
      look_(std::move(look)),
      closed_(std::make_shared<std::vector<std::function<void()>>>()) {}

bool GameConsentDialog::termsAccepted() { return engine_.store().getInt(kAcceptedKey, 0) == 1; }

void GameConsentDialog::show(const std::string& privacyPolicyAddress,
                             const std::string& termsOfServiceAddress,
                             std::function<void()> closed) {
    if (closed) closed_->push_back(std::move(closed));
    if (root_.alive()) return;

    DialogBuilder dialog(engine_, look_, kRootName, {760, 440});
    dialog.text("Text", dialog_text::kTerms, {0, 80}, 30, 660);
    // The links are taller than their words: a finger wide on a phone held
    // sideways, where the dialog is drawn at 0.6.
    dialog.link("PrivacyPolicyLink", dialog_text::kPrivacyLink, {-170, -40}, {260, 76},
                [this, privacyPolicyAddress] { open(privacyPolicyAddress); }, 28);
    dialog.link("TermsLink", dialog_text::kTermsLink, {170, -40}, {260, 76},
                [this, termsOfServiceAddress] { open(termsOfServiceAddress); }, 28);
    dialog.button("AcceptButton", dialog_text::kAccept, {0, -150}, {260, 76}, [this] { accept(); });
    // A dialog that goes with its scene before the player accepted takes
    // its callbacks along: accepting a later dialog must not run them.
    if (DialogHolder* holder = dialog.holder())
        holder->lost = [weak = std::weak_ptr(closed_)] {
            if (auto callbacks = weak.lock()) callbacks->clear();
        };
    root_ = refTo(dialog.finish());
    if (!root_.alive()) closed_->clear();
}

void GameConsentDialog::open(const std::string& address) {
    if (address.empty()) {
        logError("consent dialog: the page's address is not set in the settings");
        return;
    }
    openInBrowser(engine_, address);
}

void GameConsentDialog::accept() {
    SceneObject* root = root_.get();
    if (!root) return;
    engine_.store().setInt(kAcceptedKey, 1);
    // Must come before destroy(): otherwise the holder would take this for a lost dialog and clear
    // the queue.
    if (auto* holder = root->getScript<DialogHolder>()) holder->closed = true;
    root->destroy();
    root_.reset();
    // Moved out before the loop, because a callback may call show() again and add to closed_.
    // root_ is already reset, so that call builds a new dialog.
    auto callbacks = std::move(*closed_);
    closed_->clear();
    for (auto& callback : callbacks) callback();
}

}  // namespace vostrel
