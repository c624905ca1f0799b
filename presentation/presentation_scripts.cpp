#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "presentation/awaking.h"
#include "presentation/pointer_scripts.h"
#include "presentation/screen_fit.h"

namespace vostrel {
void registerPresentationScripts(ScriptRegistry& registry) {
    registry.add<CanvasCameraScaler>("CanvasCameraScaler",
                                     "makes the UI layer on its object measure in world units, as tall as the camera's view");
    registry.add<FollowCamera>("FollowCamera", "keeps its object at its starting offset from the camera rig");
    registry.add<CursorManager>("CursorManager", "sets the pointer picture and its hot spot (not on phones and tablets)");
    registry.add<MouseManager>("MouseManager", "drops a tap wave under the pointer at every press; the wave moves with the camera");
    registry.add<RoomLighter>("RoomLighter", "fades a covering sprite away over 1.5 s when it first runs");
    registry.add<SortingLayerExposer>("SortingLayerExposer",
                                      "puts its object's sprite or text into a drawing layer at an order");
    registry.add<Awaking>("Awaking", "the wake-up intro: eyelid covers open, then the listed click areas switch on");
}
}  // namespace vostrel
