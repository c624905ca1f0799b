#pragma once
// A door, passage or arrow: a tap sends the camera to another room, optionally
// only with a given item selected, and toggles objects on the way.
#include <vector>

#include "core/click_toggles.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class MoveToRoomOnClick : public ObjectScript, public AnswersTaps {
public:
    Ref<SceneObject> targetRoom;
    bool instant = false;  // jump instead of gliding
    // The item that must be selected; none: no item may be selected.
    Ref<SceneObject> withItem;
    std::vector<Ref<SceneObject>> toDisable;
    std::vector<Ref<SceneObject>> toEnable;
    SoundClip sound;
    bool sendEvent = false;  // carried by the scene data only: the event always goes out

    static void declareSettings(SettingsDecl<MoveToRoomOnClick>& d);

    // There is no guard on the camera: while it glides or is locked the move
    // itself is dropped, but the toggles, sound, event and save still happen.
    void clicked() override;
    void SendEvent();
    TapAnswer answerToTap() const override;
};

}  // namespace vostrel
