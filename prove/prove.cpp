/*
 * Explores the states a new game can reach by playing actions in fresh game sessions, and turns
 * the resulting graph into a verdict, files and an exit code. runProve reads the content, calls
 * prove and writes what was asked for; prove runs proveOnce once, or twice to compare the reduced
 * search with the full one. Search fills the caller's result, in which states and edges refer to
 * each other by index, so neither list may be reordered or thinned. In the full search sessions
 * run in parallel, but the graph grows only between those runs, on the calling thread and in a
 * fixed order.
 */
#include "prove/prove.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "prove/prove_search.h"


namespace vostrel {

namespace prove_search {

// Runs fn(0) .. fn(count - 1) on `jobs` threads. Each call writes only its
// own slot of the caller's results, so the outcome is the same for any
// number of jobs.
void parallelFor(size_t count, unsigned jobs, const std::function<void(size_t)>& fn,
                 const std::function<void(size_t)>& tick) {
    // One job or one item runs in order on the calling thread. The tick comes after each 256
    // calls: 600 items report 256 and 512, and the last 88 go unreported.
    if (jobs <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) {
            fn(i);
            if (tick && i % 256 == 255) tick(i + 1);
        }
        return;
    }
    // next hands out indices and done counts finished calls. They differ while calls are running,
    // so progress must be read from done.
    std::atomic<size_t> next{0}, done{0};
    std::vector<std::thread> workers;
    const unsigned n = unsigned(std::min<size_t>(jobs, count));
    auto work = [&] {
        // The atomic increment gives each index to one thread only. Every thread takes one index
        // past the end before it stops, so next finishes above count.
        for (size_t i = next++; i < count; i = next++) {
            fn(i);
            ++done;
        }
    };
    for (unsigned w = 0; w < n; ++w) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // The system lets this process start no more threads: the jobs
            // asked for are more than it allows. The ones started do the work.
            break;
        }
    }
    // Not even one thread could be started, so the caller does all the work itself, without ticks.
    if (workers.empty()) {
        work();
        return;
    }
    // The calling thread only reports how far the others are, a few times a second.
    auto last = std::chrono::steady_clock::now();
    // Without a tick this loop is skipped and the caller goes straight to the joins. The short
    // sleep lets the end be noticed soon, while the 250 ms check keeps the reports rare.
    while (tick && done < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (std::chrono::steady_clock::now() - last < std::chrono::milliseconds(250)) continue;
        last = std::chrono::steady_clock::now();
        tick(done);
    }
    // The joins also make the workers' writes visible to the caller, which reads the result slots
    // next.
    for (auto& t : workers) t.join();
}

// runTransition starts from such a copy, so the coins that coinsIn finds afterwards come from the
// action played and not from the way to the state.
StoreValues withoutCoins(const StoreValues& values) {
    StoreValues out;
    for (const auto& [k, v] : values)
        if (!isCoinKey(k)) out.emplace(k, v);
    return out;
}

// An int of 0 counts as no coin, while a coin key holding another type counts as one.
std::vector<std::string> coinsIn(const StoreValues& values) {
    std::vector<std::string> out;
    for (const auto& [k, v] : values) {
        const int* i = std::get_if<int>(&v);
        if (isCoinKey(k) && (!i || *i != 0)) out.push_back(k);
    }
    return out;
}

// A missing key and a value that is not an int both read as 0, so a caller cannot tell them from a
// stored 0.
int intValue(const StoreValues& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : 0;
}

// The keys in which two stores differ, as "KEY: A -> B".
std::vector<std::string> differences(const StoreValues& a, const StoreValues& b, const IdentityRule& rule) {
    std::vector<std::string> out;
    // The set takes the keys of both stores, so a key found in only one is still compared, and the
    // lines come out in key order.
    std::set<std::string> keys;
    for (const auto& kv : a) keys.insert(kv.first);
    for (const auto& kv : b) keys.insert(kv.first);
    for (const auto& key : keys) {
        // The rule is asked with each store, and a key is passed over only when it counts in
        // neither.
        if (!rule.counts(key, a) && !rule.counts(key, b)) continue;
        auto ia = a.find(key), ib = b.find(key);
        const std::string va = ia == a.end() ? "(none)" : describeStoreValue(ia->second);
        const std::string vb = ib == b.end() ? "(none)" : describeStoreValue(ib->second);
        if (va != vb) out.push_back(key + ": " + va + " -> " + vb);
    }
    return out;
}

