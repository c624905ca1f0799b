/*
 * Keeps the hint room's books: the coins held and found, the current stage, how many of its hints
 * are unlocked and the room to go back to. firstFrame loads them from the preference store; from
 * then on the fields are the working copy, which PerformStateSave writes back. Each frame first
 * moves past completed stages and then refreshes the labels, so the texts fit the stage just
 * reached. A press on the unlock button comes in through RevealHint and a landed coin through
 * CoinCollected, and both save at once. The stage index is not stored: it starts at 0 and is
 * worked out again from the conditions.
 */
#include "hints/hints_system.h"

#include <algorithm>
#include <memory>
#include <set>

#include "core/analytics.h"
#include "core/state_saver.h"
#include "hints/buy_hint_btn.h"
#include "hints/coin_prize.h"
#include "hints/hint_button.h"
#include "hints/hint_room_link.h"
#include "interaction/items.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"

namespace vostrel {

namespace {
// Used when the store holds no room yet, and again as the first choice when the stored room cannot
// be found; checkContent therefore insists that the scene has it.
constexpr const char* kDefaultReturnTo = "Start";
const char* const kUnlockCaption = builtInText("hints.unlock", "Unlock New Hint?");
const char* const kNoMoreCaption = builtInText("hints.noMore", "No More Hints...");
const char* const kHintNumber = builtInText("hints.number", "Hint {0}:");
const char* const kCoinsFound =
    builtInText("hints.coinsFound", "Total Coins Found: <color=yellow>{0}</color>/<color=yellow>{1}</color>");

// The coins found against the coins in the game, as the hint room shows them.
std::string coinsFoundText(const std::function<std::string(std::string_view)>& lookup, int found, int total) {
    // The caption is looked up before the numbers go in, so the lookup gets the same text whatever
    // the counts are.
    return Texts::format(lookup(kCoinsFound), {std::to_string(found), std::to_string(total)});
}

// Called for four labels every frame, so a label that already shows the text is left alone, its
// textId included.
void setText(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get(); l && l->text != text) {
        l->textId.clear();
        l->text = text;
    }
}

// Searches the object itself and then its whole subtree, whether active or not.
bool holdsObjectNamed(const SceneObject& object, const std::string& name) {
    if (object.name() == name) return true;
    for (const auto& child : object.children())
        if (holdsObjectNamed(*child, name)) return true;
    return false;
}

// The first effectively active object carrying a Room, in tree order, other
// than `skip`.
SceneObject* firstRoom(const Scene& scene, const SceneObject* skip) {
    SceneObject* found = nullptr;
    // The walk goes on after a match; the test of `found` is what keeps the first one.
    scene.forEach([&](SceneObject& o) {
        if (!found && &o != skip && o.activeInHierarchy() && o.getScript<Room>()) found = &o;
    });
    return found;
}
}  // namespace

// The spelling is part of the players' stored records: changing it would make every stage read as
// 0 hints unlocked. A stage named "Door" gives "SaveSate-Hints-StageDoor-Count". Two stages with
// the same name would share one count.
std::string HintsSystem::StageCountKey(const std::string& stageName) {
    return "SaveSate-Hints-Stage" + stageName + "-Count";
}

// Works without an engine by resolving the texts through a default-made Texts.
std::string hintRoomText(const std::vector<std::string>& hints, int revealed) {
    const Texts english;
    return hintRoomText(hints, revealed, [&english](std::string_view textOrId) { return english.resolve(textOrId); });
}

std::string hintRoomText(const std::vector<std::string>& hints, int revealed,
                         const std::function<std::string(std::string_view)>& lookup) {
    std::string text;
    // The sign is tested before the cast, since -1 as a size_t would be huge and show every hint.
    // With 3 hints, a stored count of 5 shows 3 and a negative one shows none.
    const size_t shown = revealed > 0 ? std::min(static_cast<size_t>(revealed), hints.size()) : 0;
    const std::string number = lookup(kHintNumber);
    for (size_t i = 0; i < shown; ++i) {
        text += "<color=navy>";
        text += Texts::format(number, {std::to_string(i + 1)});
        text += "</color> ";
        const std::string hint = lookup(hints[i]);
        for (size_t c = 0; c < hint.size(); ++c) {
            // Turns the two characters backslash and n into one line break, and the extra ++c
            // skips the n. A backslash at the very end has no successor and is copied as it is.
            if (hint[c] == '\\' && c + 1 < hint.size() && hint[c + 1] == 'n') {
                text += '\n';
                ++c;
            } else {
                text += hint[c];
            }
        }
        text += "\n\n";
    }
    return text;
}

