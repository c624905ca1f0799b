#pragma once
// A tap that deactivates one list of objects and activates another: a closed
// drawer opens, a found object goes into the inventory bar, a lock opens with
// the right item selected. It can demand a selected item and an active
// object, plays a sound, reports the click, asks for a save and can reveal
// one of the hidden coins, once for the life of the saved state.
#include <string>
#include <vector>

#include "core/click_toggles.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Engine;

class ToggleObjectsOnClick : public ObjectScript, public AnswersTaps {
public:
    // Cleared first, in order (may hold this object itself); then toEnable
    // is set, so an object in both lists ends active. Empty entries are skipped.
    std::vector<Ref<SceneObject>> toDisable;
    std::vector<Ref<SceneObject>> toEnable;
    // The item that must be selected; none: no item may be selected.
    Ref<SceneObject> withItem;
    // When set, the tap works only while this object is effectively active.
    Ref<SceneObject> activeObjectCondition;
    SoundClip sound;
    bool goesToInventory = false;  // carried by the scene data only
    bool isRevealingCoin = false;
    bool sendEvent = false;        // carried by the scene data only: the event always goes out

    static void declareSettings(SettingsDecl<ToggleObjectsOnClick>& d);

    void clicked() override;
    // Sends this toggle's click event.
    void SendEvent();
    TapAnswer answerToTap() const override;

    // The store key that records this object's revealed coin.
    static std::string CoinKey(const SceneObject& object);

private:
    bool guardsPass() const;
    void revealCoin();
};

}  // namespace vostrel
