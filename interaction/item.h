#pragma once
// One inventory item: a child of the inventory bar with an icon (a sprite)
// and a click area.
//
// Tapping an item selects it, deselects it when it is the selection, or
// combines it with the selected item when that is its partner. When the item
// becomes active it plays its sound and, when it was picked up from a scene
// object, that object's picture flies into the item's slot.
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Items;

class Item : public ObjectScript {
public:
    // The duration of the fly-in; the new-item effect of a picked-up item
    // waits as long.
    static constexpr float AppearTime = 0.5f;

    // --- settings -----------------------------------------------------------
    // The partner: when it is the selected item and the player taps this
    // one, the two combine into mixResult.
    Ref<SceneObject> mixWith;
    Ref<SceneObject> mixResult;
    SoundClip enableSound;
    SoundClip disableSound;
    // The scene object picked up to get this item; its picture flies in.
    Ref<SceneObject> obtainedFrom;
    // The caption while selected: a text or "@id"; empty: from the name.
    std::string caption;

    static void declareSettings(SettingsDecl<Item>& d);

    // The item comes from a scene object rather than from a combination.
    bool IsObtained() const { return static_cast<bool>(obtainedFrom); }

    void enabled() override;
    void disabled() override;
    void clicked() override;

private:
    void flyIn(Items& bar);
};

}  // namespace vostrel