void HintsSystem::declareSettings(SettingsDecl<HintsSystem>& d) {
    d.add("hintStages", &HintsSystem::hintStages, "every hint stage, in play order; at least one");
    d.add("hintsTxt", &HintsSystem::hintsTxt, Need::Required,
          "text label showing the unlocked hints of the current stage");
    d.add("availableCoinsTxt", &HintsSystem::availableCoinsTxt, Need::Required,
          "text label showing the coins available");
    d.add("foundCoinsTxt", &HintsSystem::foundCoinsTxt, Need::Required,
          "text label showing the coins found against the coins in the game");
    d.add("buyHintTxt", &HintsSystem::buyHintTxt, Need::Required, "caption beside the unlock button");
    d.add("buyHintBtn", &HintsSystem::buyHintBtn, Need::Required,
          "the unlock button; shown while the current stage has a hint left");
    d.add("totalCoinsInGame", &HintsSystem::totalCoinsInGame, "how many coins are hidden in the game");
    d.add("ReturnTo", &HintsSystem::ReturnTo,
          "the room to go back to from the hint room; replaced by the saved one when the game starts");
}

void HintsSystem::checkContent(const HintsSystem& system, ContentCheck& check) {
    if (system.hintStages.empty()) check.fault("hintStages", "there must be at least one hint stage");
    for (size_t i = 0; i < system.hintStages.size(); ++i) {
        const HintStage& stage = system.hintStages[i];
        // A condition without an object never holds, so the game would stay at this stage and
        // never reach the later ones.
        if (!stage.CompleteConditions.Object)
            check.fault("hintStages", "stage " + std::to_string(i) + " (\"" + stage.Name +
                                          "\") has no condition object (CompleteConditions.Object)");
    }
    // A button that is not set at all passes this test; the setting itself is declared as
    // required.
    if (const SceneObject* button = system.buyHintBtn.get(); button && !button->getScript<BuyHintBtn>())
        check.fault("buyHintBtn", "the unlock button \"" + button->name() +
                                      "\" carries no BuyHintBtn, so pressing it would unlock nothing");
    bool hasStart = false;
    for (const SceneObject* top : check.tops()) hasStart = hasStart || holdsObjectNamed(*top, kDefaultReturnTo);
    if (!hasStart)
        check.fault("", std::string("the scene has no room named \"") + kDefaultReturnTo +
                            "\", where the way back from the hint room leads when no room was current");
    if (!check.hasTemplate(CoinPrize::TemplateName))
        check.fault("", std::string("there is no template \"") + CoinPrize::TemplateName +
                            "\" in resources/ to show the coins found");
    // Every stage's hints all unlocked, the longest the hint room shows.
    for (size_t i = 0; i < system.hintStages.size(); ++i) {
        const HintStage& stage = system.hintStages[i];
        check.shownText("hintStages/" + std::to_string(i) + "/Hints", system.hintsTxt.get(),
                        [&stage](const ContentCheck::TextLookup& lookup) {
                            return hintRoomText(stage.Hints, int(stage.Hints.size()), lookup);
                        });
    }
    // Both captions take turns in the same label, so each is checked against it.
    for (const char* caption : {kUnlockCaption, kNoMoreCaption})
        check.shownText("buyHintTxt", system.buyHintTxt.get(),
                        [caption](const ContentCheck::TextLookup& lookup) { return lookup(caption); });
    check.shownText("foundCoinsTxt", system.foundCoinsTxt.get(), [&system](const ContentCheck::TextLookup& lookup) {
        // Passes the total as the found count too, the fullest line expected: with 12 coins in the
        // game it checks "12/12".
        return coinsFoundText(lookup, system.totalCoinsInGame, system.totalCoinsInGame);
    });
}

// Null once the last stage is complete, when the index equals the number of stages, and also when
// there are no stages. Callers take null to mean that nothing is left to unlock.
const HintStage* HintsSystem::CurrentStage() const {
    if (currentStageIndex < 0 || static_cast<size_t>(currentStageIndex) >= hintStages.size()) return nullptr;
    return &hintStages[static_cast<size_t>(currentStageIndex)];
}

int HintsSystem::storedCount(const HintStage& stage) const {
    return engine().store().getInt(StageCountKey(stage.Name), 0);
}

void HintsSystem::AfterAwake() { connectHintRoom(engine()); }

