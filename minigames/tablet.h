#pragma once
// The tablet: a panel of lamp buttons. Pressing a button flips the lamps
// listed for it; once every lamp is lit the lamps play their animation, the
// camera is held for 1.5 s, then jumps to targetRoom, the objects that show
// the opened door are switched and the tablet goes away.
#include <vector>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class TabletMiniGame : public ObjectScript {
public:
    // The lit looks of the lamps, each with a FramesAnimator, on or under a
    // TabletButton's object; at least one.
    std::vector<Ref<SceneObject>> OnButtons;
    std::vector<Ref<SceneObject>> toDisable;  // as the camera jumps
    std::vector<Ref<SceneObject>> toEnable;   // as the camera jumps, after toDisable
    Ref<SceneObject> targetRoom;
    Ref<SceneObject> resetButton;             // hidden once solved
    SoundClip sound;                          // at the end

    static constexpr double HoldTime = 1.5;

    static void declareSettings(SettingsDecl<TabletMiniGame>& d);
    static void checkContent(const TabletMiniGame& tablet, ContentCheck& check);

    void everyFrame() override;
    bool IsDone() const { return done; }

private:
    Routine DoneRoutine();
    bool done = false;
};

// A lamp button: every press flips each listed lamp's two looks (child 0 and
// child 1), with a click for each lamp.
class TabletButton : public ObjectScript {
public:
    std::vector<Ref<SceneObject>> toggles;
    SoundClip _clickSound;

    static void declareSettings(SettingsDecl<TabletButton>& d);
    static void checkContent(const TabletButton& button, ContentCheck& check);

    void clicked() override;
};

}  // namespace vostrel
