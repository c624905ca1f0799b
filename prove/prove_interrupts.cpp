// The proof: the interruptions, a quit or a visit to the menu at every frame
// of every transition.
#include <algorithm>
#include <set>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "prove/prove_search.h"

namespace vostrel::prove_search {

// Quitting, or leaving for the menu and coming back, at every frame of every
// transition: the game must come back in a state of the graph that can still
// reach the ending, with every coin it had found still counted.
void Search::interrupts() {
    const unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<bool> live(r_.states.size(), !r_.endingReachable);
    if (r_.endingReachable) {
        for (size_t s = 0; s < r_.states.size(); ++s) live[s] = r_.states[s].goal;
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& e : r_.edges)
                if (e.to >= 0 && live[e.to] && !live[e.from]) live[e.from] = changed = true;
        }
    }
    struct Task {
        int edge;
        int frame;
        bool menu;
    };
    const auto scenes = game_.content->sceneNames();
    const bool hasMenu = std::find(scenes.begin(), scenes.end(), "Menu") != scenes.end();
    std::vector<Task> tasks;
    for (size_t e = 0; e < r_.edges.size(); ++e)
        if (r_.edges[e].to >= 0)
            for (int f = 0; f <= r_.edges[e].frames; ++f) {
                tasks.push_back(Task{int(e), f, false});
                if (hasMenu) tasks.push_back(Task{int(e), f, true});
            }
    // Each task keeps only its verdict: a store for each of the hundreds of
    // thousands of frames interrupted would not fit in memory.
    struct Seen {
        std::string what;
        std::vector<std::string> lines;
        std::vector<std::string> reports;
    };
    const bool coinsCounted = game_.facts.totalCoinsInGame >= 0;
    auto judge = [&](const ProveEdge& edge, Session::Rest rest, const StoreValues& after, Seen& out) {
        if (rest != Session::Rest::AtRest) {
            out.what = "does not come to rest";
            return;
        }
        auto known = byIdentity_.find(stateIdentity(after, game_.facts.identity));
        if (known == byIdentity_.end()) {
            out.what = "comes back in a state the search never reached";
            out.lines = differences(r_.states[edge.to].values, after, game_.facts.identity);
        } else if (!live[known->second]) {
            out.what = "comes back in a soft-lock";
        } else if (coinsCounted) {
            // The transition started with the coins of its state counted
            // and none of their keys; every key written since is a coin
            // found, and each must be counted too.
            const int revealed = int(coinsIn(after).size());
            const int tally = intValue(after, "SaveSate-Hints-CoinsFound") -
                              intValue(r_.states[edge.from].values, "SaveSate-Hints-CoinsFound");
            if (tally < revealed) out.what = "loses a coin it had found";
        }
    };
    std::vector<Seen> seen(tasks.size());
    parallelFor(tasks.size(), jobs, [&](size_t i) {
        const Task& task = tasks[i];
        const ProveEdge& edge = r_.edges[task.edge];
        Seen& out = seen[i];
        Session s(game_, withoutCoins(r_.states[edge.from].values));
        StoreValues rested;
        if (s.settle(rested) != Session::Rest::AtRest) {
            out.what = "does not come to rest";
            return;
        }
        s.interruptAfter(task.frame);
        std::string why;
        if (s.perform(edge.action, why) && !s.interrupted() && s.inGame() &&
            s.settle(rested) == Session::Rest::AtRest && !edge.action.letGo.empty() && s.letGo(edge.action.letGo, why) &&
            !s.interrupted() && s.inGame())
            s.settle(rested);
        s.resume();
        StoreValues after;
        if (task.menu) {
            // To the menu and straight back, in the same run of the game.
            s.engine().loadScene("Menu");
            s.frame();
            s.frame();
            s.engine().loadScene(game_.facts.scene);
            s.frame();
            const Session::Rest rest = s.settle(after);
            out.reports = s.takeReports();
            judge(edge, rest, after, out);
            return;
        }
        s.engine().shutdown();
        const StoreValues left = s.engine().store().values();
        out.reports = s.takeReports();
        Session back(game_, left);
        const Session::Rest rest = back.settle(after);
        auto more = back.takeReports();
        out.reports.insert(out.reports.end(), more.begin(), more.end());
        judge(edge, rest, after, out);
    }, [&](size_t done) { interruptProgress(done, tasks.size()); });
    interruptProgress(tasks.size(), tasks.size());
    std::set<std::string> named;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task& task = tasks[i];
        const ProveEdge& edge = r_.edges[task.edge];
        Seen& s = seen[i];
        hear(s.reports);
        ++r_.interruptsTried;
        const std::string& what = s.what;
        std::vector<std::string>& lines = s.lines;
        if (what.empty()) continue;
        const std::string full = (task.menu ? "leaving for the menu" : "quitting") + std::string(" during ") +
                                 edge.action.label() + " " + what;
        if (!named.insert(full).second) continue;
        ProveFinding f;
        f.what = full + " (at frame " + std::to_string(task.frame) + ")";
        f.route = routeTo(edge.from);
        f.route.push_back(task.edge);
        f.lines = std::move(lines);
        r_.interruptFaults.push_back(std::move(f));
    }
}

}  // namespace vostrel::prove_search
