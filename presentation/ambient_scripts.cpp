/*
 * Ties each ambient motion class to a text name and a short description in the script registry;
 * the classes come from two headers, one for motion by routines and one for motion by tweens.
 */
#include "core/game_scripts.h"
#include "platform/scene_data/script_registry.h"
#include "presentation/ambient_routines.h"
#include "presentation/ambient_tweens.h"

namespace vostrel {
void registerAmbientScripts(ScriptRegistry& registry) {
    // The name is a plain string apart from the C++ class name, so renaming a class does not
    // change what it is registered as.
    registry.add<Chest>("Chest", "shakes its object's scale now and then, with random pauses");
    registry.add<Cloud>("Cloud", "drifts across the sky, side to side at random heights and speeds");
    registry.add<UpDown>("UpDown", "bobs its object in four half-second steps between local y 0 and -2");
    registry.add<Floater>("Floater", "floats its object down and back up, endlessly");
    registry.add<SunStone>("SunStone", "hovers its object 5 units up and back, endlessly");
    registry.add<Shaking>("Shaking", "makes its object tremble around its place, endlessly");
    registry.add<LightChanger>("LightChanger", "pulses a light's intensity to a value and back, endlessly");
    registry.add<DancingFire>("DancingFire", "flickers a light at random intensities, like a fire");
    registry.add<Dragon>("Dragon", "flies its object off to the left once, then hides it for good");
}
}  // namespace vostrel
