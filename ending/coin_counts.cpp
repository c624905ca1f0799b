#include "ending/score_board.h"

#include "hints/hints_system.h"
#include "platform/engine.h"

namespace vostrel {

CoinCounts currentCoinCounts(Engine& engine) {
    CoinCounts counts;
    if (HintsSystem* hints = HintsSystem::Instance(engine)) {
        counts.found = hints->CoinsFound;
        counts.available = hints->AvailableCoins;
        counts.total = hints->TotalCoinsInGame();
    } else {
        // No hint system in this scene: the coins as it last wrote them
        // (it writes its record at once after every coin and every hint).
        PreferenceStore& store = engine.store();
        counts.found = store.getInt(HintsSystem::CoinsFoundKey, 0);
        counts.available = store.getInt(HintsSystem::AvailableCoinsKey, 0);
    }
    return counts;
}

std::optional<int> declaredTotalCoins(const ContentCheck& check) {
    std::optional<int> total;
    for (SceneObject* top : check.tops()) {
        if (total) break;
        auto visit = [&total](SceneObject& object, auto& self) -> void {
            if (total) return;
            if (auto* hints = object.getScript<HintsSystem>()) {
                total = hints->TotalCoinsInGame();
                return;
            }
            for (const auto& child : object.children()) self(*child, self);
        };
        visit(*top, visit);
    }
    return total;
}

}  // namespace vostrel
