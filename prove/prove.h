#pragma once
// `vostrel prove`: a breadth-first search over every state a player can reach
// in the game scene, from a new game, and the questions it answers once the
// graph is known: can the ending be reached, from every state; can every coin
// be found, and can none be missed; does every state come back from its store
// as itself; do the hint stages complete in order. See docs/prove.md.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "prove/prove_world.h"

namespace vostrel {

class Content;
class ScriptRegistry;

struct ProveOptions {
    std::filesystem::path contentDir;
    std::string goal;         // an object path; "" for the object with End
    size_t maxStates = 0;     // 0: no bound
    unsigned jobs = 0;        // 0: one per processor
    bool interrupts = false;  // also quit and leave for the menu at every frame of every transition
    std::filesystem::path route;   // the shortest route, as a playtest
    std::filesystem::path graph;   // the puzzle's dependency graph, as DOT (and SVG beside it)
    std::filesystem::path report;  // everything found, as JSON
    bool progress = true;          // the progress line on stderr
    Screen screen;                 // the screen the game is played on (what can be tapped depends on it)
    std::filesystem::path routes;  // a folder for a playtest of each soft-lock's route
    bool full = false;             // the unreduced search: every action from every state
    bool compare = false;          // both searches, their figures side by side and their verdicts compared
};

// One action taken from a state, with where it led.
struct ProveEdge {
    int from = -1;
    int to = -1;  // -1: it did not come to rest
    Action action;
    std::vector<std::string> coins;  // coin keys it reveals
    int frames = 0;                  // frames from the action until rest
    int letGoAt = 0;                 // with a held item let go: frames from the action until that tap
};

struct ProveState {
    StoreValues values;      // the store at rest, coin and hint records included
    // The canonical form of its game keys; the text is held once, by the
    // search's index of states, and lives as long as the search's result.
    std::shared_ptr<const std::string> identity;
    int depth = 0;
    int parentEdge = -1;     // the edge of its first (shortest) route, -1 for the start
    bool goal = false;
    std::vector<bool> stages;  // which hint stages' conditions hold
    bool expanded = false;
};

struct ProveFinding {
    std::string what;                // one line for the summary
    std::vector<int> route;          // edges from a new game
    std::vector<std::string> lines;  // more detail (an action, a changed key)
    bool routed = true;              // false: no state or route to show (an empty route is a new game)
    size_t more = 0;                 // other states reached the same way (soft-locks)
};

struct ProveResult {
    bool complete = true;      // every reachable state was expanded
    std::vector<ProveState> states;
    std::vector<ProveEdge> edges;
    int depth = 0;
    int startFrames = 0;  // frames a new game takes to come to rest (an intro plays)
    double seconds = 0;
    std::string goalDescription;
    bool goalKnown = true;       // the content has an ending (or --goal names an object)
    std::vector<int> goalRoute;  // the shortest route to the ending; empty when none
    bool endingReachable = false;
    std::vector<ProveFinding> softLocks;
    int coinsInGame = 0;
    std::vector<std::string> coinsFound;
    std::vector<ProveFinding> coinFaults;  // never findable, or missable
    // Actions after which a coin still findable before is gone while the
    // game goes on (each with the coins it loses).
    std::vector<ProveFinding> noReturn;
    std::vector<ProveFinding> fidelityFaults;
    std::vector<ProveFinding> restFaults;  // transitions that do not come to rest
    std::vector<ProveFinding> stageFaults;
    std::vector<std::string> stagesWithoutHints;  // names of hint stages whose hints are all empty (or none)
    // Hints bought (prove_purchases.cpp): the states where a coin could buy
    // one, and what went wrong when it did.
    size_t purchaseStates = 0;
    std::vector<ProveFinding> purchaseFaults;
    std::vector<ProveFinding> tapFaults;      // click areas covered wherever they show
    std::vector<ProveFinding> gestureFaults;  // gestures that never apply, or never change anything
    std::vector<ProveFinding> interruptFaults;
    size_t liveSteps = 0;                     // actions played on without a restore
    size_t interruptsTried = 0;
    IdentityRule identity;                 // what made the states
    Screen screen;                         // the screen it was played on
    std::vector<std::string> gameReports;  // what the game logged, once each
    std::vector<std::string> setupErrors;  // nothing could be searched

    // The reduction (docs/prove.md, "Order-free steps searched once").
    bool reduced = false;            // the graph is the reduced search's
    int reducedRuns = 0;             // searches until what was learned held
    size_t transitionsPlayed = 0;    // every action played, those set aside and the checks included
    size_t clashes = 0;              // pairs of actions seen not to commute
    size_t statesSetAside = 0;       // states from which some action was left for later
    std::string reductionNote;       // why the reduction gave way to the full search, when it did
    // Pairs of action labels (a, b) where a leads to b: it changes a key b
    // touches, or what b does, directly or through others. The dependency
    // graph of a reduced search draws only these.
    std::set<std::pair<std::string, std::string>> dependentActions;
    // With --compare: the full search's figures and where its verdicts differ.
    struct Counts {
        bool ran = false;
        size_t states = 0, transitions = 0;
        double seconds = 0;
        size_t played = 0;
        size_t routeActions = 0;  // its shortest route to the ending (0: none)
    } fullCounts;
    std::vector<std::string> verdictDifferences;

    bool passed() const;
};

// Runs the search. `registry` holds the kinds the content may name.
ProveResult prove(const ProveOptions& options, std::shared_ptr<const Content> content,
                  const ScriptRegistry& registry);

// The verb: reads the content, proves it, prints the summary, writes the
// files asked for. 0 only when every check holds and the search was complete.
int runProve(const ProveOptions& options, const ScriptRegistry& registry);

// Warnings for `vostrel check`: siblings of one name in a scene that a
// saver keeps, whose flags are saved under one key, each as
// "FILE:LINE:COLUMN: warning: ...".
std::vector<std::string> sharedKeyWarnings(const Content& content, const std::filesystem::path& shownDir);

// The route's actions as a playtest that `vostrel replay` runs from a new game.
// `title` is its first line ("" for the route to the ending).
std::string routePlaytest(const ProveResult& result, const std::vector<int>& route,
                          const std::filesystem::path& contentDir, const std::string& goalPath,
                          const std::string& title = "");
// Writes each soft-lock's route into `dir` (made when missing) as a playtest
// that replays up to the state it names: soft-lock-1.play, ... The files
// written, or "" and a message in `error`.
std::vector<std::filesystem::path> writeRoutes(const ProveResult& result, const std::filesystem::path& dir,
                                               const std::filesystem::path& contentDir, std::string& error);
std::string summaryText(const ProveResult& result);
std::string reportJson(const ProveResult& result);
// The steps that never revert, grouped by room, with the coins beside them.
std::string dependencyDot(const ProveResult& result);
// The steps (flags that change one way and never back) that some route to
// the ending never makes, each as "PATH on|off, ..." (empty when the search
// is incomplete or the ending cannot be reached).
std::vector<std::string> optionalSteps(const ProveResult& result);
// How a route reads in messages: "tap A, then use B on C".
std::string routeText(const ProveResult& result, const std::vector<int>& route);
// Where two proofs of the same content disagree on a verdict (the ending,
// soft-locks, coins, fidelity, rest, hint stages, points of no return); empty
// when they agree.
std::vector<std::string> verdictDifferences(const ProveResult& a, const ProveResult& b);

}  // namespace vostrel
