#pragma once
// The inventory bar: the one-per-scene manager on the bar's object.
//
// Every item exists from the start as a hidden child of the bar; the player
// gets an item when something activates its object and uses it up when
// something deactivates it. The bar's first child is never an item: the
// layout skips it and it never gets a slot. The bar lays its active items out
// in a row, shows the new-item effect on the slot of an item that joins for
// the first time in this run, and holds the selection that doors, locks and
// puzzles compare with the item they need.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Items : public Singleton<Items> {
public:
    // --- settings -----------------------------------------------------------
    // The selected item, none when nothing is selected. A destroyed item
    // counts as none.
    Ref<SceneObject> Selected;
    // Distance between neighbouring slots along the bar's local x axis.
    float offset = 0;
    Ref<SceneObject> selectionBackground;
    // Placed at the slot of a newly arrived item; it must live in the bar's
    // own coordinate space (its first child, for instance).
    Ref<SceneObject> newItemEffect;
    Ref<TextLabel> selectedItemText;
    // The picture that flies from the pick-up spot into the bar.
    Ref<SceneObject> FlyingItem;

    static void declareSettings(SettingsDecl<Items>& d);
    // Every item's caption fits the caption's label in every language.
    static void checkContent(const Items& bar, ContentCheck& check);
    // What the caption shows while `item` is selected, as `lookup` shows texts.
    static std::string CaptionOf(const SceneObject& item, const ContentCheck::TextLookup& lookup);

    // --- run-time values ----------------------------------------------------
    // True while the selection cooldown runs: the press that selected an item
    // (and one in the next frame) does not clear the new selection.
    bool justSelected = false;
    // Every bar child seen active during this run; only grows.
    std::vector<Ref<SceneObject>> collectedObjects;
    // Pictures flying into the bar now (Item::flyIn).
    int flightsRunning = 0;

    // Makes `item` the selection and starts the selection cooldown.
    void SetSelected(SceneObject* item);
    // Lays the active items out in a row from x = 0, keeping their order, and
    // gives a newly seen item the new-item effect.
    void OrderChildren();
    // Starts a selection cooldown alongside any that runs already.
    void StartCooldown();

    // The caption for a selected item: its name without the four-letter
    // suffix ("Item") that the player does not see.
    static std::string CaptionFor(const std::string& itemName);

    void firstFrame() override;
    void everyFrame() override;
    void afterEveryFrame() override;
    // A hidden bar hides what it shows of the selection, which it keeps.
    void disabled() override;

protected:
    // Installs the reader of the selection that the clickables below this
    // floor compare with (core/click_toggles.h).
    void AfterAwake() override;

private:
    Routine Cooldown();
    bool isCollected(const SceneObject& child) const;
};

}  // namespace vostrel
