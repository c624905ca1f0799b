// The proof: hints bought. A press of the logbook's unlock button with a coin
// spends the coin on the current stage's next hint. It writes the hint record
// (the coins available, the stage's count), which no step of the puzzle reads,
// and, with the stage's last hint, hides the button. So the graph is searched
// without purchases, and from every state where the button can be pressed
// after a coin was found it is pressed twice, each time from the restored
// state: for the next hint as the state's record has it, and for the stage's
// last (the hints before it bought already). Each press must spend one coin
// on one hint and leave the game where the ending can still be reached.
// docs/prove.md ("Hints bought") says why that covers every purchase.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "hints/hints_system.h"
#include "prove/prove_search.h"

namespace vostrel::prove_search {

namespace {

// The stage a restored game stands at: the first whose condition does not hold.
size_t currentStage(const std::vector<bool>& holds, size_t stages) {
    size_t k = 0;
    while (k < stages && k < holds.size() && holds[k]) ++k;
    return k;
}

// A state met after a purchase that the search did not meet.
struct Beyond {
    StoreValues values;
    std::string identity;
    int parent = -1;  // the state of this search it was reached from; -1: the purchase's own
    std::string action;
    bool good = false;  // reaches the ending (or a state of the graph that does)
};

}  // namespace

void Search::hintPurchases() {
    const GameFacts& facts = game_.facts;
    if (!r_.complete || facts.buyButtonPath.empty() || buyable_.empty() || facts.stages.empty()) return;
    const size_t m = facts.stages.size();
    const size_t n = r_.states.size();

    // Which states a route reaches with a coin found on the way (a coin is
    // available there), each with such a route.
    std::vector<int> coinVia(n, -2);  // -2: not with a coin; -1: the start; else the edge in
    std::vector<std::vector<int>> outgoing(n);
    std::vector<std::vector<int>> incoming(n);
    for (size_t e = 0; e < r_.edges.size(); ++e)
        if (r_.edges[e].to >= 0) {
            outgoing[r_.edges[e].from].push_back(int(e));
            incoming[r_.edges[e].to].push_back(int(e));
        }
    {
        std::vector<char> seenPlain(n, 0);
        std::deque<std::pair<int, bool>> queue;
        const bool startCoin = intValue(r_.states[0].values, HintsSystem::AvailableCoinsKey) > 0;
        if (startCoin) coinVia[0] = -1;
        else seenPlain[0] = 1;
        queue.emplace_back(0, startCoin);
        while (!queue.empty()) {
            const auto [s, coin] = queue.front();
            queue.pop_front();
            if (r_.states[s].goal) continue;
            for (int e : outgoing[s]) {
                const int to = r_.edges[e].to;
                const bool next = coin || !r_.edges[e].coins.empty();
                if (next && coinVia[to] == -2) {
                    coinVia[to] = e;
                    queue.emplace_back(to, true);
                } else if (!next && !seenPlain[to]) {
                    seenPlain[to] = 1;
                    queue.emplace_back(to, false);
                }
            }
        }
    }
    auto coinRoute = [&](int s) {
        std::vector<int> route;
        for (int at = s; coinVia[at] >= 0; at = r_.edges[coinVia[at]].from) route.push_back(coinVia[at]);
        std::reverse(route.begin(), route.end());
        return route;
    };
    // The states that reach the ending.
    std::vector<char> reaches(n, 0);
    {
        std::deque<int> queue;
        for (size_t s = 0; s < n; ++s)
            if (r_.states[s].goal) reaches[s] = 1, queue.push_back(int(s));
        while (!queue.empty()) {
            const int s = queue.front();
            queue.pop_front();
            for (int e : incoming[s])
                if (!reaches[r_.edges[e].from]) reaches[r_.edges[e].from] = 1, queue.push_back(r_.edges[e].from);
        }
    }

    struct Task {
        int state;
        size_t stage;
        StoreValues seed;
        int available;
        int found;
    };
    std::vector<Task> tasks;
    size_t states = 0;
    for (int s : buyable_) {
        if (coinVia[s] == -2) continue;
        const ProveState& st = r_.states[s];
        const size_t k = currentStage(st.stages, m);
        const int hints = k < m ? facts.stages[k].hintCount : 0;
        if (hints <= 0) continue;
        ++states;
        // The next hint as this state's record has it, and the stage's last.
        const std::string countKey = HintsSystem::StageCountKey(facts.stages[k].name);
        const int stored = std::clamp(intValue(st.values, countKey), 0, hints - 1);
        for (const int bought : {stored, hints - 1}) {
            if (bought == stored && bought == hints - 1 && !tasks.empty() && tasks.back().state == s) continue;
            Task t{s, k, withoutCoins(st.values), 0, 0};
            t.available = std::max(1, intValue(st.values, HintsSystem::AvailableCoinsKey));
            t.found = std::max(t.available, intValue(st.values, HintsSystem::CoinsFoundKey));
            t.seed[HintsSystem::AvailableCoinsKey] = t.available;
            t.seed[HintsSystem::CoinsFoundKey] = t.found;
            t.seed[countKey] = bought;
            tasks.push_back(std::move(t));
        }
    }
    r_.purchaseStates = states;
    if (tasks.empty()) return;
    Action press;
    press.kind = Action::Kind::Tap;
    press.target = facts.buyButtonPath;
    const unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<Outcome> outcomes(tasks.size());
    parallelFor(tasks.size(), jobs, [&](size_t i) {
        outcomes[i] = runTransition(game_, tasks[i].seed, press);
        if (outcomes[i].rest == Session::Rest::AtRest)
            outcomes[i].identity = stateIdentity(outcomes[i].values, facts.identity);
    });

    // One finding per kind of fault, with the shortest route and the count of the others.
    std::map<std::string, size_t> byWhat;
    auto report = [&](const Task& t, std::string what, std::vector<std::string> lines) {
        auto [it, fresh] = byWhat.try_emplace(what, r_.purchaseFaults.size());
        if (!fresh) {
            ++r_.purchaseFaults[it->second].more;
            return;
        }
        ProveFinding f;
        f.what = std::move(what);
        f.route = coinRoute(t.state);
        lines.insert(lines.begin(), "then: " + press.label() + " (" + std::to_string(t.available) +
                                        (t.available == 1 ? " coin" : " coins") + " available, " +
                                        std::to_string(intValue(t.seed, HintsSystem::StageCountKey(facts.stages[t.stage].name))) + " of the " +
                                        std::to_string(facts.stages[t.stage].hintCount) + " hints bought)");
        f.lines = std::move(lines);
        r_.purchaseFaults.push_back(std::move(f));
    };

    // Hiding the button changes nothing else when nothing has to do with it:
    // no children, no other script or stage naming it, and no click area
    // that it covers wholly (one that would show only once it hides).
    bool inert = facts.buyButtonInert;
    for (const auto& [path, seen] : covered_)
        inert = inert && std::find(seen.by.begin(), seen.by.end(), facts.buyButtonPath) == seen.by.end();

    // What a purchase leads to beyond the graph, searched until it joins it.
    std::vector<Beyond> beyond;
    std::map<std::string, int> beyondIds;
    struct Origin {
        size_t task;
        int first;  // its state beyond
    };
    std::vector<Origin> origins;
    const size_t limit = options_.maxStates ? options_.maxStates : 100000;

    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task& t = tasks[i];
        const Outcome& o = outcomes[i];
        const std::string& stage = facts.stages[t.stage].name;
        if (!o.done) continue;  // the button could not be pressed after all
        if (o.rest != Session::Rest::AtRest) {
            report(t, "buying a hint of stage " + stage + " does not come to rest", {});
            continue;
        }
        // The record: one coin spent, one hint of the current stage unlocked,
        // nothing else. The score board counts found less available as spent.
        std::vector<std::string> record;
        const int spent = t.available - intValue(o.values, HintsSystem::AvailableCoinsKey);
        if (spent != 1) record.push_back("coins spent: " + std::to_string(spent));
        if (intValue(o.values, HintsSystem::CoinsFoundKey) != t.found)
            record.push_back("coins found: " + std::to_string(t.found) + " -> " +
                             std::to_string(intValue(o.values, HintsSystem::CoinsFoundKey)));
        for (size_t k = 0; k < m; ++k) {
            const std::string key = HintsSystem::StageCountKey(facts.stages[k].name);
            const int before = intValue(t.seed, key), after = intValue(o.values, key);
            const int want = k == t.stage ? before + 1 : before;
            if (after != want && (k == t.stage || facts.stages[k].name != stage))
                record.push_back("hints unlocked in stage " + facts.stages[k].name + ": " + std::to_string(before) +
                                 " -> " + std::to_string(after));
        }
        if (!coinsIn(o.values).empty()) record.push_back("a coin found by the press");
        if (!record.empty()) {
            // The score board takes points for found less available: coins
            // spent on no hint are taken from the score all the same.
            const int unlocked = intValue(o.values, HintsSystem::StageCountKey(stage)) -
                                 intValue(t.seed, HintsSystem::StageCountKey(stage));
            if (spent != unlocked)
                record.push_back("the ending's score would take " + std::to_string(spent) + " coins spent for " +
                                 std::to_string(unlocked) + (unlocked == 1 ? " hint" : " hints"));
            report(t, "a press of the unlock button in stage " + stage + " does not spend one coin on one hint", record);
            continue;
        }
        // The rest of the game: as it was, but for the button hidden with the
        // stage's last hint (when nothing else has to do with it).
        std::vector<std::string> changed;
        for (const auto& d : differences(r_.states[t.state].values, o.values, facts.identity))
            if (!(inert && d.rfind(facts.buyButtonKey + ":", 0) == 0)) changed.push_back(d);
        if (changed.empty()) continue;
        if (o.goal) continue;
        if (auto known = byIdentity_.find(o.identity); known != byIdentity_.end()) {
            if (!reaches[known->second]) {
                for (auto& c : changed) c = "changed by the purchase: " + c;
                report(t, "after buying a hint of stage " + stage + " the ending can no longer be reached",
                       changed);
            }
            continue;
        }
        auto [it, fresh] = beyondIds.try_emplace(o.identity, int(beyond.size()));
        if (fresh) beyond.push_back(Beyond{o.values, o.identity, -1, "", false});
        origins.push_back(Origin{i, it->second});
    }
    if (origins.empty()) return;