// Restores a state from its store and lets it settle; p.values is what it settles to, which
// noteRestored holds against the state. The store goes in whole, coins included, unlike in
// runTransition. Actions and census are read only at rest, since the session must stand still for
// them to describe the state.
Probe probeState(const ProveGame& game, const StoreValues& values, bool wantActions) {
    Probe p;
    Session s(game, values);
    p.rest = s.settle(p.values);
    if (p.rest == Session::Rest::AtRest && wantActions) {
        p.actions = s.actions();
        p.census = s.census();
    }
    p.reports = s.takeReports();
    return p;
}

// Plays one action from a stored state in a session of its own, so transitions do not affect each
// other. When the state does not settle first, done is left unset and only the reports come back;
// keepOutcome then makes no edge.
Outcome runTransition(const ProveGame& game, const StoreValues& from, const Action& action) {
    Outcome o;
    Session s(game, withoutCoins(from));
    StoreValues rested;
    if (s.settle(rested) != Session::Rest::AtRest) {
        o.reports = s.takeReports();
        return o;
    }
    // Frames are counted from here, so the time the restored state took to settle is not charged
    // to the action.
    const int start = s.framesRun();
    std::string why;
    o.done = s.perform(action, why);
    if (o.done) {
        o.rest = s.inGame() ? s.settle(o.values) : Session::Rest::LeftGame;
        // The selection is never saved, so a state holds no item: one still
        // held is let go as part of the action, as a player taps it again.
        if (o.rest == Session::Rest::AtRest) {
            o.letGo = s.heldItem();
            if (!o.letGo.empty()) {
                // Counted from the action's start: if the action and its settling take 40 frames,
                // letGoAt is 40, and o.frames below also covers the second settling.
                o.letGoAt = s.framesRun() - start;
                if (s.letGo(o.letGo, why)) o.rest = s.inGame() ? s.settle(o.values) : Session::Rest::LeftGame;
                else o.letGo.clear();  // it was tapped and still not let go: the state keeps it
            }
        }
        o.frames = s.framesRun() - start;
        // Asked again because letting the item go may have left the game or kept it from resting;
        // goal and stages are read only from a settled game.
        if (o.rest == Session::Rest::AtRest) {
            o.goal = s.atGoal();
            o.stages = s.stages();
        }
    }
    o.reports = s.takeReports();
    return o;
}

// Appends a state and returns its index. A caller that already has the identity passes it to spare
// working it out; an empty one is computed here, which must happen before values is moved away.
int Search::addState(StoreValues values, int depth, int parentEdge, bool goal, std::vector<bool> stages,
                     std::string identity) {
    ProveState s;
    if (identity.empty()) identity = stateIdentity(values, game_.facts.identity);
    // byIdentity_ keys are views into this string. Held by pointer, its characters stay in place
    // when the states vector grows and moves its elements; a plain string member could leave the
    // views dangling.
    s.identity = std::make_shared<const std::string>(std::move(identity));
    s.values = std::move(values);
    s.depth = depth;
    s.parentEdge = parentEdge;
    s.goal = goal;
    s.stages = std::move(stages);
    const int id = int(r_.states.size());
    byIdentity_.emplace(std::string_view(*s.identity), id);
    r_.states.push_back(std::move(s));
    r_.depth = std::max(r_.depth, depth);
    return id;
}

// Keeps each message once and at most 50 in all; later new ones are remembered in heard_ but not
// listed.
void Search::hear(const std::vector<std::string>& reports) {
    for (const auto& m : reports)
        if (heard_.insert(m).second && r_.gameReports.size() < 50) r_.gameReports.push_back(m);
}

void Search::progress(size_t frontier, bool last, size_t done, size_t total) {
    if (!options_.progress) return;
    const bool tty = isatty(2);
    // Within a level only a terminal gets the count of transitions, on the same line.
    if (total && !tty) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? double(r_.states.size()) / seconds : 0;
    char within[64] = "";
    if (total) std::snprintf(within, sizeof within, ", transitions %zu/%zu", done, total);
    // On a terminal the line is cleared and rewritten, and only the last call ends it with a
    // newline. Elsewhere each call prints a line of its own.
    std::fprintf(stderr, "%sprove: %zu states, frontier %zu%s, %.0f states/s%s", tty ? "\r\033[K" : "",
                 r_.states.size(), frontier, within, rate, tty && !last ? "" : "\n");
    std::fflush(stderr);
}

