/*
 * Enters the minigame scripts in the script registry, each type under a string equal to its class
 * name and with a short description. Some types work in pairs, so both halves of a pair are
 * registered here.
 */
#include "core/game_scripts.h"
#include "minigames/drum.h"
#include "minigames/knot_rope.h"
#include "minigames/library.h"
#include "minigames/mouse_hole.h"
#include "minigames/no_air.h"
#include "minigames/rainbow_stone.h"
#include "minigames/tablet.h"
#include "minigames/torch.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerMinigamesScripts(ScriptRegistry& registry) {
    registry.add<Torch>("Torch", "a burning torch the player drags to its target without touching water or letting go");
    // Passes contacts to the Torch named in its _torch setting; without it the torch learns of
    // neither water nor target.
    registry.add<TorchHitCollider>("TorchHitCollider", "the torch's contact area: passes what it touches on to the torch");
    registry.add<Library>("Library", "a shelf of books that is solved when all target books agree, shown or hidden");
    registry.add<TabletMiniGame>("TabletMiniGame", "a panel of lamps that is solved when every lamp is lit");
    // TabletMiniGame looks for this type on or above each lamp and removes it once the panel is
    // solved.
    registry.add<TabletButton>("TabletButton", "a lamp button: flips the lamps listed for it");
    registry.add<KnotRope>("KnotRope", "a knot the player drags, pulling a horizontal and a vertical rope along");
    // Finds its KnotRope on the parent object, so it does nothing elsewhere.
    registry.add<KnotRopePart>("KnotRopePart", "a grab-able part of the knot: a press on it starts the drag");
    registry.add<MouseHole>("MouseHole",
                            "four gem slots inside a hole shown outside, in reverse order while the mirror is placed");
    registry.add<RainbowStone>("RainbowStone",
                               "gems used on the stone are set into it; with every gem set the rainbow bridge shows");
    registry.add<Drum>("Drum", "a drum that sounds, bounces and flashes yellow when tapped");
    registry.add<NoAir>("NoAir", "the air limit under water: without the heart the player is taken back after a time");
}
}  // namespace vostrel
