/*
 * Adds the four hint scripts to the registry, each with a name and a one-line description. The
 * name is a string apart from the class, so renaming a class leaves its registered name as it was.
 */
#include "core/game_scripts.h"
#include "hints/buy_hint_btn.h"
#include "hints/coin_prize.h"
#include "hints/hint_button.h"
#include "hints/hints_system.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerHintsScripts(ScriptRegistry& registry) {
    registry.add<HintsSystem>("HintsSystem",
                              "the hint stages, the player's coins, the hint room's texts and the way back from it");
    registry.add<HintButton>("HintButton", "takes the player into the hint room; bounces when a found coin lands");
    registry.add<CoinPrize>("CoinPrize",
                            "a found coin: rises, plays its animation, flies into the hint button and counts there");
    registry.add<BuyHintBtn>("BuyHintBtn", "the hint room's unlock button: spends a coin on the next hint");
}
}  // namespace vostrel