// The interruptions take far longer than the search: on a terminal a line
// rewritten as they go, elsewhere a line at every tenth of them.
void Search::interruptProgress(size_t done, size_t total) {
    if (!options_.progress || total == 0) return;
    const bool tty = isatty(2);
    // With 200 frames, 37 done gives tenth 1 and 40 gives 2, so a log gets its next line at 40.
    // The call with done equal to total prints in any case.
    const size_t tenth = done * 10 / total;
    if (!tty && done < total && tenth == interruptTenth_) return;
    interruptTenth_ = tenth;
    std::fprintf(stderr, "%sprove: interrupting %zu of %zu frames%s", tty ? "\r\033[K" : "", done, total,
                 tty && done < total ? "" : "\n");
    std::fflush(stderr);
}

// Follows parent edges back to the start, whose parentEdge is -1, then reverses them into playing
// order. The result holds edge indices and is empty for the start itself. A state's parent edge is
// the one that first found it, so the route is as long as the state's depth.
std::vector<int> Search::routeTo(int state) const {
    std::vector<int> route;
    for (int s = state; s >= 0 && r_.states[s].parentEdge >= 0; s = r_.edges[r_.states[s].parentEdge].from)
        route.push_back(r_.states[s].parentEdge);
    std::reverse(route.begin(), route.end());
    return route;
}

// Makes state 0, from which the searches set out. On false the cause is in setupErrors and there
// is no state to search from.
bool Search::startState() {
    // A new game: the consent given, nothing else in the store.
    StoreValues seed{{"GDPR_Terms", 1}};
    Session s(game_, seed);
    if (!s.inGame()) {
        hear(s.takeReports());
        r_.setupErrors.push_back("the game scene \"" + game_.facts.scene + "\" does not start (see the reports)");
        return false;
    }
    // A missing goal object does not return at once, so that a game that also fails to rest has
    // both errors listed; the check after settling stops the run.
    if (!game_.facts.goalPath.empty() && !s.engine().scene()->findByPath(game_.facts.goalPath))
        r_.setupErrors.push_back("no object " + game_.facts.goalPath + " in the game scene to reach");
    StoreValues values;
    const Session::Rest rest = s.settle(values);
    hear(s.takeReports());
    if (rest != Session::Rest::AtRest) {
        r_.setupErrors.push_back("a new game does not come to rest within " + std::to_string(int(kRestLimit)) + " s");
        return false;
    }
    if (!r_.setupErrors.empty()) return false;
    // The scene was built in the session's first frame, as a playtest's start builds it.
    r_.startFrames = s.framesRun() - 1;
    addState(std::move(values), 0, -1, s.atGoal(), s.stages());
    return true;
}

// Compares a state with what its store gives when restored. A store that does not settle is a rest
// fault; one that settles under another identity is a fidelity fault, with the differing keys
// listed. The state counts as expanded in either case.
void Search::noteRestored(int from, const Probe& probe) {
    hear(probe.reports);
    noteProbe(from, probe);
    r_.states[from].expanded = true;
    if (probe.rest != Session::Rest::AtRest) {
        ProveFinding f;
        f.what = "a state restored from its store does not come to rest";
        f.route = routeTo(from);
        r_.restFaults.push_back(std::move(f));
    } else if (probe.identity != *r_.states[from].identity) {
        ProveFinding f;
        f.what = "a state restored from its store comes to rest as another";
        f.route = routeTo(from);
        f.lines = differences(r_.states[from].values, probe.values, game_.facts.identity);
        r_.fidelityFaults.push_back(std::move(f));
    }
}

