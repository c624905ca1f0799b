#include "rooms/navigation_return_to_menu.h"

#include "core/analytics.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/navigation_back_button.h"
#include "rooms/room.h"

namespace vostrel {

void ReturnToMenu::declareSettings(SettingsDecl<ReturnToMenu>& d) {
    d.add("selfEnabled", &ReturnToMenu::selfEnabled);
}

bool ReturnToMenu::IsVisible() const {
    const CameraManager* camera = CameraManager::Instance(engine());
    const bool hourglassShows = camera && !camera->IsMovementEnabled() && camera->IsShowHourglass();
    return selfEnabled && !hourglassShows;
}

void ReturnToMenu::GoToMenu(Engine& engine) {
    StateSaver::ForceSave(engine);
    engine.loadScene("Menu");
    Analytics::SendEvent(engine, "Game:BackToMenu");
}

void ReturnToMenu::everyFrame() {
    const bool visible = IsVisible();
    showNavigationButton(object(), visible);
    if (!visible || !engine().input().backKeyDown()) return;
    CameraManager* camera = CameraManager::Instance(engine());
    Room* current = camera ? camera->ActiveRoom() : nullptr;
    SceneObject* back = current ? current->ReturnTo.get() : nullptr;
    if (!back) {
        GoToMenu(engine());
        return;
    }
    // The move requests a save itself.
    if (current->Instant)
        camera->MoveToRoomImmediately(back);
    else
        camera->MoveToRoom(back);
}

void ReturnToMenu::clicked() { GoToMenu(engine()); }

void BackButtonToMenu::clicked() { engine().loadScene("Menu"); }

}  // namespace vostrel
