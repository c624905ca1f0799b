// The proof: taps while things move. With --interrupts every tap target is
// also tapped at the first, the middle and the last frame of every
// transition (from the frame after the action's own input to the frame
// before it came to rest); the game must come to rest in a state of the
// graph that can still reach the ending, with every coin it found counted.
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "prove/prove_search.h"

namespace vostrel::prove_search {

namespace {

// Restores the edge's start, makes its action and runs frames until
// `point` frames have gone since the action began; false when the
// transition is not there to interrupt. `input` gets the frames the action's
// own input took.
bool playTo(Session& s, const ProveEdge& edge, int point, int& input) {
    StoreValues rested;
    if (s.settle(rested) != Session::Rest::AtRest) return false;
    const int start = s.framesRun();
    std::string why;
    if (!s.perform(edge.action, why) || !s.inGame()) return false;
    input = s.framesRun() - start;
    while (s.framesRun() - start < point && s.inGame()) s.frame();
    return s.inGame();
}

}  // namespace

void Search::interruptTaps() {
    const unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<bool> live(r_.states.size(), false);
    for (size_t s = 0; s < r_.states.size(); ++s) live[s] = r_.states[s].goal;
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& e : r_.edges)
            if (e.to >= 0 && live[e.to] && !live[e.from]) live[e.from] = changed = true;
    }
    // First the tap targets at each point of each transition.
    struct Point {
        int edge;
        int frame;
    };
    std::vector<Point> points;
    std::vector<std::vector<Action>> targets;
    {
        // The action's input frames are known once it is played: each
        // transition is played once to find them and its three points.
        std::vector<std::vector<int>> framesOf(r_.edges.size());
        parallelFor(r_.edges.size(), jobs, [&](size_t e) {
            const ProveEdge& edge = r_.edges[e];
            if (edge.to < 0) return;
            Session s(game_, withoutCoins(r_.states[edge.from].values));
            int input = 0;
            if (!playTo(s, edge, 0, input)) return;
            // Past a let go, the item's tap is part of the action.
            const int end = edge.action.letGo.empty() ? edge.frames : edge.letGoAt;
            std::set<int> at;
            for (int f : {input, (input + end) / 2, end - 1})
                if (f >= input && f < end) at.insert(f);
            framesOf[e].assign(at.begin(), at.end());
        });
        for (size_t e = 0; e < r_.edges.size(); ++e)
            for (int f : framesOf[e]) points.push_back(Point{int(e), f});
        targets.resize(points.size());
        parallelFor(points.size(), jobs, [&](size_t i) {
            const ProveEdge& edge = r_.edges[points[i].edge];
            Session s(game_, withoutCoins(r_.states[edge.from].values));
            int input = 0;
            if (!playTo(s, edge, points[i].frame, input)) return;
            for (Action& a : s.actions())
                if (a.kind == Action::Kind::Tap) targets[i].push_back(std::move(a));
        });
    }
    struct Task {
        size_t point;
        size_t target;
    };
    std::vector<Task> tasks;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t t = 0; t < targets[i].size(); ++t) tasks.push_back(Task{i, t});
    struct Seen {
        std::string what;
        std::vector<std::string> lines;
        std::vector<std::string> reports;
    };
    const bool coinsCounted = game_.facts.totalCoinsInGame >= 0;
    std::vector<Seen> seen(tasks.size());
    parallelFor(tasks.size(), jobs, [&](size_t i) {
        const Point& point = points[tasks[i].point];
        const Action& tap = targets[tasks[i].point][tasks[i].target];
        const ProveEdge& edge = r_.edges[point.edge];
        Seen& out = seen[i];
        Session s(game_, withoutCoins(r_.states[edge.from].values));
        int input = 0;
        std::string why;
        if (!playTo(s, edge, point.frame, input) || !s.tap(tap.target, why, tap.at ? &tap.point : nullptr)) {
            out.reports = s.takeReports();
            return;
        }
        StoreValues after;
        Session::Rest rest = s.inGame() ? s.settle(after) : Session::Rest::LeftGame;
        if (rest == Session::Rest::AtRest) {
            const std::string held = s.heldItem();
            if (!held.empty() && s.letGo(held, why)) rest = s.inGame() ? s.settle(after) : Session::Rest::LeftGame;
        }
        out.reports = s.takeReports();
        if (rest == Session::Rest::LeftGame) return;
        if (rest != Session::Rest::AtRest) {
            out.what = "does not come to rest";
            return;
        }
        auto known = byIdentity_.find(stateIdentity(after, game_.facts.identity));
        if (known == byIdentity_.end()) {
            out.what = "comes to rest in a state the search never reached";
            out.lines = differences(r_.states[edge.to].values, after, game_.facts.identity);
        } else if (r_.endingReachable && !live[known->second]) {
            out.what = "comes to rest in a soft-lock";
        } else if (coinsCounted) {
            const int revealed = int(coinsIn(after).size());
            const int tally = intValue(after, "SaveSate-Hints-CoinsFound") -
                              intValue(r_.states[edge.from].values, "SaveSate-Hints-CoinsFound");
            if (tally < revealed) out.what = "loses a coin it had found";
        }
    }, [&](size_t done) { interruptProgress(done, tasks.size()); });
    std::set<std::string> named;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Point& point = points[tasks[i].point];
        const Action& tap = targets[tasks[i].point][tasks[i].target];
        const ProveEdge& edge = r_.edges[point.edge];
        hear(seen[i].reports);
        ++r_.interruptsTried;
        if (seen[i].what.empty()) continue;
        const std::string full = tap.label() + " during " + edge.action.label() + " " + seen[i].what;
        if (!named.insert(full).second) continue;
        ProveFinding f;
        f.what = full + " (at frame " + std::to_string(point.frame) + ")";
        f.route = routeTo(edge.from);
        f.route.push_back(point.edge);
        f.lines = std::move(seen[i].lines);
        r_.interruptFaults.push_back(std::move(f));
    }
}

}  // namespace vostrel::prove_search
