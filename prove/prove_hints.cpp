// The proof: the hint stages along every route. The game works the current
// stage out from the scene: it starts at the first, and passes each stage
// whose condition holds, in order, never going back. So along a route the
// stage reached is known from the stage before and the state entered; the
// search of (state, stage) pairs sees every route at once.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "prove/prove_search.h"

namespace vostrel::prove_search {

// Each stage must still be open in a new game (its step not yet made, its
// condition not the wrong way round), and each stage but the last must
// complete on every route before the ending. The last stage
// completing before the ending, and steps that can only be made the wrong
// way round, are judged by the rule over the states (prove_analysis.cpp).
void Search::stageRoutes() {
    const auto& stages = game_.facts.stages;
    if (stages.empty() || r_.states.empty() || !r_.complete) return;
    const size_t m = stages.size();
    const ProveState& start = r_.states[0];
    for (size_t i = 0; i < m && i < start.stages.size(); ++i) {
        if (!start.stages[i] || stages[i].objectPath.empty()) continue;
        ProveFinding f;
        f.what = "hint stage " + stages[i].name + " is complete in a new game: its condition (" +
                 stages[i].objectPath + (stages[i].isActive ? " active" : " not active") + ") already holds";
        r_.stageFaults.push_back(std::move(f));
    }
    auto advance = [&](size_t k, int state) {
        const auto& holds = r_.states[state].stages;
        while (k < m && k < holds.size() && holds[k]) ++k;
        return k;
    };
    std::vector<std::vector<int>> outgoing(r_.states.size());
    for (size_t e = 0; e < r_.edges.size(); ++e)
        if (r_.edges[e].to >= 0) outgoing[r_.edges[e].from].push_back(int(e));
    // Breadth first over (state, stage): the first route to each pair is a shortest one.
    struct Via {
        int edge;
        long long from;
    };
    auto key = [&](int state, size_t k) { return (long long)state * (long long)(m + 1) + (long long)k; };
    std::map<long long, Via> via;
    std::deque<std::pair<int, size_t>> queue;
    const size_t k0 = advance(0, 0);
    via.emplace(key(0, k0), Via{-1, -1});
    queue.emplace_back(0, k0);
    // The first (shortest) route that comes to the ending with the hints
    // still at a stage before the last.
    long long stuckAt = -1;
    size_t stuckStage = 0;
    while (!queue.empty()) {
        const auto [s, k] = queue.front();
        queue.pop_front();
        if (r_.states[s].goal) {
            if (stuckAt < 0 && k + 1 < m) stuckAt = key(s, k), stuckStage = k;
            continue;  // the ending is not played past
        }
        for (int e : outgoing[s]) {
            const int to = r_.edges[e].to;
            const size_t next = advance(k, to);
            if (via.emplace(key(to, next), Via{e, key(s, k)}).second) queue.emplace_back(to, next);
        }
    }
    // The last stage is the ending's own: it may complete as the ending plays.
    // Every stage before it must have completed on every route by the
    // ending: one that a route leaves open holds the hints there for good on
    // that route (its condition never holds where it is reached, or its step
    // was skipped), and every stage after it with them.
    if (stuckAt < 0) return;
    const auto& stuck = stages[stuckStage];
    ProveFinding f;
    f.what = "hint stage " + stuck.name + " never completes before the ending on this route: the hints stay at it" +
             (stuck.objectPath.empty() ? "" : " (its condition: " + stuck.objectPath + (stuck.isActive ? " active" : " not active") + ")");
    for (long long at = stuckAt; via.at(at).edge >= 0; at = via.at(at).from) f.route.push_back(via.at(at).edge);
    std::reverse(f.route.begin(), f.route.end());
    r_.stageFaults.push_back(std::move(f));
}

}  // namespace vostrel::prove_search
