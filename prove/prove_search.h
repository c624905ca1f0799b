#pragma once
// The search's inside, shared by the files that make it up: the search over
// the states (prove.cpp), what the graph shows (prove_analysis.cpp) and the
// interruptions (prove_interrupts.cpp). Everything else uses prove/prove.h.
#include <chrono>
#include <map>
#include <functional>
#include <map>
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
    Session::TapCensus census;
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

// What the reduced search knows of the actions, learned by playing them
// (prove_reduce.cpp). Actions are known by their labels.
struct Footprints {
    // The keys each action was seen changing, coins among them (a coin by its
    // key; the camera record as one key).
    std::map<std::string, std::set<std::string>> writes;
    // The keys each action's own objects are saved under: the tapped object
    // and its parents, the item used, the camera (a tap hits only what is on
    // the screen), the selection for a use.
    std::map<std::string, std::set<std::string>> reads;
    // Pairs seen not to commute: (a, b) when b did otherwise after a than
    // before it, or could be done only on one side of it.
    std::set<std::pair<std::string, std::string>> clash;
    // Where each pair was seen not to commute: the values, in the state it
    // was seen at, of the keys the two touch or change (as known then). The
    // pair counts as dependent only in a state that agrees with one of them.
    using Context = std::map<std::string, std::string>;
    std::map<std::pair<std::string, std::string>, std::set<Context>> clashAt;
    void learnClash(const std::string& a, const std::string& b, const StoreValues& at, const IdentityRule& rule);
    bool clashesAt(const std::string& a, const std::string& b, const StoreValues& values, const IdentityRule& rule) const;
    // Actions seen reaching the ending, finding a coin or changing a hint
    // stage, not coming to rest, or waiting for the game: never postponed.
    std::set<std::string> visible;
    // Actions seen changing where the player is (the camera, the logbook's
    // return room).
    std::set<std::string> moves;
    // The camera's rooms in which each action could be taken.
    std::map<std::string, std::set<std::string>> roomsSeen;
    // The same by puzzle (the store without where the player is and the keys
    // walks change): what can be taken a walk away.
    std::unordered_map<std::string, std::map<std::string, std::set<std::string>>> roomsAt;
    // Keys that walks change beside the camera (the HUD hidden in the
    // logbook, say), each one's value by the camera's room in the states
    // expanded, and those seen with two values in one room. A key a walk
    // changes whose value the room decides is where the player is too.
    std::set<std::string> walkKeys;
    std::map<std::string, std::map<std::string, std::string>> valueByRoom;
    std::set<std::string> unbound;
    bool bound(const std::string& key) const { return walkKeys.count(key) && !unbound.count(key); }
    // Learns the bound keys from a state expanded in `room`.
    void noteRoom(const std::string& room, const StoreValues& values, const IdentityRule& rule);

    // A walk: seen changing where the player is and nothing else, anywhere.
    // Walks are followed from every state and depend on no step.
    bool location(const std::string& label) const;
    bool dependent(const std::string& a, const std::string& b) const;
    bool operator==(const Footprints& o) const {
        return writes == o.writes && reads == o.reads && clash == o.clash && visible == o.visible &&
               moves == o.moves && roomsSeen == o.roomsSeen && walkKeys == o.walkKeys && unbound == o.unbound;
    }
};

// Plays `action` from a state (its values and identity) and works out, on the
// worker's thread, the state at rest and the coins found; an action that
// changes nothing comes back with changed false and no values.
Outcome playOutcome(const ProveGame& game, const StoreValues& values, const std::string& identity,
                    const Action& action);

// An action's label as the reduction knows it: without the item let go after it.
std::string footprintLabel(const Action& action);

// The breadth-first search and the questions asked of its graph.
class Search {
public:
    Search(const ProveOptions& options, ProveGame& game, ProveResult& result)
        : options_(options), game_(game), r_(result) {}

    void run();

private:
    // The unreduced search: every action from every state.
    void searchFull(unsigned jobs);
    // The reduced one: from each state only the actions that cannot wait
    // (prove_reduce.cpp); it runs again until what it learned on the way
    // would choose nothing differently.
    void searchReduced(unsigned jobs);
    bool reducedRun(unsigned jobs, Footprints& known);
    // The start state: false when nothing can be searched.
    bool startState();
    Outcome playFrom(const ProveState& from, const Action& action) const;
    // Adds the edge from `from` for an outcome that came to rest, or a rest
    // fault for one that did not; a new state goes to `next`.
    void keepOutcome(int from, const Action& action, Outcome& o, std::set<std::string>& seenResults,
                     std::vector<int>& next);
    void noteRestored(int from, const Probe& probe);
    void pointsOfNoReturn(const std::string& coin, const std::vector<bool>& canFind,
                          const std::vector<std::vector<int>>& incoming);
    int addState(StoreValues values, int depth, int parentEdge, bool goal, std::vector<bool> stages,
                 std::string identity = "");
    void hear(const std::vector<std::string>& reports);
    void progress(size_t frontier, bool last, size_t done = 0, size_t total = 0);
    void interruptProgress(size_t done, size_t total);
    size_t interruptTenth_ = 0;
    std::vector<int> routeTo(int state) const;
    void analyse();
    void interrupts();
    // What a player's model of play adds beside the graph: the areas that
    // can never be tapped (prove_regions.cpp), the gestures (prove_gestures.cpp),
    // the hint stages along every route (prove_hints.cpp) and a live play
    // beside the restored one (prove_live.cpp).
    void noteProbe(int state, const Probe& probe);
    void modelChecks();
    void tapFindings();
    void gestureFindings();
    void stageRoutes();
    void hintPurchases();  // prove_purchases.cpp
    void livePlay();
    void interruptTaps();  // prove_interrupt_taps.cpp
    struct Covered {
        int state = -1;  // the first state where it showed, covered
        std::vector<std::string> by;
    };
    std::map<std::string, Covered> covered_;
    std::set<std::string> tappable_;
    std::set<std::string> offered_;  // the gestures that applied somewhere
    std::set<int> buyable_;          // the states where the unlock button could be tapped

    const ProveOptions& options_;
    ProveGame& game_;
    ProveResult& r_;
    // Keys are views of the states' own identity texts.
    std::unordered_map<std::string_view, int> byIdentity_;
    std::set<std::string> heard_;
    // The reduced search's outcomes by state and action, kept from one of its
    // searches to the next.
    std::unordered_map<std::string, Outcome> outcomeCache_;
    std::string cacheKey(const ProveState& state, const Action& action);
    std::unordered_map<std::string_view, int> identityNumbers_;
    std::vector<std::shared_ptr<const std::string>> heldIdentities_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vostrel::prove_search
