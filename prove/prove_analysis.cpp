// The proof: what the graph of states shows once the search is done: the
// ending and the soft-locks, the coins, save fidelity, coming to rest and
// the hint stages.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "prove/prove_search.h"

namespace vostrel::prove_search {

void Search::analyse() {
    const int n = int(r_.states.size());
    std::vector<std::vector<int>> incoming(n);
    for (size_t e = 0; e < r_.edges.size(); ++e)
        if (r_.edges[e].to >= 0) incoming[r_.edges[e].to].push_back(int(e));

    // The ending, and which states can still reach it.
    int firstGoal = -1;
    for (int s = 0; s < n && firstGoal < 0; ++s)
        if (r_.states[s].goal) firstGoal = s;
    r_.endingReachable = firstGoal >= 0;
    if (firstGoal >= 0) r_.goalRoute = routeTo(firstGoal);
    std::vector<bool> live(n, false);
    std::deque<int> queue;
    for (int s = 0; s < n; ++s)
        if (r_.states[s].goal) live[s] = true, queue.push_back(s);
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int e : incoming[s])
            if (!live[r_.edges[e].from]) live[r_.edges[e].from] = true, queue.push_back(r_.edges[e].from);
    }
    if (r_.endingReachable && r_.complete) {
        // A state not yet expanded proves nothing either way.
        // One finding per way in: the same action making the same changes
        // from many states is one fault, named by its shortest route.
        std::set<int> entered;
        std::map<std::string, size_t> byCause;
        for (size_t e = 0; e < r_.edges.size(); ++e) {
            const ProveEdge& edge = r_.edges[e];
            if (edge.to < 0 || !live[edge.from] || live[edge.to] || !r_.states[edge.to].expanded) continue;
            if (!entered.insert(edge.to).second) continue;
            std::vector<std::string> changed;
            for (const auto& d : differences(r_.states[edge.from].values, r_.states[edge.to].values, game_.facts.identity))
                changed.push_back("changed: " + d);
            std::string cause = edge.action.label();
            for (const auto& c : changed) cause += "\n" + c;
            auto known = byCause.find(cause);
            if (known != byCause.end()) {
                ++r_.softLocks[known->second].more;
                continue;
            }
            byCause.emplace(cause, r_.softLocks.size());
            ProveFinding f;
            f.what = "soft-lock: after " + edge.action.label() + " the ending can no longer be reached";
            f.route = routeTo(edge.from);
            f.route.push_back(int(e));
            f.lines.push_back("entered by: " + edge.action.label());
            f.lines.insert(f.lines.end(), changed.begin(), changed.end());
            r_.softLocks.push_back(std::move(f));
        }
    }

    // Coins: which can be found, and whether a player can pass one by for good.
    std::set<std::string> found;
    for (const auto& e : r_.edges) found.insert(e.coins.begin(), e.coins.end());
    r_.coinsFound.assign(found.begin(), found.end());
    r_.coinsInGame = game_.facts.totalCoinsInGame >= 0 ? game_.facts.totalCoinsInGame
                                                        : int(game_.facts.coinObjects.size());
    if (int(found.size()) < r_.coinsInGame) {
        ProveFinding f;
        f.what = std::to_string(r_.coinsInGame - int(found.size())) + " of " + std::to_string(r_.coinsInGame) +
                 (r_.complete ? " coins cannot be found" : " coins not found within the states searched");
        f.routed = false;
        for (const auto& c : game_.facts.coinObjects)
            if (!found.count(c)) f.lines.push_back((r_.complete ? "never found: " : "not found: ") + c);
        if (int(game_.facts.coinObjects.size()) < r_.coinsInGame)
            f.lines.push_back("the game counts " + std::to_string(r_.coinsInGame) + " coins (totalCoinsInGame) and " +
                              std::to_string(game_.facts.coinObjects.size()) + " taps reveal one");
        r_.coinFaults.push_back(std::move(f));
    }
    for (const auto& coin : found) {
        if (!r_.complete) break;
        auto reveals = [&](const ProveEdge& e) { return std::find(e.coins.begin(), e.coins.end(), coin) != e.coins.end(); };
        // States from which the coin can still be found.
        std::vector<bool> canFind(n, false);
        std::deque<int> q;
        for (const auto& e : r_.edges)
            if (reveals(e) && !canFind[e.from]) canFind[e.from] = true, q.push_back(e.from);
        while (!q.empty()) {
            const int s = q.front();
            q.pop_front();
            for (int e : incoming[s])
                if (!canFind[r_.edges[e].from]) canFind[r_.edges[e].from] = true, q.push_back(r_.edges[e].from);
        }
        // States reached without it, breadth first.
        std::vector<std::vector<int>> outgoing(n);
        for (size_t e = 0; e < r_.edges.size(); ++e)
            if (r_.edges[e].to >= 0 && !reveals(r_.edges[e])) outgoing[r_.edges[e].from].push_back(int(e));
        std::vector<int> via(n, -2);
        via[0] = -1;
        q.assign(1, 0);
        bool missed = false;
        while (!q.empty()) {
            const int s = q.front();
            q.pop_front();
            // The ending may leave it behind: the score board shows what was
            // missed. Before the ending, a coin out of reach is a fault.
            if (!missed && !canFind[s] && r_.states[s].expanded && !r_.states[s].goal) {
                ProveFinding f;
                f.what = "coin " + coin + " can be missed: after this route it is out of reach before the ending";
                for (int at = s; via[at] >= 0; at = r_.edges[via[at]].from) f.route.push_back(via[at]);
                std::reverse(f.route.begin(), f.route.end());
                r_.coinFaults.push_back(std::move(f));
                missed = true;
            }
            for (int e : outgoing[s])
                if (via[r_.edges[e].to] == -2) via[r_.edges[e].to] = e, q.push_back(r_.edges[e].to);
        }
        // The points of no return: a step from where the coin could still be
        // found (and was not yet) to where it no longer can, the game going on.
        std::map<std::string, size_t> byAction;
        for (size_t e = 0; e < r_.edges.size(); ++e) {
            const ProveEdge& edge = r_.edges[e];
            if (edge.to < 0 || via[edge.from] == -2 || reveals(edge) || !canFind[edge.from] || canFind[edge.to] ||
                r_.states[edge.to].goal || !r_.states[edge.to].expanded)
                continue;
            const std::string label = edge.action.label();
            auto known = byAction.find(label);
            if (known != byAction.end()) {
                ++r_.noReturn[known->second].more;
                continue;
            }
            byAction.emplace(label, r_.noReturn.size());
            ProveFinding f;
            f.what = "after " + label + " coin " + coin + " can no longer be found";
            for (int at = edge.from; via[at] >= 0; at = r_.edges[via[at]].from) f.route.push_back(via[at]);
            std::reverse(f.route.begin(), f.route.end());
            f.route.push_back(int(e));
            r_.noReturn.push_back(std::move(f));
        }
    }

    // Hint stages. The game polls them in order, so a step done early just
    // passes its stage at once; what is wrong is a pair of stages whose steps
    // can only be made the other way round: the later one holds without the
    // earlier somewhere, and the earlier never holds without the later (known
    // only once the search is complete). And the last completes only with
    // the ending.
    const auto& stages = game_.facts.stages;
    std::set<std::string> named;
    std::set<std::pair<size_t, size_t>> inOrder;  // (i, j): i held somewhere without j
    for (int s = 0; s < n; ++s) {
        const auto& holds = r_.states[s].stages;
        for (size_t i = 0; i < holds.size(); ++i)
            for (size_t j = i + 1; j < holds.size(); ++j)
                if (holds[i] && !holds[j]) inOrder.emplace(i, j);
    }
    for (int s = 0; s < n; ++s) {
        const auto& holds = r_.states[s].stages;
        for (size_t j = 1; j < holds.size(); ++j) {
            for (size_t i = 0; i < j; ++i) {
                if (!holds[j] || holds[i] || inOrder.count({i, j}) || !r_.complete) continue;
                const std::string what = "hint stage " + stages[j].name + " completes before stage " + stages[i].name;
                if (!named.insert(what).second) continue;
                ProveFinding f;
                f.what = what;
                f.route = routeTo(s);
                r_.stageFaults.push_back(std::move(f));
            }
        }
        if (!holds.empty() && holds.back() && !r_.states[s].goal) {
            const std::string what = "the last hint stage, " + stages.back().name + ", completes before the ending";
            if (!named.insert(what).second) continue;
            ProveFinding f;
            f.what = what;
            f.route = routeTo(s);
            r_.stageFaults.push_back(std::move(f));
        }
    }
    for (const auto& stage : stages)
        if (stage.objectPath.empty())
            r_.stageFaults.push_back(
                ProveFinding{"hint stage " + stage.name + " watches no object of the scene", {}, {}, false});
}

}  // namespace vostrel::prove_search
