#pragma once
// The eye button of the HUD: held, it marks every tap target of the room
// (platform/hotspot_marks.h) for as long as the press lasts, and at least
// HotspotMarks::kTouchHold seconds. It shows on phones and tablets (and, with
// alsoOnDesktop, in a desktop window too, where Space and H do the same)
// while the player's "show hotspots" setting is on; it hides, and cannot be
// tapped, while the camera is locked behind the hourglass.
#include "platform/object_script.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class ShowHotspotsButton : public ObjectScript {
public:
    bool alsoOnDesktop = false;

    static void declareSettings(SettingsDecl<ShowHotspotsButton>& d) {
        d.add("alsoOnDesktop", &ShowHotspotsButton::alsoOnDesktop,
              "the button shows in a desktop window too, not only on phones and tablets");
    }

    // Whether the button shows this frame.
    bool IsVisible();

    void everyFrame() override;
    void clicked() override;
};

}  // namespace vostrel