// Turns one outcome into an edge and, for an identity not met before, a new state for the next
// level. It changes the graph, so it must be called from one thread, and the order of the calls
// decides the numbering and which route finds a state first. seenResults belongs to one source
// state.
void Search::keepOutcome(int from, const Action& action, Outcome& o, std::set<std::string>& seenResults,
                         std::vector<int>& next) {
    hear(o.reports);
    if (!o.done || o.rest == Session::Rest::LeftGame) return;
    if (o.rest == Session::Rest::NoRest) {
        ProveFinding f;
        f.what = "does not come to rest within " + std::to_string(int(kRestLimit)) + " s after " + action.label();
        f.route = routeTo(from);
        f.lines.push_back("then: " + action.label());
        r_.restFaults.push_back(std::move(f));
        ProveEdge e;
        e.from = from;
        // No state is reached, so the edge points nowhere. It is kept because the fault's route
        // must end with the action that failed, and restingTransitions leaves it out.
        e.to = -1;
        e.action = action;
        e.action.letGo = o.letGo;
        e.letGoAt = o.letGoAt;
        e.frames = o.frames;
        r_.edges.push_back(std::move(e));
        // The edge gets its index only once it is pushed, so the route, which until now led to the
        // source state, is completed here.
        r_.restFaults.back().route.push_back(int(r_.edges.size()) - 1);
        return;
    }
    // playOutcome has emptied the identity and values of such an outcome, so it must not reach the
    // lookup below.
    if (!o.changed) return;
    const std::string& identity = o.identity;
    // Coins are part of the key: two actions reaching identity A, one of them with coin K, give
    // "A" and "A|K" and both keep an edge. Two with equal keys keep only the first.
    std::string mergeKey = identity;
    for (const auto& c : o.coins) mergeKey += "|" + c;
    if (!seenResults.insert(mergeKey).second) return;
    int to = -1;
    auto known = byIdentity_.find(identity);
    if (known != byIdentity_.end()) {
        to = known->second;
    } else if (options_.maxStates && r_.states.size() >= options_.maxStates) {
        // Only new states are refused at the limit; edges to known ones are still added. A
        // maxStates of 0 means no limit. The cleared flag keeps passed() from holding.
        r_.complete = false;
        return;
    }
    ProveEdge e;
    e.from = from;
    e.action = action;
    e.action.letGo = o.letGo;
    e.letGoAt = o.letGoAt;
    e.coins = o.coins;
    e.frames = o.frames;
    // The edge goes in before its target, because the new state stores this edge's index as its
    // parent. The target is filled in at the end.
    r_.edges.push_back(std::move(e));
    const int edge = int(r_.edges.size()) - 1;
    if (to < 0) {
        // The values stay with the outcome: the reduced search compares them later.
        to = addState(o.values, r_.states[from].depth + 1, edge, o.goal, o.stages, identity);
        next.push_back(to);
    }
    r_.edges[edge].to = to;
}

// Breadth first, one level at a time: probe the frontier, play each action found, then add the
// results. Both parallel parts only read r_.states, which is what lets the threads share it; it
// grows in the serial loop after them.
void Search::searchFull(unsigned jobs) {
    std::vector<int> frontier{0};
    while (!frontier.empty()) {
        progress(frontier.size(), false);
        std::vector<Probe> probes(frontier.size());
        parallelFor(frontier.size(), jobs, [&](size_t i) {
            const ProveState& s = r_.states[frontier[i]];
            // No actions are asked of a goal state, so the search does not go on beyond it, though
            // it is still checked for settling to itself.
            probes[i] = probeState(game_, s.values, !s.goal);
            if (probes[i].rest == Session::Rest::AtRest)
                probes[i].identity = stateIdentity(probes[i].values, game_.facts.identity);
        });
        // The actions of all the probes form one flat list, so a state with many actions does not
        // hold up threads that have finished with the others.
        struct Task {
            size_t probe;
            size_t action;
        };
        std::vector<Task> tasks;
        for (size_t i = 0; i < probes.size(); ++i) {
            // Of two actions, the simpler comes first and stays when both lead to the same place.
            std::stable_sort(probes[i].actions.begin(), probes[i].actions.end(),
                             [](const Action& a, const Action& b) { return a.cost() < b.cost(); });
            for (size_t j = 0; j < probes[i].actions.size(); ++j) tasks.push_back(Task{i, j});
        }
        std::vector<Outcome> outcomes(tasks.size());
        parallelFor(
            tasks.size(), jobs,
            [&](size_t t) {
                const ProveState& from = r_.states[frontier[tasks[t].probe]];
                outcomes[t] = playFrom(from, probes[tasks[t].probe].actions[tasks[t].action]);
            },
            [&](size_t done) { progress(frontier.size(), false, done, tasks.size()); });
        r_.transitionsPlayed += tasks.size();

        std::vector<int> next;
        // t follows the order in which tasks was filled. With 3, 0 and 2 actions, the first state
        // owns outcomes 0 to 2 and the third 3 and 4; a loop that skipped a state here would pair
        // outcomes with the wrong actions.
        size_t t = 0;
        for (size_t i = 0; i < probes.size(); ++i) {
            const int from = frontier[i];
            noteRestored(from, probes[i]);
            std::set<std::string> seenResults;
            for (size_t j = 0; j < probes[i].actions.size(); ++j, ++t)
                keepOutcome(from, probes[i].actions[j], outcomes[t], seenResults, next);
        }
        frontier = std::move(next);
    }
}

