#include "ending/score_board.h"

#include "platform/engine.h"

namespace vostrel {

// The hint system writes its coin record at once after every coin found and
// every hint bought, so the store always holds the counts it plays with.
CoinCounts currentCoinCounts(Engine& engine) {
    CoinCounts counts;
    PreferenceStore& store = engine.store();
    counts.found = store.getInt("SaveSate-Hints-CoinsFound", 0);
    counts.available = store.getInt("SaveSate-Hints-AvailableCoins", 0);
    counts.total = 0;
    return counts;
}

std::optional<int> declaredTotalCoins(const ContentCheck&) { return std::nullopt; }

}  // namespace vostrel
