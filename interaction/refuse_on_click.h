#pragma once
// Says "no" to a tap that does nothing: a locked door tapped without its
// key, a bed, a window, an item used where it does not fit. The tapped thing
// gives a small shake (an item used in vain wobbles in its slot of the bar
// instead) and the refusal sound plays. Nothing of the game changes: no
// object is switched, nothing is saved and no event is sent.
//
// It sits first on an object with a click area, beside the kinds that answer
// the tap there (ToggleObjectsOnClick, MoveToRoomOnClick, RainbowStone,
// Drum), and asks them before they hear the tap whether it does anything.
// Alone on an object it refuses every tap. While the camera glides or is
// held it stays quiet, as every tap then does nothing anyway.
#include <memory>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Tween;

class RefuseOnClick : public ObjectScript {
public:
    SoundClip sound;
    // The largest offset of the tapped object's shake, in its parent's units.
    float shakeStrength = 0.8f;
    // The largest change of an item's scale as it wobbles in the bar.
    float wobbleStrength = 0.35f;

    static constexpr float ShakeTime = 0.3f;
    static constexpr float WobbleTime = 0.35f;

    static void declareSettings(SettingsDecl<RefuseOnClick>& d);
    static void checkContent(const RefuseOnClick& refusal, ContentCheck& check);

    void clicked() override;

private:
    void shake(SceneObject& target, bool scale);
    std::weak_ptr<Tween> shake_;  // the running shake, finished before another starts
};

}  // namespace vostrel