Outcome Search::playFrom(const ProveState& from, const Action& action) const {
    return playOutcome(game_, from.values, *from.identity, action);
}

// Adds to a played transition what the graph needs: its identity and its coins. An outcome that
// did not come to rest goes back without them.
Outcome playOutcome(const ProveGame& game, const StoreValues& values, const std::string& identity,
                    const Action& action) {
    Outcome o = runTransition(game, values, action);
    if (o.rest != Session::Rest::AtRest) return o;
    // Most actions change nothing; what they leave is not kept.
    o.identity = stateIdentity(o.values, game.facts.identity);
    o.coins = coinsIn(o.values);
    // The same identity with a coin gained still counts as a change, and can become an edge from a
    // state to itself.
    if (o.identity == identity && o.coins.empty()) {
        o.changed = false;
        o.values.clear();
        o.identity.clear();
    }
    return o;
}

void Search::run() {
    // A job count of 0 means one per hardware thread; the system may report 0 for those, hence the
    // least of 1.
    const unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    if (!startState()) return;
    if (options_.full) searchFull(jobs);
    else searchReduced(jobs);
    // Ends the progress line on a terminal, so that later output starts on a line of its own.
    progress(0, true);
    analyse();
    modelChecks();
    if (options_.interrupts) {
        interrupts();
        interruptTaps();
    }
}

}  // namespace prove_search

namespace {

// A new, empty folder of our own under the system's temporary folder.
std::filesystem::path scratchFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vostrel-prove-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
    // terminator. An empty path tells the caller that it failed.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return std::filesystem::path(buffer.data());
}

}  // namespace

// One finding of any kind is enough to fail, and so is a search cut short by maxStates. Stages
// without hints are listed in the result but do not count here.
bool ProveResult::passed() const {
    return setupErrors.empty() && complete && goalKnown && endingReachable && softLocks.empty() &&
           coinFaults.empty() && fidelityFaults.empty() && restFaults.empty() && stageFaults.empty() &&
           purchaseFaults.empty() && tapFaults.empty() && gestureFaults.empty() && interruptFaults.empty() && verdictDifferences.empty();
}