    // A purchase that changes more than its record: what the player can do
    // from there, until every way meets the graph (or the ending).
    std::vector<std::vector<int>> beyondNext(beyond.size());
    for (size_t at = 0; at < beyond.size() && beyond.size() <= limit; ++at) {
        const StoreValues values = beyond[at].values;
        const std::string identity = beyond[at].identity;
        const Probe probe = probeState(game_, withoutCoins(values), true);
        hear(probe.reports);
        std::vector<Outcome> next(probe.actions.size());
        parallelFor(probe.actions.size(), jobs,
                    [&](size_t a) { next[a] = playOutcome(game_, withoutCoins(values), identity, probe.actions[a]); });
        if (beyondNext.size() < beyond.size()) beyondNext.resize(beyond.size());
        for (size_t a = 0; a < next.size(); ++a) {
            Outcome& o = next[a];
            if (!o.done || o.rest != Session::Rest::AtRest || !o.changed) continue;
            if (o.goal) {
                beyond[at].good = true;
                continue;
            }
            if (auto known = byIdentity_.find(o.identity); known != byIdentity_.end()) {
                beyond[at].good = beyond[at].good || reaches[known->second];
                continue;
            }
            auto [it, fresh] = beyondIds.try_emplace(o.identity, int(beyond.size()));
            if (fresh) {
                beyond.push_back(Beyond{std::move(o.values), o.identity, int(at), probe.actions[a].label(), false});
                beyondNext.resize(beyond.size());
            }
            beyondNext[at].push_back(it->second);
        }
    }
    const bool closed = beyond.size() <= limit;
    // Good backwards along the ways found.
    for (bool more = true; more;) {
        more = false;
        for (size_t s = 0; s < beyond.size(); ++s)
            if (!beyond[s].good)
                for (int to : beyondNext[s])
                    if (beyond[to].good) {
                        beyond[s].good = more = true;
                        break;
                    }
    }
    for (const Origin& origin : origins) {
        const Task& t = tasks[origin.task];
        const std::string& stage = facts.stages[t.stage].name;
        // The first state on the way that can no longer reach the ending.
        int lost = -1;
        std::deque<int> queue{origin.first};
        std::vector<char> seen(beyond.size(), 0);
        seen[origin.first] = 1;
        while (!queue.empty() && lost < 0) {
            const int s = queue.front();
            queue.pop_front();
            if (!beyond[s].good) lost = s;
            for (int to : beyondNext[s])
                if (!seen[to]) seen[to] = 1, queue.push_back(to);
        }
        if (lost < 0) continue;
        std::vector<std::string> lines;
        std::vector<std::string> way;
        for (int s = lost; s >= 0 && s != origin.first && !beyond[s].action.empty(); s = beyond[s].parent)
            way.push_back(beyond[s].action);
        std::reverse(way.begin(), way.end());
        for (const auto& a : way) lines.push_back("then: " + a);
        for (const auto& d : differences(r_.states[t.state].values, beyond[origin.first].values, facts.identity))
            lines.push_back("changed by the purchase: " + d);
        report(t, std::string(closed ? "" : "(searched in part) ") + "after buying a hint of stage " + stage +
                      " the ending can no longer be reached",
               lines);
    }
}

}  // namespace vostrel::prove_search
