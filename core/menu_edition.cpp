/*
 * Switches scene objects off and on as an edition script is created.
 */
#include "core/menu_edition.h"

namespace vostrel {

void IfNotSteam::created() {
    if (DisactivateSelf) object().setActive(false);
    if (SceneObject* target = ToActivate.get()) target->setActive(true);
}

}  // namespace vostrel