namespace {

ProveResult proveOnce(const ProveOptions& options, const std::shared_ptr<const Content>& content,
                      const ScriptRegistry& registry) {
    const auto start = std::chrono::steady_clock::now();
    ProveResult result;
    ProveGame game;
    game.content = content;
    game.registry = &registry;
    game.screen = options.screen;
    // The facts are read first, so that a fault in them or a missing goal returns before a scratch
    // folder is made.
    game.facts = readGameFacts(*game.content, options.goal);
    result.identity = game.facts.identity;
    for (const auto& stage : game.facts.stages)
        if (!stage.hasHintText) result.stagesWithoutHints.push_back(stage.name);
    result.screen = options.screen;
    result.setupErrors = game.facts.errors;
    result.goalKnown = !game.facts.goalPath.empty();
    result.goalDescription = result.goalKnown ? game.facts.goalPath + " effectively active" : "";
    if (!result.goalKnown)
        result.setupErrors.push_back("the game scene has no object with End; give the goal with --goal PATH");
    if (!result.setupErrors.empty()) return result;
    game.dataDir = scratchFolder();
    if (game.dataDir.empty()) {
        result.setupErrors.push_back("cannot make a scratch folder for the game's files");
        return result;
    }
    prove_search::Search search(options, game, result);
    search.run();
    std::error_code ec;
    // With the error code a folder that cannot be removed throws nothing, and the verdict stands.
    std::filesystem::remove_all(game.dataDir, ec);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

size_t restingTransitions(const ProveResult& r) {
    size_t n = 0;
    // A transition that never came to rest has to = -1 and is not counted.
    for (const auto& e : r.edges) n += e.to >= 0;
    return n;
}

}  // namespace

// With compare set, the reduced search gives the result and the full one only adds its counts and
// the differences between the verdicts. Setup errors in the first run end it there, as the second
// would start from the same content and goal.
ProveResult prove(const ProveOptions& options, std::shared_ptr<const Content> content,
                  const ScriptRegistry& registry) {
    if (!options.compare) return proveOnce(options, content, registry);
    ProveOptions reduced = options, full = options;
    reduced.full = false;
    reduced.compare = false;
    full.full = true;
    full.compare = false;
    // The interruptions are asked of the reduced graph only.
    full.interrupts = false;
    ProveResult result = proveOnce(reduced, content, registry);
    if (!result.setupErrors.empty()) return result;
    const ProveResult unreduced = proveOnce(full, content, registry);
    result.fullCounts.ran = true;
    result.fullCounts.states = unreduced.states.size();
    result.fullCounts.transitions = restingTransitions(unreduced);
    result.fullCounts.seconds = unreduced.seconds;
    result.fullCounts.played = unreduced.transitionsPlayed;
    result.fullCounts.routeActions = unreduced.endingReachable ? unreduced.goalRoute.size() : 0;
    result.verdictDifferences = verdictDifferences(result, unreduced);
    return result;
}

namespace {

bool writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because text still in the buffer is written only now and a full
    // disk may show no earlier.
    out.close();
    if (!out) {
        std::cerr << file.string() << ": cannot write\n";
        return false;
    }
    return true;
}

// Renders DOT to SVG with graphviz's dot when it is installed. The file
// names go to dot as arguments of its own, never through a shell.
void renderSvg(const std::filesystem::path& dotFile) {
    std::filesystem::path svg = dotFile;
    svg.replace_extension(".svg");
    // Option and file name form one argument: a graph file out.dot gives "-oout.svg".
    const std::string in = dotFile.string(), out = "-o" + svg.string();
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        execlp("dot", "dot", "-Tsvg", in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        // Reached only when dot could not be started. _exit skips the flushing of output buffers
        // copied from the parent, which would otherwise print their text twice.
        _exit(127);
    }
    int status = 0;
    // A signal can break off the wait, and it is then taken up again; otherwise the status would
    // be read before the child had ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Without dot, or when it fails, nothing is printed, and the DOT file stays as the result.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) std::cout << "graph: " << svg.string() << "\n";
}

}  // namespace

// Returns 0 when the proof passed and the files asked for were written, 1 when either failed, and
// 2 when the content has faults or the search could not be set up.
int runProve(const ProveOptions& options, const ScriptRegistry& registry) {
    std::vector<std::string> faults;
    auto content = Content::read(options.contentDir, faults);
    if (!faults.empty()) {
        for (const auto& f : faults) std::cerr << f << "\n";
        std::cerr << options.contentDir.string() << ": the content has faults; run vostrel check\n";
        return 2;
    }
    ProveResult result = prove(options, content, registry);
    std::cout << summaryText(result);
    bool wrote = true;
    // The call stands left of &&, so a file is still written after an earlier one failed. The
    // report is written even with setup errors.
    if (!options.report.empty()) wrote = writeFile(options.report, reportJson(result)) && wrote;
    if (!options.graph.empty()) {
        if (writeFile(options.graph, dependencyDot(result))) renderSvg(options.graph);
        else wrote = false;
    }
    // Without a route to the goal there is nothing to play back, so no file is written and this
    // does not count as a failed write.
    if (!options.route.empty() && !result.goalRoute.empty())
        wrote = writeFile(options.route, routePlaytest(result, result.goalRoute, options.contentDir,
                                                      readGameFacts(*content, options.goal).goalPath)) &&
                wrote;
    if (!options.routes.empty() && result.setupErrors.empty()) {
        std::string error;
        const auto files = writeRoutes(result, options.routes, options.contentDir, error);
        if (!error.empty()) {
            std::cerr << error << "\n";
            wrote = false;
        }
        for (const auto& f : files) std::cout << "route: " << f.string() << "\n";
    }
    if (!result.setupErrors.empty()) return 2;
    return result.passed() && wrote ? 0 : 1;
}

}  // namespace vostrel
