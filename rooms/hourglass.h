#pragma once
// The sprite that shows while the camera is locked with the hourglass.
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Hourglass : public ObjectScript {
public:
    // Takes hold of its own object's sprite.
    void created() override;
    // Hidden while movement is enabled; otherwise shown exactly when the
    // hourglass flag is set.
    void everyFrame() override;

    static void declareSettings(SettingsDecl<Hourglass>&) {}

private:
    Ref<Sprite> sprite_;
};

}  // namespace vostrel
