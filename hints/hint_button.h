#pragma once
// The hint button: shown while the player is in the rooms, it takes the
// player into the hint room, and bounces when a found coin lands on it.
//
// It hides (no picture, no clicks) only while camera movement is locked with
// the hourglass showing. On the way in it records the room being left in the
// hint system, jumps the camera to the hint room, hides itself and the
// inventory bar (the bar with GoingToHints raised, so the items stay silent)
// and asks for a save. The hint system's Return brings both back.
#include "core/singleton.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace vostrel {

class HintButton : public Singleton<HintButton> {
public:
    static constexpr float PunchScale = 1.6f;
    static constexpr float PunchTime = 0.1f;  // each way

    Ref<SceneObject> hintsRoom;
    // True only while the button hides the inventory bar on the way in.
    bool GoingToHints = false;

    static void declareSettings(SettingsDecl<HintButton>& d) {
        d.add("hintsRoom", &HintButton::hintsRoom, Need::Required,
              "the hint room, where the camera jumps when the button is tapped");
    }

    // The button's object needs a sprite and a click area.
    static void checkContent(const HintButton& button, ContentCheck& check);

    // A short bounce: the button grows to PunchScale and back within
    // 2 x PunchTime. A bounce still running is first brought to its end, so
    // coins landing close together never leave the button enlarged.
    void Punch();

    void firstFrame() override;
    void everyFrame() override;
    void clicked() override;

protected:
    void AfterAwake() override;

private:
    Ref<Sprite> sprite_;
    Ref<ClickArea> clickArea_;
    TweenRef punch_;
};

}  // namespace vostrel
