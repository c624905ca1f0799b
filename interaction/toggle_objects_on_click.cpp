/*
 * Turns an accepted tap into a switch of two object lists, followed by the sound, the click event,
 * a save request and, where set, a coin. One set of guards decides both whether the tap runs and
 * what RefuseOnClick is told beforehand, so the two agree as long as nothing changes in between.
 * The coin's record goes straight into the preference store under a key made from the object's
 * name.
 */
#include "interaction/toggle_objects_on_click.h"

#include <memory>

#include "core/analytics.h"
#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/coin_reveal.h"
#include "interaction/items.h"
#include "platform/engine.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void ToggleObjectsOnClick::declareSettings(SettingsDecl<ToggleObjectsOnClick>& d) {
    d.add("toDisable", &ToggleObjectsOnClick::toDisable, "objects switched off by the tap, first, in order");
    d.add("toEnable", &ToggleObjectsOnClick::toEnable, "objects switched on by the tap, after toDisable");
    d.add("withItem", &ToggleObjectsOnClick::withItem, "the item that must be selected; none: no item may be selected");
    d.add("activeObjectCondition", &ToggleObjectsOnClick::activeObjectCondition,
          "when set, the tap works only while this object is effectively active");
    d.add("sound", &ToggleObjectsOnClick::sound, "played on the tap");
    d.add("goesToInventory", &ToggleObjectsOnClick::goesToInventory, "kept for the data only; nothing depends on it");
    d.add("isRevealingCoin", &ToggleObjectsOnClick::isRevealingCoin,
          "the tap also reveals a hidden coin, once for the life of the saved game");
    d.add("sendEvent", &ToggleObjectsOnClick::sendEvent, "kept for the data only: the click event is always sent");
}

// Objects for which GetObjectName gives the same name share one coin, and a changed prefix would
// make coins already found count as hidden again.
std::string ToggleObjectsOnClick::CoinKey(const SceneObject& object) {
    return "Coin-" + StateSaver::GetObjectName(object);
}

bool ToggleObjectsOnClick::guardsPass() const {
    const CameraManager* camera = CameraManager::Instance(engine());
    // Without a camera manager the tap is turned down, just as while movement is disabled.
    if (!camera || !camera->IsMovementEnabled()) return false;
    // A condition object that has been destroyed is not active either.
    if (wasNamed(activeObjectCondition) && !(activeObjectCondition && activeObjectCondition->activeInHierarchy()))
        return false;
    return selectionMatches(engine(), withItem);
}

TapAnswer ToggleObjectsOnClick::answerToTap() const {
    if (!guardsPass()) return TapAnswer::Ignores;
    // UsesItem keeps RefuseOnClick quiet while an item is selected; Acts quiets it only when
    // nothing is selected.
    return withItem ? TapAnswer::UsesItem : TapAnswer::Acts;
}

void ToggleObjectsOnClick::clicked() {
    // Checked once, before the lists run, since toDisable may switch off the very object that
    // activeObjectCondition names.
    if (!guardsPass()) return;
    // Everything below runs to the end even when this object has just been
    // deactivated by its own list.
    toggleLists(toDisable, toEnable);
    SoundManager::Play(engine(), sound);
    SendEvent();
    StateSaver::ForceSave(engine());
    if (isRevealingCoin) revealCoin();
}

void ToggleObjectsOnClick::SendEvent() {
    Analytics::SendEvent(engine(), clickEventName(object(), withItem));
}

void ToggleObjectsOnClick::revealCoin() {
    PreferenceStore& store = engine().store();
    const std::string key = CoinKey(object());
    if (store.getInt(key, 0) != 0) return;
    // Written at once, not with the next save: a coin is found only once.
    store.setInt(key, 1);
    // With no ShowAt installed the coin still counts as found and its event still goes out.
    if (const auto& showAt = coinReveal(engine()).ShowAt) showAt(object());
    Analytics::SendEvent(engine(), "Game:CoinRevealed:" + Analytics::GetAnalyticsName(object()));
}

}  // namespace vostrel
