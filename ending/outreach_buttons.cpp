#include "ending/outreach_buttons.h"

#include <string>

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/services/platform_services.h"
#include "presentation/notice.h"
#include "rooms/navigation_return_to_menu.h"

namespace vostrel {

namespace {

void sendSceneEvent(Engine& engine, const char* suffix) {
    Analytics::SendEvent(engine, engine.activeSceneName() + suffix);
}

}  // namespace

void OutreachLinkButton::clicked() {
    Engine& e = engine();
    sendSceneEvent(e, eventSuffix_);
    std::string address = e.setting(addressSetting_);
    if (address.empty()) {
        logError(std::string("content/settings.json: ") + addressSetting_ + " is not set (needed by " +
                 kindName() + " on object '" + object().name() + "')");
        return;
    }
    // The game goes on whatever the browser does with it; a short line says
    // when nothing opened it.
    openInBrowser(e, address);
}

void GetNotifications::created() {
    if (!engine().config().mobile) object().destroy();
}

void GetNotifications::clicked() {
    Engine& e = engine();
    sendSceneEvent(e, ":GetNotifications:Clicked");
    if (auto* push = e.services().get<PushClient>()) {
        // The answer may come after this button (and its scene) are gone, so
        // the callback holds on to nothing but the engine.
        push->promptForPermission([&e](bool allowed) {
            sendSceneEvent(e, allowed ? ":GetNotifications:Accepted"
                                      : ":GetNotifications:NotAccepted");
        });
    } else {
        logWarning("GetNotifications on object '" + object().name() +
                   "': no push client is installed");
    }
    if (Sound) SoundManager::Play(e, Sound);
}

void GoToLoveScene::clicked() {
    Engine& e = engine();
    // The heart page's way back comes here again; the game's state is saved
    // now (the save runs after this frame, before the scene changes), so
    // the ending comes back as it was left.
    e.runState().getOrCreate<OpenedFromScene>().name = e.activeSceneName();
    if (e.activeSceneName() == "Game") StateSaver::ForceSave(e);
    e.loadScene("Love");
    sendSceneEvent(e, ":GoToLoveScene");
}

}  // namespace vostrel