// The order matters: countStrandedCoins compares against CoinsFound and may save, which writes the
// coin counts, the stage's count and ReturnTo together. Run before the loads, it would overwrite
// the stored values with unloaded ones.
void HintsSystem::firstFrame() {
    Engine& e = engine();
    PreferenceStore& store = e.store();
    AvailableCoins = store.getInt(AvailableCoinsKey, 0);
    CoinsFound = store.getInt(CoinsFoundKey, 0);
    currentStageIndex = 0;
    currentRevealedHints = hintStages.empty() ? 0 : storedCount(hintStages.front());
    ReturnTo = store.getString(ReturnToKey, kDefaultReturnTo);
    countStrandedCoins();

    // Past the Ref's own test: the last save of the scene runs while the
    // objects are already being destroyed.
    saveSubscription_ = StateSaver::PerformStateSave(e).subscribe(
        [self = Ref<HintsSystem>(std::static_pointer_cast<HintsSystem>(shared_from_this()))] {
            if (HintsSystem* hints = self.weak().lock().get(); hints && !hints->isRemoved())
                hints->PerformStateSave();
        });
}

void HintsSystem::destroyed() {
    // Still 0 when the object goes before its first frame, as nothing was subscribed then.
    if (saveSubscription_ == 0) return;
    StateSaver::PerformStateSave(engine()).unsubscribe(saveSubscription_);
    saveSubscription_ = 0;
}

void HintsSystem::everyFrame() {
    advanceStages();
    updateTexts();
}

void HintsSystem::advanceStages() {
    // Loops so that a loaded game catches up within one frame: with stages 0 and 1 already
    // complete it goes straight to stage 2. It stops at the first stage whose condition does not
    // hold, even if later ones do. The index never steps back here, so a condition that stops
    // holding afterwards does not reopen its stage.
    while (const HintStage* stage = CurrentStage()) {
        if (!stage->CompleteConditions.Holds()) return;
        ++currentStageIndex;
        // Past the last stage the count stays the last stage's: its hints
        // stay on show.
        if (const HintStage* next = CurrentStage()) currentRevealedHints = storedCount(*next);
    }
}

void HintsSystem::updateTexts() {
    const HintStage* stage = CurrentStage();
    // Past the last stage the hint room still shows what the last stage had.
    const HintStage* shown = stage ? stage : (hintStages.empty() ? nullptr : &hintStages.back());
    // With 3 hints the button shows at counts 0 to 2 and hides at 3. Past the last stage it hides
    // as well, and the caption changes with it.
    const bool hintLeft = stage && currentRevealedHints < static_cast<int>(stage->Hints.size());
    if (SceneObject* button = buyHintBtn.get()) button->setActive(hintLeft);
    const Texts& texts = engine().texts();
    const auto lookup = [&texts](std::string_view textOrId) { return texts.resolve(textOrId); };
    setText(hintsTxt, shown ? hintRoomText(shown->Hints, currentRevealedHints, lookup) : std::string());
    setText(availableCoinsTxt, std::to_string(AvailableCoins));
    setText(foundCoinsTxt, coinsFoundText(lookup, CoinsFound, totalCoinsInGame));
    setText(buyHintTxt, texts.resolve(hintLeft ? kUnlockCaption : kNoMoreCaption));
}

void HintsSystem::CoinCollected() {
    ++AvailableCoins;
    ++CoinsFound;
    // Saved right away, so a game killed after this does not count the coin as stranded at the
    // next start.
    PerformStateSave();
}

void HintsSystem::countStrandedCoins() {
    // A coin is marked found the moment its tap shows it and counted only
    // when it lands or its flight is cut short; a game killed in between (a
    // phone closing the app, a crash) leaves the mark without the count, and
    // the tap never shows the coin again. Every coin counted has its mark,
    // so marks beyond the count (less the coins still in the air) are such
    // coins. A store with fewer marks than coins found owes nothing.
    const PreferenceStore& store = engine().store();
    // A set, so toggles that share one coin key count as one mark.
    std::set<std::string> marked;
    int flying = 0;
    object().scene().forEach([&](SceneObject& o) {
        if (o.isDestroyed()) return;
        for (ObjectScript* script : o.scripts()) {
            if (const auto* toggle = dynamic_cast<const ToggleObjectsOnClick*>(script);
                toggle && toggle->isRevealingCoin) {
                const std::string key = ToggleObjectsOnClick::CoinKey(o);
                if (store.getInt(key, 0) != 0) marked.insert(key);
            } else if (const auto* prize = dynamic_cast<const CoinPrize*>(script); prize && prize->OwesCoin()) {
                ++flying;
            }
        }
    });
    // With 5 marks, 1 coin in the air and 3 counted, 5 - 1 - 3 = 1 coin is stranded.
    const int stranded = static_cast<int>(marked.size()) - flying - CoinsFound;
    if (stranded <= 0) return;
    logWarning("HintsSystem on '" + object().name() + "': " + std::to_string(stranded) +
               (stranded == 1 ? " coin was" : " coins were") +
               " revealed but never counted (the game ended while it flew); counted now");
    for (int i = 0; i < stranded; ++i) CoinCollected();
}

