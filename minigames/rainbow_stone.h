#pragma once
// The rainbow stone: each gem that the player takes from the inventory and
// uses on the stone is set into it. Once every gem is set, the rainbow bridge
// is shown and the stone goes away for good.
#include <vector>

#include "core/click_toggles.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// A gem: its item in the inventory bar and its look in the stone.
struct ItemStoneGemPair {
    Ref<SceneObject> ItemGem;
    Ref<SceneObject> StoneGem;
    static void declareFields(RecordDecl<ItemStoneGemPair>& d) {
        d.add("ItemGem", &ItemStoneGemPair::ItemGem, Need::Required, "the gem's item in the inventory bar");
        d.add("StoneGem", &ItemStoneGemPair::StoneGem, Need::Required, "the gem's look in the stone");
    }
};

class RainbowStone : public ObjectScript, public AnswersTaps {
public:
    std::vector<ItemStoneGemPair> itemStoneGems;
    Ref<SceneObject> rainbowBridge;
    SoundClip _rainbowSound;

    static void declareSettings(SettingsDecl<RainbowStone>& d);
    static void checkContent(const RainbowStone& stone, ContentCheck& check);

    // Sets the gem whose item is selected.
    void clicked() override;
    // Takes the selected item when it is one of the gems; ignores any other tap.
    TapAnswer answerToTap() const override;
    // Shows the bridge once every gem is set.
    void everyFrame() override;
};

}  // namespace vostrel
