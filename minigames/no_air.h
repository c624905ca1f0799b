#pragma once
// The air limit under water: each time its object is shown (the player goes
// under water), the player has airTime seconds; if the heart is not active
// by then, the camera glides back to returnTo and the limit switches itself
// off. With the heart the player may stay, and nothing is checked again
// until the object is shown again.
#include "core/singleton.h"
#include "platform/media.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class NoAir : public Singleton<NoAir> {
public:
    Ref<SceneObject> underWaterHeart;
    float airTime = 10;
    Ref<SceneObject> returnTo;
    SoundClip _outOfWaterSound;

    static void declareSettings(SettingsDecl<NoAir>& d);
    static void checkContent(const NoAir& limit, ContentCheck& check);

    void enabled() override;

private:
    Routine AirCheck();
};

}  // namespace vostrel
