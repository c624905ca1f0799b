#include "core/menu_boot.h"

#include <atomic>
#include <memory>
#include <string>

#include "core/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/services/analytics_services.h"
#include "platform/services/platform_services.h"

namespace vostrel {

namespace {

std::atomic<BootDialogsMaker> bootDialogsMaker{nullptr};

void ensureBootDialogs(Engine& engine) {
    if (BootDialogsMaker make = bootDialogsMaker.load()) make(engine);
}

// An address or identifier that the boot needs: the script's own setting,
// else the build setting of the same name. One that is empty in both is
// reported with the script and object that wanted it, and the boot goes on.
std::string requiredSetting(const ObjectScript& script, const std::string& own, const char* kind,
                            const char* name) {
    std::string value = own.empty() ? script.engine().setting(name) : own;
    if (value.empty())
        logError(std::string(kind) + " on object '" + script.object().name() + "': setting " + name +
                 " is empty and content/settings.json does not set it either");
    return value;
}

}  // namespace

void setBootDialogsMaker(BootDialogsMaker maker) { bootDialogsMaker.store(maker); }

void PrivacyPolicy::firstFrame() {
    ensureBootDialogs(engine());
    auto* dialog = engine().services().get<ConsentDialog>();
    if (!dialog) {
        // A program without the game's dialogs and with none installed:
        // consent is never taken for given, so the game waits here.
        logError("PrivacyPolicy on object '" + object().name() + "': there is no consent dialog to ask with");
        return;
    }
    if (dialog->termsAccepted()) {
        ContinueToGame();
        return;
    }
    std::string privacy = requiredSetting(*this, PrivacyPolicyAddress, "PrivacyPolicy", "PrivacyPolicyAddress");
    std::string terms = requiredSetting(*this, TermsOfServiceAddress, "PrivacyPolicy", "TermsOfServiceAddress");
    // The dialog may outlive this scene (another script could load a scene
    // meanwhile); only a consent step that is still there moves on.
    std::weak_ptr<ObjectScript> self = weak_from_this();
    dialog->show(privacy, terms, [self] {
        auto alive = self.lock();
        if (alive && !alive->isRemoved() && !alive->object().isDestroyed())
            static_cast<PrivacyPolicy*>(alive.get())->ContinueToGame();
    });
}

void PrivacyPolicy::ContinueToGame() { engine().loadScene("Logo"); }

void Startup::firstFrame() {
    Engine& e = engine();
    e.setKeepScreenAwake(true);
    e.setTargetFrameRate(kTargetFrameRate);
    ensureBootDialogs(e);
    if (auto* design = e.services().get<DesignEventService>()) design->initialize();
    if (auto* push = e.services().get<PushClient>()) {
        // The identifier is passed on as it is and never written to a report.
        push->initialize(requiredSetting(*this, PushAppId, "Startup", "PushAppId"));
    }
    e.loadScene("Menu");
}

}  // namespace vostrel
