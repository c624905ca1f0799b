#pragma once
// Keeps a HUD control at a corner of the screen, whatever the screen's shape.
#include <string>

#include "platform/math.h"
#include "platform/object_script.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

// Every frame, after the camera has moved, puts its object at `offset` from
// one corner of the screen, measured in its parent's units (x to the right,
// y up), inside the edges the device covers (the SafeArea service). The
// parent is a UI layer or an object that follows the camera; on a screen of
// the scene's own shape the object stays where the scene put it when the
// offset is the one from that corner.
class ScreenAnchor : public ObjectScript {
public:
    std::string corner = "TopLeft";  // TopLeft, TopRight, BottomLeft or BottomRight
    Vec2 offset;

    static void declareSettings(SettingsDecl<ScreenAnchor>& d) {
        d.add("corner", &ScreenAnchor::corner, "TopLeft, TopRight, BottomLeft or BottomRight");
        d.add("offset", &ScreenAnchor::offset, "from that corner to the object, in its parent's units (y up)");
    }
    static void checkContent(const ScreenAnchor& script, ContentCheck& check);
    void created() override;
    void afterEveryFrame() override;

private:
    bool right_ = false, bottom_ = false, known_ = true;
};

}  // namespace vostrel
