// What `vostrel prove` hands back: the summary, the JSON report, the puzzle's
// dependency graph and the route as a playtest.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "playtest/playtest.h"
#include "prove/prove.h"

namespace vostrel {

namespace {

// "SaveState:Rooms:Hall:Chest" as the object's path "Rooms/Hall/Chest"; "" for other keys.
std::string objectOfKey(const std::string& key) {
    const std::string prefix = "SaveState:";
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test that does not scan the whole key.
    if (key.rfind(prefix, 0) != 0) return "";
    std::string path = key.substr(prefix.size());
    std::replace(path.begin(), path.end(), ':', '/');
    return path;
}

// Turns a route, which is a list of indices into r.edges in the order played, into the action
// labels the JSON carries. An empty route gives an empty list.
std::vector<std::string> routeLabels(const ProveResult& r, const std::vector<int>& route) {
    std::vector<std::string> out;
    for (int e : route) out.push_back(r.edges[e].action.label());
    return out;
}

// Two decimals, so 3.14159 reads "3.14". snprintf cuts the text off at the buffer's size instead
// of writing past it.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

std::string quoteName(const std::string& name) { return "\"" + name + "\""; }

// 1 takes the singular and every other count the plural, 0 included. Callers may fold a verb into
// the noun, as in "1 state changes" and "2 states change".
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Prints nothing for an empty list, so summaryText can call it after a headline without asking
// whether there is anything to list.
void listFindings(std::ostringstream& out, const ProveResult& r, const std::vector<ProveFinding>& findings) {
    for (const auto& f : findings) {
        out << "  - " << f.what << "\n";
        // The flag decides, not the length of the route: an empty route is a real one, printed as
        // "a new game".
        if (f.routed) out << "    route: " << routeText(r, f.route) << "\n";
        for (const auto& l : f.lines) out << "    " << l << "\n";
        if (f.more) out << "    and " << plural(f.more, "more state", "more states") << " entered the same way\n";
    }
}

// The JSON twin of listFindings. The route is written for each finding whether or not `routed` is
// set, as labels instead of a sentence.
nlohmann::json findingsJson(const ProveResult& r, const std::vector<ProveFinding>& findings) {
    // Made an array explicitly: a default json value is null, and an empty list of findings would
    // then come out as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : findings)
        list.push_back({{"what", f.what}, {"route", routeLabels(r, f.route)}, {"details", f.lines}, {"more", f.more}});
    return list;
}

}  // namespace

// Reads a route out as a phrase: one action stands alone, two give "a, then b", three give "a, b,
// then c". Each index must be a valid one of r.edges.
std::string routeText(const ProveResult& r, const std::vector<int>& route) {
    if (route.empty()) return "a new game";
    std::string out;
    for (size_t i = 0; i < route.size(); ++i) {
        // The separator goes before the item, so the first gets none, and the last is known by i +
        // 1 being the route's size.
        if (i) out += i + 1 == route.size() ? ", then " : ", ";
        out += r.edges[route[i]].action.label();
    }
    return out;
}

// Compares what two searches concluded, not how they got there: one line for each verdict that
// differs, with a's side first, and an empty result when they agree. Counts of states, times and
// routes are left out because two sound searches may differ in them. A new kind of finding takes
// part once it has its own compare call here.
std::vector<std::string> verdictDifferences(const ProveResult& a, const ProveResult& b) {
    std::vector<std::string> out;
    // A set of the findings' texts, so neither the order in which a search met them nor a repeated
    // text counts as a difference.
    auto whats = [](const std::vector<ProveFinding>& findings) {
        std::set<std::string> s;
        for (const auto& f : findings) s.insert(f.what);
        return s;
    };
    // An empty side reads "none", which keeps a line such as "soft-locks: none against X"
    // readable.
    auto list = [](const std::set<std::string>& s) {
        std::string text;
        for (const auto& x : s) text += (text.empty() ? "" : "; ") + x;
        return text.empty() ? std::string("none") : text;
    };
    auto compare = [&](const char* name, const std::set<std::string>& x, const std::set<std::string>& y) {
        if (x != y) out.push_back(std::string(name) + ": " + list(x) + " against " + list(y));
    };
    if (a.complete != b.complete) out.push_back("complete: one search is, the other is not");
    // The length of the route is no verdict: the reduced search's route may
    // hold a step that could have waited (docs/prove.md).
    if (a.endingReachable != b.endingReachable) out.push_back("ending: reachable in one search only");
    compare("soft-locks", whats(a.softLocks), whats(b.softLocks));
    // Put into sets because the searches may come upon the coins in a different order.
    compare("coins found", std::set<std::string>(a.coinsFound.begin(), a.coinsFound.end()),
            std::set<std::string>(b.coinsFound.begin(), b.coinsFound.end()));
    compare("coins", whats(a.coinFaults), whats(b.coinFaults));
    compare("points of no return", whats(a.noReturn), whats(b.noReturn));
    // A state that changes on restore: the keys that come back different.
    auto keys = [](const std::vector<ProveFinding>& findings) {
        // Each line has the form "KEY: A -> B" and is cut at the first colon followed by a space.
        // Colons inside a key have no space after them, so "SaveState:Rooms:Hall:Chest: 0 -> 1"
        // leaves the whole key. A line without that mark is kept entire.
        std::set<std::string> s;
        for (const auto& f : findings)
            for (const auto& l : f.lines) s.insert(l.substr(0, l.find(": ")));
        return s;
    };
    compare("fidelity", keys(a.fidelityFaults), keys(b.fidelityFaults));
    compare("rest", whats(a.restFaults), whats(b.restFaults));
    compare("hint stages", whats(a.stageFaults), whats(b.stageFaults));
    compare("hints bought", whats(a.purchaseFaults), whats(b.purchaseFaults));
    return out;
}

// Writes one headline for each question asked of the graph, with its findings indented below.
// Answers that need the whole graph are worded by r.complete, so that a search stopped at its
// limit does not claim an absence it has not shown.
std::string summaryText(const ProveResult& r) {
    std::ostringstream out;
    for (const auto& e : r.setupErrors) out << "prove: " << e << "\n";
    // With setup errors the summary ends here: the counts and verdicts below would read as
    // results.
    if (!r.setupErrors.empty()) return out.str();
    size_t transitions = 0;
    // An edge with a negative target leads to no state and is not counted. The comparison adds 0
    // or 1. reportJson counts the same way, so the two agree.
    for (const auto& e : r.edges) transitions += e.to >= 0;
    out << "states: " << r.states.size() << ", transitions: " << transitions << ", depth: " << r.depth
        << ", time: " << seconds(r.seconds) << " s"
        << (r.complete ? "" : " (incomplete: stopped at the limit of states)") << "\n";
    if (r.reduced)
        out << "reduced: actions left for later from " << r.statesSetAside << " states, " << r.transitionsPlayed
            << " transitions played (the checks included) in "
            << plural(size_t(r.reducedRuns), "search", "searches") << ", " << plural(r.clashes, "pair", "pairs")
            << " of actions seen not to commute\n";
    else
        out << "full search" << (r.reductionNote.empty() ? "" : ": " + r.reductionNote) << "\n";
    // The figures of a full search run beside this one, for comparison. Its route is mentioned
    // when its length is known and differs: with 12 actions here and 11 there, the line adds "its
    // shortest route 11 actions".
    if (r.fullCounts.ran) {
        out << "full search: states: " << r.fullCounts.states << ", transitions: " << r.fullCounts.transitions
            << ", time: " << seconds(r.fullCounts.seconds) << " s, " << r.fullCounts.played << " transitions played"
            << (r.endingReachable && r.fullCounts.routeActions && r.fullCounts.routeActions != r.goalRoute.size()
                    ? ", its shortest route " + plural(r.fullCounts.routeActions, "action", "actions")
                    : std::string())
            << "; "
            << (r.verdictDifferences.empty() ? std::string("the same verdicts")
                                             : plural(r.verdictDifferences.size(), "verdict differs", "verdicts differ"))
            << "\n";
        for (const auto& d : r.verdictDifferences) out << "  - " << d << "\n";
    }
    // Three cases, since not reaching the ending proves something only when every state was
    // searched. An incomplete search says "not reached" and leaves the question open.
    if (r.endingReachable)
        out << "ending: reachable (" << r.goalDescription << ") in " << plural(r.goalRoute.size(), "action", "actions")
            << ": " << routeText(r, r.goalRoute) << "\n";
    else if (!r.complete)
        out << "ending: not reached within the states searched (" << r.goalDescription << ")\n";
    else
        out << "ending: NOT reachable (" << r.goalDescription << ")\n";
    // The order of the tests matters. In an incomplete graph a state may have its way to the
    // ending beyond the limit, so nothing is claimed. With no ending reached, every state is stuck
    // and counting ways in would mean little. An empty list means "none" after both are ruled out.
    if (!r.complete) out << "soft-locks: not known (the search is incomplete)\n";
    else if (!r.endingReachable) out << "soft-locks: every state (the ending cannot be reached)\n";
    else if (r.softLocks.empty()) out << "soft-locks: none\n";
    else out << "soft-locks: " << plural(r.softLocks.size(), "way in", "ways in") << "\n";
    listFindings(out, r, r.softLocks);
    out << "coins: " << r.coinsFound.size() << " of " << r.coinsInGame << " found";
    // "none missable" is a claim about every state, so it is added for a complete search alone.
    if (r.coinFaults.empty()) out << (r.complete ? ", none missable\n" : "\n");
    else out << ", " << plural(r.coinFaults.size(), "fault", "faults") << "\n";
    listFindings(out, r, r.coinFaults);
    if (r.complete) {
        if (r.noReturn.empty()) out << "points of no return: none\n";
        else out << "points of no return: " << r.noReturn.size() << "\n";
        listFindings(out, r, r.noReturn);
    }
    if (r.fidelityFaults.empty())
        out << "fidelity: every state comes back from its store as itself"
            << (r.liveSteps ? ", and as it is when played on (" + plural(r.liveSteps, "step", "steps") + " without a restore)"
                            : std::string())
            << "\n";
    else out << "fidelity: " << plural(r.fidelityFaults.size(), "state changes", "states change") << " on restore\n";
    listFindings(out, r, r.fidelityFaults);
    if (r.restFaults.empty()) out << "rest: every transition comes to rest\n";
    else out << "rest: " << plural(r.restFaults.size(), "transition does", "transitions do") << " not come to rest\n";
    listFindings(out, r, r.restFaults);
    if (r.stageFaults.empty()) out << "hint stages: in order\n";
    else out << "hint stages: " << plural(r.stageFaults.size(), "fault", "faults") << "\n";
    listFindings(out, r, r.stageFaults);
    // Listed apart from the faults, so these lines can follow a headline that says the stages are
    // in order.
    for (const auto& stage : r.stagesWithoutHints) out << "  - stage " << quoteName(stage) << " has no hint text\n";
    // optionalSteps also returns an empty list when it cannot judge. Without this test that would
    // be printed as "the ending needs every step".
    if (r.complete && r.endingReachable) {
        const auto optional = optionalSteps(r);
        out << "optional: " << (optional.empty() ? std::string("none, the ending needs every step")
                                                 : plural(optional.size(), "step", "steps") + " the ending does not need")
            << "\n";
        for (const auto& step : optional) out << "  - " << step << "\n";
    }
    // Says nothing when no state offers a purchase and there is no fault, so a game without hints
    // for sale gets no line about them.
    if (r.purchaseStates || !r.purchaseFaults.empty()) {
        if (r.purchaseFaults.empty())
            out << "hints bought: one coin for one hint, and the game goes on, from each of "
                << plural(r.purchaseStates, "state", "states") << " where one can be bought\n";
        else
            out << "hints bought: " << plural(r.purchaseFaults.size(), "fault", "faults") << " (from "
                << plural(r.purchaseStates, "state", "states") << " where one can be bought)\n";
        listFindings(out, r, r.purchaseFaults);
    }
    if (r.tapFaults.empty()) out << "taps: every click area that shows can be tapped\n";
    else out << "taps: " << plural(r.tapFaults.size(), "click area", "click areas") << " can never be tapped\n";
    listFindings(out, r, r.tapFaults);
    if (!r.gestureFaults.empty()) {
        out << "gestures: " << plural(r.gestureFaults.size(), "fault", "faults") << "\n";
        listFindings(out, r, r.gestureFaults);
    }
    // With none tried there is no line, since "every one safe" would then be said of nothing.
    if (r.interruptsTried) {
        out << "interrupts: " << r.interruptsTried << " tried, "
            << (r.interruptFaults.empty() ? std::string("every one safe") : plural(r.interruptFaults.size(), "fault", "faults"))
            << "\n";
        listFindings(out, r, r.interruptFaults);
    }
    if (!r.gameReports.empty()) {
        out << "the game reported (once each):\n";
        for (const auto& m : r.gameReports) out << "  " << m << "\n";
    }
    // A failed proof names incompleteness first when that applies, because the faults listed may
    // then not be all there are.
    out << (r.passed() ? "proved\n" : r.complete ? "NOT proved\n" : "incomplete: NOT proved\n");
    return out.str();
}

// Writes the whole result for other programs to read. Unlike summaryText it does not stop at setup
// errors: the other fields are still written, so a reader has to look at "setupErrors" and
// "complete" before relying on them.
std::string reportJson(const ProveResult& r) {
    nlohmann::json j;
    size_t transitions = 0;
    for (const auto& e : r.edges) transitions += e.to >= 0;
    j["passed"] = r.passed();
    j["complete"] = r.complete;
    j["setupErrors"] = r.setupErrors;
    j["states"] = r.states.size();
    j["transitions"] = transitions;
    j["depth"] = r.depth;
    j["seconds"] = r.seconds;
    j["ending"] = {{"goal", r.goalDescription},
                   {"reachable", r.endingReachable},
                   {"route", routeLabels(r, r.goalRoute)}};
    j["softLocks"] = findingsJson(r, r.softLocks);
    j["coins"] = {{"inGame", r.coinsInGame}, {"found", r.coinsFound}, {"faults", findingsJson(r, r.coinFaults)}};
    j["pointsOfNoReturn"] = findingsJson(r, r.noReturn);
    j["reduction"] = {{"reduced", r.reduced},
                      {"searches", r.reducedRuns},
                      {"transitionsPlayed", r.transitionsPlayed},
                      {"clashes", r.clashes},
                      {"statesSetAside", r.statesSetAside},
                      {"note", r.reductionNote}};
    // This key is missing, not null, when no full search ran, so readers must test for it.
    if (r.fullCounts.ran)
        j["full"] = {{"states", r.fullCounts.states},
                     {"transitions", r.fullCounts.transitions},
                     {"seconds", r.fullCounts.seconds},
                     {"transitionsPlayed", r.fullCounts.played},
                     {"routeActions", r.fullCounts.routeActions},
                     {"verdictDifferences", r.verdictDifferences}};
    j["fidelity"] = findingsJson(r, r.fidelityFaults);
    j["rest"] = findingsJson(r, r.restFaults);
    j["hintStages"] = findingsJson(r, r.stageFaults);
    j["hintStagesWithoutText"] = r.stagesWithoutHints;
    j["hintPurchases"] = {{"states", r.purchaseStates}, {"faults", findingsJson(r, r.purchaseFaults)}};
    j["optionalSteps"] = optionalSteps(r);
    j["taps"] = findingsJson(r, r.tapFaults);
    j["gestures"] = findingsJson(r, r.gestureFaults);
    j["liveSteps"] = r.liveSteps;
    j["screen"] = std::to_string(r.screen.width) + "x" + std::to_string(r.screen.height);
    j["interrupts"] = {{"tried", r.interruptsTried}, {"faults", findingsJson(r, r.interruptFaults)}};
    j["gameReports"] = r.gameReports;
    nlohmann::json states = nlohmann::json::array();
    // The id is the state's index in r.states, the same number that "from" and "to" use in the
    // transition list.
    for (size_t s = 0; s < r.states.size(); ++s) {
        const ProveState& st = r.states[s];
        // An explicit object, so a state with an empty store is written as {} and not null.
        nlohmann::json keys = nlohmann::json::object();
        for (const auto& [k, v] : st.values) keys[k] = describeStoreValue(v);
        states.push_back({{"id", s}, {"depth", st.depth}, {"ending", st.goal}, {"store", keys}});
    }
    j["stateList"] = states;
    // Every edge is listed, those with a negative target too, so this list can be longer than the
    // "transitions" count above.
    nlohmann::json edges = nlohmann::json::array();
    for (const auto& e : r.edges)
        edges.push_back({{"from", e.from}, {"to", e.to}, {"action", e.action.label()}, {"coins", e.coins},
                         {"frames", e.frames}});
    j["transitionList"] = edges;
    // Indented by two spaces. With its default settings dump throws on a string that is not valid
    // UTF-8, so labels and names must be.
    return j.dump(2) + "\n";
}

namespace {

// A step is an object's flag changing one way on some transition and never
// back on any. Steps always made together (a drawer closed off and its open
// twin on) are one group.
struct PuzzleSteps {
    // The key that changes and the value it ends at, as describeStoreValue writes it.
    struct Step {
        std::string key, value;
    };
    std::vector<Step> steps;
    std::vector<std::vector<int>> makers;  // per step: the transitions that make it
    std::vector<std::vector<int>> groups;  // step indices
    // The way back from `groups`: step i is listed in groups[groupOfStep[i]].
    std::vector<int> groupOfStep;
    // Whether a step has been made in a given store. A missing key counts as not made. Values are
    // compared as text because that is how puzzleSteps recorded them.
    bool holds(const StoreValues& values, int step) const {
        auto it = values.find(steps[step].key);
        return it != values.end() && describeStoreValue(it->second) == steps[step].value;
    }
};

// Works in three passes over the graph: gather how each object's key changes, keep the keys that
// change one way as steps, then find the transitions that make each step and group the steps whose
// transitions are the same.
PuzzleSteps puzzleSteps(const ProveResult& r) {
    PuzzleSteps p;
    // For each key, the distinct pairs of before and after. However many transitions make the same
    // change, it is held once.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> changes;
    for (const auto& e : r.edges) {
        if (e.to < 0) continue;
        const auto& a = r.states[e.from].values;
        const auto& b = r.states[e.to].values;
        // Goes through the keys of the state arrived at, so a key that appears is a change from
        // "(none)", while one that disappears is not recorded.
        for (const auto& [key, value] : b) {
            if (objectOfKey(key).empty()) continue;
            auto old = a.find(key);
            const std::string before = old == a.end() ? "(none)" : describeStoreValue(old->second);
            const std::string after = describeStoreValue(value);
            if (before != after) changes[key].insert({before, after});
        }
    }
    for (const auto& [key, pairs] : changes) {
        // The values a key was seen changing to. A step has exactly one: 0 to 1 alone qualifies,
        // and so do 0 to 1 and 2 to 1 together. 0 to 1 and 1 to 0 have two targets, so the key is
        // dropped as one that can be undone.
        std::set<std::string> to;
        for (const auto& pair : pairs) to.insert(pair.second);
        bool reverts = to.size() != 1;
        for (const auto& pair : pairs) reverts = reverts || to.count(pair.first);
        if (reverts) continue;
        p.steps.push_back({key, *to.begin()});
    }
    p.makers.resize(p.steps.size());
    // A transition makes a step when the step does not hold before it and holds after it. Edges
    // are visited in index order, which keeps each list of makers sorted.
    for (size_t e = 0; e < r.edges.size(); ++e) {
        const ProveEdge& edge = r.edges[e];
        if (edge.to < 0) continue;
        for (size_t i = 0; i < p.steps.size(); ++i)
            if (!p.holds(r.states[edge.from].values, int(i)) && p.holds(r.states[edge.to].values, int(i)))
                p.makers[i].push_back(int(e));
    }
    // Keyed by the whole list of makers. The lists are sorted, so two steps made by the same
    // transitions have equal keys.
    std::map<std::vector<int>, int> groupOf;
    p.groupOfStep.resize(p.steps.size());
    for (size_t i = 0; i < p.steps.size(); ++i) {
        // A new list of makers gets the next group number, and a known one returns its old number.
        // If steps 0 and 2 are made by edges {4, 9} and step 1 by {7}, the groups are {0, 2} and
        // {1}.
        auto [it, fresh] = groupOf.emplace(p.makers[i], int(p.groups.size()));
        if (fresh) p.groups.emplace_back();
        p.groups[it->second].push_back(int(i));
        p.groupOfStep[i] = it->second;
    }
    return p;
}

}  // namespace

// Names the groups of steps a player can leave out and still reach the ending. The first step of a
// group stands for all of it, since its steps share their makers.
std::vector<std::string> optionalSteps(const ProveResult& r) {
    std::vector<std::string> out;
    // Without the whole graph, or without an ending in it, leaving a step out cannot be judged, so
    // callers get an empty list.
    if (!r.complete || !r.endingReachable) return out;
    const PuzzleSteps p = puzzleSteps(r);
    for (const auto& group : p.groups) {
        // Optional: some ending is reached without it (steps never revert, so
        // an ending state without it was reached on a route that never made it).
        bool skipped = false;
        for (const auto& state : r.states) skipped = skipped || (state.goal && !p.holds(state.values, group.front()));
        if (!skipped || p.makers[group.front()].empty()) continue;
        // Names every step of the group by its full path. The value "1" reads as on and any other
        // as off, so a drawer may give "Rooms/Hall/DrawerOpen on, Rooms/Hall/DrawerShut off".
        std::string label;
        for (int i : group)
            label += (label.empty() ? "" : ", ") + objectOfKey(p.steps[i].key) + (p.steps[i].value == "1" ? " on" : " off");
        bool coin = false;
        for (int e : p.makers[group.front()]) coin = coin || !r.edges[e].coins.empty();
        out.push_back(label + (coin ? " (reveals a coin)" : ""));
    }
    return out;
}

// Draws the puzzle in Graphviz's DOT language: a box for each group of steps, set in its room,
// solid arrows from a step to those that directly need it, and dashed arrows to the coins it
// reveals. It does not ask for a complete search, so the picture shows what the transitions found
// bear out.
std::string dependencyDot(const ProveResult& r) {
    const PuzzleSteps p = puzzleSteps(r);
    const auto& steps = p.steps;
    const auto& makers = p.makers;
    const auto& groups = p.groups;
    const auto& groupOfStep = p.groupOfStep;
    auto holds = [&](const StoreValues& values, int step) { return p.holds(values, step); };
    // The groups whose making reveals each coin. A set, because the steps of one group share their
    // transitions and would otherwise draw the same arrow several times.
    std::map<std::string, std::set<int>> coinSteps;
    for (size_t i = 0; i < steps.size(); ++i)
        for (int e : makers[i])
            for (const auto& c : r.edges[e].coins) coinSteps[c].insert(groupOfStep[i]);
    // B needs A when every transition that makes B starts where A is made.
    const size_t n = groups.size();
    // Read needs[b][a] as "b needs a".
    std::vector<std::vector<bool>> needs(n, std::vector<bool>(n, false));
    for (size_t b = 0; b < n; ++b) {
        const auto& made = makers[groups[b].front()];
        // With no transitions to test, `all` below would stay true and b would seem to need
        // everything.
        if (made.empty()) continue;
        for (size_t a = 0; a < n; ++a) {
            if (a == b) continue;
            bool all = true;
            for (int e : made) all = all && holds(r.states[r.edges[e].from].values, groups[a].front());
            // The reduced search makes order-free steps in one order of its
            // choosing: only a step whose making touches the other's is drawn
            // as needing it.
            if (all && r.reduced && r.statesSetAside) {
                // One dependent pair among the transitions making the two groups is enough to keep
                // the arrow.
                bool leads = false;
                for (int eb : made)
                    for (int ea : makers[groups[a].front()]) {
                        // Copies, so that the edges keep their own labels. The item let go is
                        // cleared because the dependent pairs are looked up by labels without it.
                        // The pair is ordered: the action making a comes first, then the one
                        // making b.
                        Action x = r.edges[ea].action, y = r.edges[eb].action;
                        x.letGo.clear();
                        y.letGo.clear();
                        leads = leads || r.dependentActions.count({x.label(), y.label()});
                    }
                all = leads;
            }
            needs[b][a] = all;
        }
    }
    // Only the direct needs: A -> B is left out when B needs some C that needs A.
    auto direct = needs;
    // Reads `needs` and clears in `direct`, so removing one arrow cannot hide the reason to remove
    // another. If a door needs a chest and a key, and the chest needs the key, the arrow from key
    // to door goes and the other two stay.
    for (size_t b = 0; b < n; ++b)
        for (size_t a = 0; a < n; ++a)
            if (needs[b][a])
                for (size_t c = 0; c < n; ++c)
                    if (c != a && c != b && needs[b][c] && needs[c][a]) direct[b][a] = false;

    // Makes a quoted DOT string. A line break becomes a backslash and n, which Graphviz draws as a
    // new line, and quotes and backslashes are escaped so that a name cannot end the string early.
    auto quote = [](const std::string& s) {
        std::string q = "\"";
        for (char ch : s) {
            if (ch == '\n') {
                q += "\\n";
                continue;
            }
            if (ch == '"' || ch == '\\') q += '\\';
            q += ch;
        }
        return q + "\"";
    };
    // The cluster an object is drawn in: "Rooms/Hall/Chest" has slashes at 5 and 10, so four
    // characters from 6 give "Hall". Outside Rooms it is the first part of the path, and a path
    // without a slash is used whole.
    auto roomOf = [](const std::string& path) {
        const auto first = path.find('/');
        if (path.rfind("Rooms/", 0) == 0) {
            const auto second = path.find('/', first + 1);
            return path.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        }
        return path.substr(0, first);
    };
    std::map<std::string, std::vector<int>> rooms;
    for (size_t g = 0; g < n; ++g) {
        // A step in a room places the node there (an item picked up in the hall is the hall's).
        int shown = groups[g].front();
        for (int i : groups[g])
            if (objectOfKey(steps[i].key).rfind("Rooms/", 0) == 0) {
                shown = i;
                break;
            }
        rooms[roomOf(objectOfKey(steps[shown].key))].push_back(int(g));
    }
    std::ostringstream out;
    out << "digraph puzzle {\n  rankdir=LR;\n  node [shape=box, style=rounded, fontname=\"DejaVu Sans\"];\n";
    int cluster = 0;
    for (const auto& [room, ids] : rooms) {
        // Graphviz draws a box around a subgraph whose name starts with "cluster". The name is a
        // number, and the room's own name goes into the quoted label, where any character may
        // stand.
        out << "  subgraph cluster_" << cluster++ << " {\n    label=" << quote(room) << ";\n";
        for (int g : ids) {
            std::string label, tooltip;
            for (int i : groups[g]) {
                const std::string path = objectOfKey(steps[i].key);
                // The box shows the last part of the path and the tooltip all of it. When there is
                // no slash, npos + 1 wraps round to 0 and the whole path is kept.
                label += (label.empty() ? "" : "\n") + path.substr(path.rfind('/') + 1) +
                         (steps[i].value == "1" ? " on" : " off");
                tooltip += (tooltip.empty() ? "" : ", ") + path;
            }
            out << "    s" << g << " [label=" << quote(label) << ", tooltip=" << quote(tooltip) << "];\n";
        }
        out << "  }\n";
    }
    int coin = 0;
    for (const auto& [name, made] : coinSteps) {
        out << "  c" << coin << " [label=" << quote(name) << ", shape=ellipse, style=filled, fillcolor=gold];\n";
        for (int g : made) out << "  s" << g << " -> c" << coin << " [style=dashed];\n";
        ++coin;
    }
    // The indices turn round here: b needs a, so the arrow runs from a to b, in the order of play.
    for (size_t b = 0; b < n; ++b)
        for (size_t a = 0; a < n; ++a)
            if (direct[b][a]) out << "  s" << a << " -> s" << b << ";\n";
    out << "}\n";
    return out.str();
}

// Writes a route as a playtest script that waits as long as the search did after each action and
// checks what changed. The route has to run from a new game, each edge starting where the one
// before ended. The title must be a single line, since one "# " is put before it; writeRoutes
// replaces line breaks for that reason.
std::string routePlaytest(const ProveResult& r, const std::vector<int>& route, const std::filesystem::path& contentDir,
                          const std::string& goalPath, const std::string& title) {
    std::ostringstream out;
    if (title.empty()) out << "# The shortest route from a new game to the ending, as vostrel prove found it.\n";
    else out << "# " << title << "\n";
    out << "# content: " << contentDir.generic_string() << "\n";
    // What can be tapped depends on the screen: a route found on another plays there.
    if (r.screen.width != Screen{}.width || r.screen.height != Screen{}.height)
        out << "# screen: " << r.screen.width << "x" << r.screen.height << "\n";
    out << "start Game\n";
    // As long as a new game took to come to rest: an intro may hold the taps back.
    out << "frames " << r.startFrames << "\n";
    for (int e : route) {
        const ProveEdge& edge = r.edges[e];
        for (const auto& line : edge.action.playLines()) out << line << "\n";
        // The frames of the edge cover the tap that lets the item go, so the wait is split around
        // it: with 90 frames and letGoAt 60, the script waits 60, taps, then waits 30.
        if (!edge.action.letGo.empty()) {
            // The item still held is tapped again, once the action has come to rest.
            out << "frames " << edge.letGoAt << "\n";
            out << "tap " << playtestWord(edge.action.letGo) << "\n";
            out << "frames " << edge.frames - edge.letGoAt << "\n";
        } else {
            out << "frames " << edge.frames << "\n";
        }
        // The flags this action changed, so a replay that goes astray says where.
        // Only objects a new game already has: a found coin's copy leaves its
        // flag in the store, but is gone by the time a replay looks for it.
        int shown = 0;
        const auto& a = r.states[edge.from].values;
        // State 0 is the new game, so its keys tell which objects exist from the start.
        const auto& fresh = r.states[0].values;
        for (const auto& [key, value] : r.states[edge.to].values) {
            const std::string path = objectOfKey(key);
            // The highlight travels with the state it was first seen in.
            if (path.empty() || shown >= 3 || !fresh.count(key) || key == r.identity.highlightKey) continue;
            auto old = a.find(key);
            // A value the action left alone says nothing about it. A key missing from the state
            // before counts as changed.
            if (old != a.end() && old->second == value) continue;
            // Values that are not ints cannot be put as active or not. They are passed over
            // without using up one of the three checks an action gets.
            const int* flag = std::get_if<int>(&value);
            if (!flag) continue;
            out << "expect active " << playtestWord(path) << (*flag == 1 ? " true" : " false") << "\n";
            ++shown;
        }
    }
    // Left out for a route that does not lead to the ending: writeRoutes passes an empty path for
    // soft-locks.
    if (!goalPath.empty()) out << "expect effective " << playtestWord(goalPath) << " true\n";
    return out.str();
}

}  // namespace vostrel
