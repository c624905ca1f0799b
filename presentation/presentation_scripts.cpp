/*
 * Makes the presentation scripts known to the script registry. One call hands over each class with
 * the name it is registered under and a sentence on what it does, and registers the dialogs' texts
 * along the way.
 */
#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "presentation/awaking.h"
#include "presentation/dialog_texts.h"
#include "presentation/pointer_scripts.h"
#include "presentation/screen_anchor.h"
#include "presentation/screen_fit.h"
#include "presentation/settings_panel.h"

namespace vostrel {
// The quoted names are plain strings, not tied to the C++ class names: renaming a class leaves its
// registered name as it was, and the two must be changed separately.
void registerPresentationScripts(ScriptRegistry& registry) {
    registry.add<CanvasCameraScaler>("CanvasCameraScaler",
                                     "Makes the UI layer on its object measure in world units, as tall as the camera's view");
    registry.add<ScreenAnchor>("ScreenAnchor",
                               "Keeps its object at an offset from a corner of the screen, inside the edges the device covers");
    registry.add<FollowCamera>("FollowCamera", "Keeps its object at its starting offset from the camera rig");
    registry.add<CursorManager>("CursorManager", "Sets the pointer picture and its hot spot (not on phones and tablets)");
    registry.add<MouseManager>("MouseManager", "Drops a tap wave under the pointer at every press; the wave moves with the camera");
    // The 1.5 s is written out by hand and has to follow RoomLighter::kFadeSeconds if that
    // changes.
    registry.add<RoomLighter>("RoomLighter", "Fades a covering sprite away over 1.5 s when it first runs");
    registry.add<SortingLayerExposer>("SortingLayerExposer",
                                      "Puts its object's sprite or text into a drawing layer at an order");
    registry.add<SettingsButton>("SettingsButton",
                                 "Opens the settings panel: volumes, full screen, language and the hotspot key");
    dialog_text::registerTexts(registry);
    registry.add<Awaking>("Awaking", "The wake-up intro: eyelid covers open, then the listed click areas switch on");
}
}  // namespace vostrel
