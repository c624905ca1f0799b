#pragma once
// The way from launch to the menu: the consent step of the first scene and
// the boot step of the "Logo" scene.
#include <string>

#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Engine;

// The dialogs the boot asks with, the consent dialog and the push prompt, are
// the game's own, drawn by presentation/ (a floor above). Its maker is named
// here as the program starts, wherever the game's dialogs are part of it;
// the boot calls it first, and it installs a dialog for each of the two
// services (ConsentDialog, PushClient) that nothing has been installed for.
using BootDialogsMaker = void (*)(Engine& engine);
void setBootDialogsMaker(BootDialogsMaker maker);

// In the first scene: asks once for consent to the terms of service and the
// privacy policy (through the ConsentDialog service; the game's own dialog
// when nothing else is installed), then loads "Logo". The two addresses are
// settings of the script; one the scene data leaves empty is the build
// setting of the same name.
class PrivacyPolicy : public ObjectScript {
public:
    std::string PrivacyPolicyAddress;
    std::string TermsOfServiceAddress;
    static void declareSettings(SettingsDecl<PrivacyPolicy>& d) {
        d.add("PrivacyPolicyAddress", &PrivacyPolicy::PrivacyPolicyAddress,
              "the privacy policy's address, a link in the consent dialog; empty: the build setting");
        d.add("TermsOfServiceAddress", &PrivacyPolicy::TermsOfServiceAddress,
              "the terms of service's address, a link in the consent dialog; empty: the build setting");
    }

    // Before the first frame: straight on when the terms were accepted
    // earlier, otherwise the dialog, and on only once it has closed.
    void firstFrame() override;
    // Loads "Logo".
    void ContinueToGame();
};

// In the "Logo" scene: keeps the screen awake, sets the frame rate, starts
// the analytics and the push client (with PushAppId: the script's setting,
// or when the scene data leaves it empty the build setting of that name)
// and loads "Menu". None of the services can stop the boot.
class Startup : public ObjectScript {
public:
    static constexpr int kTargetFrameRate = 60;
    std::string PushAppId;
    static void declareSettings(SettingsDecl<Startup>& d) { 
        d.add("PushAppId", &Startup::PushAppId,
              "the push service's identifier of the game (never logged); empty: the build setting");
    }
    void firstFrame() override;
};

// The logo picture of the "Logo" scene; no behaviour of its own.
class Logo : public ObjectScript {
public:
    Ref<Sprite> logo;
    static void declareSettings(SettingsDecl<Logo>& d) { 
        d.add("logo", &Logo::logo, Need::Required, "the logo picture of the logo scene");
    }
};

}  // namespace vostrel
