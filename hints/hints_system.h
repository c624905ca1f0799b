#pragma once
// The hint system of the game scene: follows the player through the hint
// stages by watching their conditions every frame, keeps the player's coins,
// fills the hint room's texts and its unlock button, and brings the player
// back from the hint room.
//
// Its record lives in the store under "SaveSate-Hints-..." keys: the coins
// available and found, each stage's unlocked count
// ("SaveSate-Hints-Stage" + Name + "-Count") and the room to return to. It is
// written with every scene save and at once after each unlock and each coin.
//
// A coin the last run revealed and never counted (the game was killed while
// it flew) is counted at the start, before the first frame's texts.
//
// The stage index starts at 0 on every start and is worked out again in the
// first frame from the restored scene state. It only grows. Once it has
// passed the last stage (the content completed it anyway), the hint room
// keeps showing the last stage's unlocked hints with "No More Hints...", the
// unlock button stays hidden and no stage count is written.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "hints/hint_stage.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class HintsSystem : public Singleton<HintsSystem> {
public:
    static constexpr const char* AvailableCoinsKey = "SaveSate-Hints-AvailableCoins";
    static constexpr const char* CoinsFoundKey = "SaveSate-Hints-CoinsFound";
    static constexpr const char* ReturnToKey = "SaveSate-Hints-ReturnTo";
    // "SaveSate-Hints-Stage" + name + "-Count", with no separators.
    static std::string StageCountKey(const std::string& stageName);

    // --- settings -----------------------------------------------------------
    std::vector<HintStage> hintStages;  // in play order; at least one
    Ref<TextLabel> hintsTxt;
    Ref<TextLabel> availableCoinsTxt;
    Ref<TextLabel> foundCoinsTxt;
    Ref<TextLabel> buyHintTxt;
    Ref<SceneObject> buyHintBtn;
    int totalCoinsInGame = 0;
    // The room to go back to from the hint room; set by the hint button just
    // before the camera leaves. Whatever the scene data holds is replaced by
    // the stored value when the system starts.
    std::string ReturnTo;

    static void declareSettings(SettingsDecl<HintsSystem>& d);
    // At least one stage, each with a condition object, an unlock button
    // that carries its BuyHintBtn, and a room named "Start" for Return to
    // fall back on.
    // Each stage's hints, all unlocked, fit the hint text's box, and the
    // captions theirs, in every language.
    static void checkContent(const HintsSystem& system, ContentCheck& check);

    // --- run-time values ----------------------------------------------------
    int AvailableCoins = 0;  // found and not yet spent
    int CoinsFound = 0;      // found in the whole game; never falls
    // True only while Return shows the inventory bar again.
    bool BackFromHints = false;

    int TotalCoinsInGame() const { return totalCoinsInGame; }
    // The stage at the current index, or null once the index has passed the last.
    const HintStage* CurrentStage() const;
    int CurrentStageIndex() const { return currentStageIndex; }
    int CurrentRevealedHints() const { return currentRevealedHints; }

    // One more coin found: both counts grow and the record is written at once.
    void CoinCollected();
    // Unlocks the next hint of the current stage for one coin; nothing at all
    // happens without a coin or with every hint of the stage unlocked.
    void RevealHint();
    // Unlocks the next hint without check or cost (nothing past the last stage).
    void PerformReveal();
    // Leaves the hint room: jumps back to ReturnTo (or, when no active object
    // bears that name, to the room "Start", or else the first room, with an
    // error event), then shows the hint button and the inventory bar again,
    // the bar with BackFromHints raised.
    void Return();
    // Writes the record; requests no scene save.
    void PerformStateSave();

    // Counts a coin with no hint system there to take it (its scene is
    // already gone): straight into the stored record.
    static void CountCoinInStore(Engine& engine);

    void firstFrame() override;
    void everyFrame() override;
    void destroyed() override;

protected:
    void AfterAwake() override;

private:
    // Counts the coins a killed game revealed and never counted.
    void countStrandedCoins();
    void advanceStages();
    void updateTexts();
    int storedCount(const HintStage& stage) const;
    // Where Return goes when ReturnTo names no active object.
    SceneObject* fallbackRoom() const;

    int currentStageIndex = 0;
    int currentRevealedHints = 0;
    uint64_t saveSubscription_ = 0;
};

// The hint texts as the hint room shows them: "Hint N:" in navy before each
// of the first `revealed` hints, each hint's "\n" pairs turned into line
// breaks, two line breaks after each.
std::string hintRoomText(const std::vector<std::string>& hints, int revealed);
// The same in a language: `lookup` gives each hint (a text or "@id") and the
// "Hint {0}:" caption (id "hints.number") as that language shows them.
std::string hintRoomText(const std::vector<std::string>& hints, int revealed,
                         const std::function<std::string(std::string_view)>& lookup);

}  // namespace vostrel
