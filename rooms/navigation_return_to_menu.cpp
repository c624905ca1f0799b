/*
 * Takes the player back by button or back key: to the current room's return target, to the menu,
 * or to the scene that opened this one. The key is read only while the menu button is visible.
 */
#include "rooms/navigation_return_to_menu.h"

#include "core/analytics.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/navigation_back_button.h"

namespace vostrel {

void ReturnToMenu::declareSettings(SettingsDecl<ReturnToMenu>& d) {
    d.add("selfEnabled", &ReturnToMenu::selfEnabled, "the current room offers the menu button (set by rooms and the ending)");
}

bool ReturnToMenu::IsVisible() const {
    const CameraManager* camera = CameraManager::Instance(engine());
    return selfEnabled && !(camera && camera->IsHourglassShowing());
}

void ReturnToMenu::GoToMenu(Engine& engine) {
    // The save is requested before the scene change, while the scene being left is still the
    // current one.
    StateSaver::ForceSave(engine);
    engine.loadScene("Menu");
    Analytics::SendEvent(engine, "Game:BackToMenu");
}

void ReturnToMenu::everyFrame() {
    const bool visible = IsVisible();
    showNavigationButton(object(), visible);
    if (!visible || !engine().input().backKeyDown()) return;
    // The move requests a save itself; a room without a way back leaves for the menu.
    CameraManager* camera = CameraManager::Instance(engine());
    // A back key pressed during a glide does not open the menu if the room has a return target,
    // since the dropped move still counts as handled.
    if (!camera || !moveToReturnTarget(*camera)) GoToMenu(engine());
}

void ReturnToMenu::clicked() { GoToMenu(engine()); }

void BackButtonToMenu::declareSettings(SettingsDecl<BackButtonToMenu>& d) {
    d.add("returnToOpener", &BackButtonToMenu::returnToOpener,
          "go back to the scene this one was opened from (the menu when none) instead of the menu");
}

void BackButtonToMenu::clicked() {
    std::string back = "Menu";
    if (returnToOpener) {
        const auto* opened = engine().runState().get<OpenedFromScene>();
        // The menu stays the destination unless the recorded opener has a name, differs from the
        // active scene and exists.
        if (opened && !opened->name.empty() && opened->name != engine().activeSceneName() &&
            engine().hasScene(opened->name))
            back = opened->name;
    }
    engine().loadScene(back);
}

}  // namespace vostrel
