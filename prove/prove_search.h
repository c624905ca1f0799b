#pragma once
// The search's inside, shared by the files that make it up: the search over
// the states (prove.cpp), what the graph shows (prove_analysis.cpp) and the
// interruptions (prove_interrupts.cpp). Everything else uses prove/prove.h.
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prove/prove.h"
#include "prove/prove_world.h"

namespace vostrel::prove_search {

// Runs fn(0) .. fn(count - 1) on `jobs` threads. Each call writes only its
// own slot of the caller's results, so the outcome is the same for any
// number of jobs.
void parallelFor(size_t count, unsigned jobs, const std::function<void(size_t)>& fn,
                 const std::function<void(size_t)>& tick = {});

// The store without its coin keys: a transition starts with none found, so
// every coin it reveals shows.
StoreValues withoutCoins(const StoreValues& values);
// The coin keys of the coins found.
std::vector<std::string> coinsIn(const StoreValues& values);
// An int of the store; 0 when missing or of another kind.
int intValue(const StoreValues& values, const std::string& key);
// The keys in which two stores differ, as "KEY: A -> B".
std::vector<std::string> differences(const StoreValues& a, const StoreValues& b, const IdentityRule& rule);

// A state restored and come to rest, with the actions a player has there.
struct Probe {
    Session::Rest rest = Session::Rest::NoRest;
    StoreValues values;
    std::string identity;
    std::vector<Action> actions;
    std::vector<std::string> reports;
};

// An action taken from a state, played until the game came to rest.
struct Outcome {
    bool done = false;  // the action could be taken
    Session::Rest rest = Session::Rest::NoRest;
    StoreValues values;
    int frames = 0;
    std::string letGo;  // the item still held at rest, tapped to let it go
    int letGoAt = 0;    // frames from the action until that tap
    // Worked out on the worker's thread: the state at rest and the coins found.
    std::string identity;
    std::vector<std::string> coins;
    bool changed = true;  // false: the same state and no coin (its values are dropped)
    bool goal = false;
    std::vector<bool> stages;
    std::vector<std::string> reports;
};

// Restores `values` in a new session and lets it come to rest.
Probe probeState(const ProveGame& game, const StoreValues& values, bool wantActions);
// Restores `from`, takes `action` and plays on until rest, letting go of an
// item still held as a player taps it again.
Outcome runTransition(const ProveGame& game, const StoreValues& from, const Action& action);

// The breadth-first search and the questions asked of its graph.
class Search {
public:
    Search(const ProveOptions& options, ProveGame& game, ProveResult& result)
        : options_(options), game_(game), r_(result) {}

    void run();

private:
    int addState(StoreValues values, int depth, int parentEdge, bool goal, std::vector<bool> stages,
                 std::string identity = "");
    void hear(const std::vector<std::string>& reports);
    void progress(size_t frontier, bool last, size_t done = 0, size_t total = 0);
    void interruptProgress(size_t done, size_t total);
    size_t interruptTenth_ = 0;
    std::vector<int> routeTo(int state) const;
    void analyse();
    void interrupts();

    const ProveOptions& options_;
    ProveGame& game_;
    ProveResult& r_;
    // Keys are views of the states' own identity texts.
    std::unordered_map<std::string_view, int> byIdentity_;
    std::set<std::string> heard_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vostrel::prove_search
