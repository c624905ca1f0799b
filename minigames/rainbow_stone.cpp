/*
 * Sets gems from the inventory into the stone and, once all are set, swaps the stone for the
 * bridge. answerToTap tells whether the selected item is a gem, clicked moves it over, and
 * everyFrame watches the stone gems' own flags, which are the only record of progress here. Clicks
 * are handled before the every-frame calls, so the last gem brings the bridge in the same frame.
 */
#include "minigames/rainbow_stone.h"

#include <string>

#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/items.h"
#include "platform/engine.h"

namespace vostrel {

void RainbowStone::declareSettings(SettingsDecl<RainbowStone>& d) {
    d.add("itemStoneGems", &RainbowStone::itemStoneGems, "the gems, each an inventory item and its look in the stone");
    d.add("rainbowBridge", &RainbowStone::rainbowBridge, Need::Required, "shown when every gem is set");
    d.add("_rainbowSound", &RainbowStone::_rainbowSound, "played when the bridge is shown");
}

void RainbowStone::checkContent(const RainbowStone& stone, ContentCheck& check) {
    if (stone.itemStoneGems.empty()) check.fault("itemStoneGems", "the stone needs at least one gem");
    if (!stone.object().clickArea()) check.fault("", "the stone needs a click area to take the gems");
    for (size_t i = 0; i < stone.itemStoneGems.size(); ++i) {
        const ItemStoneGemPair& pair = stone.itemStoneGems[i];
        const std::string entry = "entry " + std::to_string(i);
        if (!pair.ItemGem) check.fault("itemStoneGems", entry + " has no gem item (ItemGem)");
        if (!pair.StoneGem) check.fault("itemStoneGems", entry + " has no gem in the stone (StoneGem)");
    }
}

TapAnswer RainbowStone::answerToTap() const {
    const Items* bar = Items::Instance(engine());
    for (const ItemStoneGemPair& pair : itemStoneGems)
        if (bar && pair.ItemGem && bar->Selected == pair.ItemGem) return TapAnswer::UsesItem;
    return TapAnswer::Ignores;
}

void RainbowStone::clicked() {
    bool set = false;
    for (const ItemStoneGemPair& pair : itemStoneGems) {
        const Items* bar = Items::Instance(engine());
        // An unset ItemGem is skipped so that it cannot match an empty selection. The loop goes on
        // after a match.
        if (!bar || !pair.ItemGem || bar->Selected != pair.ItemGem) continue;
        pair.ItemGem->setActive(false);
        if (SceneObject* gem = pair.StoneGem.get()) gem->setActive(true);
        set = true;
    }
    // The gem has left the inventory: keep that with the stone's look.
    if (set) StateSaver::ForceSave(engine());
}

void RainbowStone::everyFrame() {
    // Without this, an empty list would pass the loop below and show the bridge at once.
    if (itemStoneGems.empty()) return;
    for (const ItemStoneGemPair& pair : itemStoneGems)
        if (!pair.StoneGem || !pair.StoneGem->activeSelf()) return;
    SoundManager::Play(engine(), _rainbowSound);
    if (SceneObject* bridge = rainbowBridge.get()) bridge->setActive(true);
    // Switching the stone off also ends its every-frame calls, so the sound is not started again.
    // The save comes last so that it is made with the bridge shown and the stone gone.
    object().setActive(false);
    StateSaver::ForceSave(engine());
}

}  // namespace vostrel