// Meant for when no hint system holds the counters: a running one would write its own numbers over
// these at its next save.
void HintsSystem::CountCoinInStore(Engine& engine) {
    PreferenceStore& store = engine.store();
    store.setInt(AvailableCoinsKey, store.getInt(AvailableCoinsKey, 0) + 1);
    store.setInt(CoinsFoundKey, store.getInt(CoinsFoundKey, 0) + 1);
}

void HintsSystem::RevealHint() {
    const HintStage* stage = CurrentStage();
    // Checked here as well as in the button, so no caller can spend a coin without getting a hint
    // for it.
    if (!stage || currentRevealedHints >= static_cast<int>(stage->Hints.size()) || AvailableCoins <= 0) return;
    Analytics::SendEvent(engine(), "Game:BuyHint:Clicked");
    // Taken before PerformReveal, whose save then records the spent coin and the new hint
    // together.
    --AvailableCoins;
    PerformReveal();
}

void HintsSystem::PerformReveal() {
    const HintStage* stage = CurrentStage();
    if (!stage) return;  // no stage to unlock a hint of, nor to count it under
    ++currentRevealedHints;
    PerformStateSave();
    // The event numbers hints from 0: the first unlock in a stage named "Door" raises the count to
    // 1 and sends "Game:RevealHint:Door0".
    Analytics::SendEvent(engine(), "Game:RevealHint:" + stage->Name + std::to_string(currentRevealedHints - 1));
}

void HintsSystem::PerformStateSave() {
    PreferenceStore& store = engine().store();
    store.setInt(AvailableCoinsKey, AvailableCoins);
    store.setInt(CoinsFoundKey, CoinsFound);
    // Writes the current stage's count alone; earlier stages keep what was stored when their hints
    // were unlocked. Past the last stage there is no key to write to, and the last stage's stored
    // count stays.
    if (const HintStage* stage = CurrentStage()) store.setInt(StageCountKey(stage->Name), currentRevealedHints);
    store.setString(ReturnToKey, ReturnTo);
}

SceneObject* HintsSystem::fallbackRoom() const {
    const Scene& scene = object().scene();
    if (SceneObject* start = scene.findActive(kDefaultReturnTo)) return start;
    const HintButton* button = HintButton::Instance(engine());
    // The hint room is passed over, as it may carry a Room too and would leave the player where
    // they are. Without a hint button there is nothing to tell it by, and no room is skipped.
    return firstRoom(scene, button ? button->hintsRoom.get() : nullptr);
}

// Looks the room up by name among the active objects, moves the camera there at once, then shows
// the hint button and the inventory bar again. A name that finds nothing is logged and reported,
// and the fallback room is used.
void HintsSystem::Return() {
    Engine& e = engine();
    SceneObject* room = object().scene().findActive(ReturnTo);
    if (!room) {
        // A player is never left in the hint room.
        room = fallbackRoom();
        const std::string message = "no active room named \"" + ReturnTo + "\" to return to; went to " +
                                    (room ? "\"" + room->name() + "\"" : std::string("no room at all"));
        logError("HintsSystem on '" + object().name() + "': " + message);
        Analytics::Warning(e, "HintsSystem:Return", message);
    }
    if (CameraManager* camera = CameraManager::Instance(e)) camera->MoveToRoomImmediately(room);
    if (HintButton* button = HintButton::Instance(e)) button->object().setActive(true);
    if (Items* bar = Items::Instance(e)) {
        // Raised just around setActive, so that code run by the activation can tell a return from
        // the hint room from any other showing of the bar. It must be set before the call and
        // cleared after it.
        BackFromHints = true;
        bar->object().setActive(true);
        BackFromHints = false;
    }
}

}  // namespace vostrel
