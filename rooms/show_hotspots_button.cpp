/*
 * Decides each frame whether the eye button shows, and hands a tap on it to the engine's hotspots.
 */
#include "rooms/show_hotspots_button.h"

#include "platform/engine.h"
#include "rooms/camera_manager.h"
#include "rooms/hotspot_rules.h"
#include "rooms/navigation_back_button.h"

namespace vostrel {

bool ShowHotspotsButton::IsVisible() {
    Engine& e = engine();
    if (!e.config().mobile && !alsoOnDesktop) return false;
    const CameraManager* camera = CameraManager::Instance(e);
    // A scene without a CameraManager has no hourglass, so there the setting alone decides.
    return GameHotspotRules::SettingOn(e) && !(camera && camera->IsHourglassShowing());
}

void ShowHotspotsButton::everyFrame() { showNavigationButton(object(), IsVisible()); }

void ShowHotspotsButton::clicked() { engine().hotspots().holdFromTap(engine()); }

}  // namespace vostrel
