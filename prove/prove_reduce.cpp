// The reduced search: steps that can be made in any order are searched in
// one order. From each state only a stubborn set of actions is followed: a
// set closed under "touches the same keys" (or "was seen not to commute")
// that holds no action reaching the ending, finding a coin or changing a hint
// stage, and leads only to new states. Every action is still played from
// every state the search keeps, so what an action changes is learned and two
// actions are checked to commute where one was postponed for the other.
// docs/prove.md ("Order-free steps searched once") says why the verdicts hold.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hints/hints_system.h"
#include "prove/prove_search.h"

namespace vostrel::prove_search {

namespace {

// Why the reduced set fell back to every action, counted per state expanded
// (VOSTREL_PROVE_WHY=1 prints them on stderr after each search).
struct Why {
    bool on = std::getenv("VOSTREL_PROVE_WHY") != nullptr;
    std::map<std::string, size_t> states;   // outcome per state expanded
    std::map<std::string, size_t> seeds;    // why each seed gave no set
    std::map<std::string, size_t> blockers; // the visible action that stopped a seed
    std::map<std::string, size_t> loops;    // the action whose step led back (the proviso)
    size_t paths = 0;
    void print(int run) const {
        if (!on) return;
        auto top = [](const std::map<std::string, size_t>& m, size_t n) {
            std::vector<std::pair<size_t, std::string>> v;
            for (const auto& [k, c] : m) v.push_back({c, k});
            std::sort(v.rbegin(), v.rend());
            if (v.size() > n) v.resize(n);
            return v;
        };
        std::fprintf(stderr, "why (search %d): states\n", run);
        for (const auto& [c, k] : top(states, 50)) std::fprintf(stderr, "  %8zu %s\n", c, k.c_str());
        std::fprintf(stderr, "  seeds\n");
        for (const auto& [c, k] : top(seeds, 50)) std::fprintf(stderr, "  %8zu %s\n", c, k.c_str());
        std::fprintf(stderr, "  blocking visible actions\n");
        for (const auto& [c, k] : top(blockers, 25)) std::fprintf(stderr, "  %8zu %s\n", c, k.c_str());
        std::fprintf(stderr, "  proviso: the step back\n");
        for (const auto& [c, k] : top(loops, 25)) std::fprintf(stderr, "  %8zu %s\n", c, k.c_str());
    }
};
thread_local Why* why = nullptr;

// The camera record and the room the logbook returns to are where the
// player is, not how far the puzzle has gone: the reduction leaves them out
// of every footprint (docs/prove.md, "Order-free steps searched once", on rooms).
const std::string kCameraKey = "SaveSate-Camera";

// The camera's room: where the player is.
std::string roomOf(const StoreValues& values) {
    auto it = values.find("SaveSate-Camera-Room");
    const std::string* name = it == values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return name ? *name : "";
}

bool isLocationKey(const std::string& key) {
    return key.rfind(kCameraKey, 0) == 0 || key == HintsSystem::ReturnToKey;
}

// Where the player is, in full: the camera's room and, where it is part of
// the state (in the logbook), the room the logbook's back button returns
// to. A key a walk changes is bound when this decides its value: the air
// left under water, shown in the logbook opened from under water and not in
// the logbook opened from the cove, is bound so, though not by the room alone.
std::string placeOf(const StoreValues& values, const IdentityRule& rule) {
    std::string place = roomOf(values);
    auto it = values.find(HintsSystem::ReturnToKey);
    if (it != values.end() && rule.counts(it->first, values)) place += "\x1f" + describeStoreValue(it->second);
    return place;
}

// The keys an object and its parents are saved under ("Rooms/Hall/Box[1]"
// is saved as "SaveState:Rooms:Hall:Box", as its first sibling of that name is).
void addPathKeys(std::set<std::string>& out, const std::string& path) {
    std::string key = "SaveState:";
    bool first = true;
    size_t i = 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(i, slash - i);
        if (!segment.empty() && segment.back() == ']') {
            const size_t open = segment.rfind('[');
            if (open != std::string::npos) segment.erase(open);
        }
        key += (first ? "" : ":") + segment;
        first = false;
        out.insert(key);
        i = slash + 1;
    }
}

std::set<std::string> readsOf(const Action& a, const GameFacts& facts) {
    std::set<std::string> out;
    switch (a.kind) {
        case Action::Kind::Tap: addPathKeys(out, a.target); break;
        case Action::Kind::Use:
            addPathKeys(out, a.target);
            addPathKeys(out, a.item);
            if (!facts.identity.highlightKey.empty()) out.insert(facts.identity.highlightKey);
            if (!facts.identity.barKey.empty()) out.insert(facts.identity.barKey);
            break;
        case Action::Kind::Drag:
            for (const Snippet& s : facts.snippets)
                if (s.name == a.target) addPathKeys(out, s.when);
            break;
        case Action::Kind::Key:
        case Action::Kind::Wait: break;
    }
    return out;
}

// What an action did from a state, in one text that does not name the state:
// the keys it changed and their new values, the coins it found, the item let
// go, the ending and the hint stages. Empty when it could not be taken or
// changed nothing.
struct Effect {
    std::string text;
    std::set<std::string> keys;
    bool enabled = false;
    bool visible = false;
    bool moved = false;  // the camera or the logbook's return room changed
};

Effect effectOf(const StoreValues& from, bool fromGoal, const std::vector<bool>& fromStages, const Outcome& o,
                const IdentityRule& rule) {
    Effect e;
    if (!o.done || o.rest == Session::Rest::LeftGame) return e;
    e.enabled = true;
    if (o.rest == Session::Rest::NoRest) {
        e.visible = true;
        e.text = "(no rest)";
        return e;
    }
    if (!o.changed) {
        e.enabled = false;
        return e;
    }
    std::set<std::string> keys;
    for (const auto& kv : from) keys.insert(kv.first);
    for (const auto& kv : o.values) keys.insert(kv.first);
    for (const auto& key : keys) {
        if (!rule.counts(key, from) && !rule.counts(key, o.values)) continue;
        auto ia = from.find(key), ib = o.values.find(key);
        const std::string va = ia == from.end() ? "(none)" : describeStoreValue(ia->second);
        const std::string vb = ib == o.values.end() ? "(none)" : describeStoreValue(ib->second);
        if (va == vb) continue;
        e.text += key + "=" + vb + "\n";
        if (isLocationKey(key)) e.moved = true;
        else e.keys.insert(key);
    }
    for (const auto& c : o.coins) {
        e.text += "found " + c + "\n";
        e.keys.insert(c);
        e.visible = true;
    }
    if (!o.letGo.empty()) e.text += "let go " + o.letGo + "\n";
    if (o.goal != fromGoal) e.visible = true, e.text += "ending\n";
    if (o.stages != fromStages) e.visible = true, e.text += "stages\n";
    return e;
}

// A stubborn set grown from one action: with an action that can be taken
// here, every action that touches a key it changes, changes a key it
// touches, or was seen not to commute with it; with one that cannot, every
// action that changes a key it touches (those that could let it be taken, or
// change what it would do). And so on from those.
class Dependence {
public:
    // The walks (moves that change only where the player is) are left out:
    // they are followed from every state.
    explicit Dependence(const Footprints& f) : f_(f), rooms_(!f.moves.empty()) {
        for (const auto& [label, keys] : f.writes)
            if (!f.location(label))
                for (const auto& k : keys)
                    if (!f.bound(k)) writers_[k].insert(label), touchers_[k].insert(label);
        for (const auto& [label, keys] : f.reads) {
            if (f.location(label)) continue;
            for (const auto& k : keys)
                if (!f.bound(k)) touchers_[k].insert(label);
            if (label == "wait") waits_.insert(label);
        }
        for (const auto& [a, b] : f.clash)
            if (!f.location(a) && !f.location(b)) changes_[a].insert(b), changedBy_[b].insert(a);
    }

    // The state the sets are grown at: a pair seen not to commute counts
    // only where the keys it touches have the values it was seen with.
    // `rooms`: the rooms each action was seen taken in at this puzzle.
    // `held`: the items on the bar here.
    void at(const StoreValues* values, const IdentityRule* rule,
            const std::map<std::string, std::set<std::string>>* rooms, const std::set<std::string>* held) {
        at_ = values, rule_ = rule, roomsHere_ = rooms, held_ = held;
    }
    // The item a use's label names ("use ITEM on TARGET"), or none.
    static std::string usedItem(const std::string& label) {
        if (label.rfind("use ", 0) != 0) return "";
        const size_t on = label.find(" on ", 4);
        return on == std::string::npos ? "" : label.substr(4, on - 4);
    }

    // With `stop`, growing ends (and `stopped` is set) once the set holds an
    // enabled action that is visible, or every enabled action: it is of no use then.
    std::set<std::string> closure(const std::string& seed, const std::set<std::string>& enabled,
                                  const std::string& here, const std::set<std::string>* visible = nullptr,
                                  bool* stopped = nullptr) const {
        std::set<std::string> in{seed};
        std::vector<std::string> work{seed};
        std::map<std::string, std::string> parent;
        std::string cur, via;
        size_t enabledIn = enabled.count(seed);
        bool stop = false;
        auto add = [&](const std::string& l) {
            if (!in.insert(l).second) return;
            work.push_back(l);
            if (why && why->on) {
                parent[l] = cur + " -[" + via + "]";
                // A visible action a walk away ends the set too: the chain that led to it.
                if (visible && !enabled.count(l) && visible->count(l) && elsewhere(l, here) && why->paths++ % 97 == 0 &&
                    why->paths < 2000) {
                    std::string chain = l;
                    for (std::string at = l; parent.count(at) && at != seed;) {
                        const std::string& p = parent[at];
                        chain = p + "-> " + chain;
                        at = p.substr(0, p.find(" -["));
                    }
                    std::fprintf(stderr, "why: path (a walk away) %s\n", chain.c_str());
                }
            }
            // With rooms, a set of every action here still leaves out those a walk away.
            if (visible && enabled.count(l) && (visible->count(l) || (++enabledIn == enabled.size() && !rooms_))) {
                if (why && why->on && !stop) {
                    if (visible->count(l) && why->paths++ % 97 == 0 && why->paths < 2000) {
                        std::string chain = l;
                        for (std::string at = l; parent.count(at) && at != seed;) {
                            const std::string& p = parent[at];
                            chain = p + "-> " + chain;
                            at = p.substr(0, p.find(" -["));
                        }
                        std::fprintf(stderr, "why: path %s\n", chain.c_str());
                    }
                    if (visible->count(l)) why->blockers[l]++, why->seeds["closure reached an enabled visible action"]++;
                    else why->seeds["closure reached every enabled action"]++;
                }
                stop = true;
            }
        };
        auto addAll = [&](const std::map<std::string, std::set<std::string>>& index, const std::set<std::string>* keys) {
            if (!keys) return;
            for (const auto& k : *keys)
                if (auto it = index.find(k); it != index.end())
                    for (const auto& l : it->second) via = k, add(l);
        };
        while (!work.empty()) {
            if (stop) {
                if (stopped) *stopped = true;
                return in;
            }
            const std::string x = work.back();
            work.pop_back();
            cur = x;
            // A wait's outcome is the game's own doing: it may read anything,
            // and anything may change it.
            if (waits_.count(x)) {
                for (const auto& [label, keys] : f_.reads)
                    if (!f_.location(label)) add(label);
                continue;
            }
            for (const auto& w : waits_) add(w);
            const auto* writes = find(f_.writes, x);
            const auto* reads = find(f_.reads, x);
            if (enabled.count(x)) {
                addAll(touchers_, writes);
                addAll(writers_, reads);
                if (auto it = changes_.find(x); it != changes_.end())
                    for (const auto& l : it->second)
                        if (clashes(x, l)) via = "clash", add(l);
            } else if (const std::string item = usedItem(x); !item.empty() && held_ && !held_->count(item)) {
                // A use whose item is not on the bar can be taken only once
                // the item is: only what gives it could let it be taken.
                std::set<std::string> keys;
                addPathKeys(keys, item);
                for (auto it = keys.begin(); it != keys.end();)
                    it = f_.bound(*it) ? keys.erase(it) : std::next(it);
                addAll(writers_, &keys);
            } else {
                addAll(writers_, reads);
                addAll(writers_, writes);
                // In a game with rooms, an action that cannot be taken here
                // but was taken in another room may be a walk away: it
                // counts as both.
                if (rooms_ && elsewhere(x, here)) {
                    addAll(touchers_, writes);
                    if (auto it = changes_.find(x); it != changes_.end())
                        for (const auto& l : it->second)
                            if (clashes(x, l)) via = "clash", add(l);
                }
            }
            if (auto it = changedBy_.find(x); it != changedBy_.end())
                for (const auto& l : it->second)
                    if (clashes(l, x)) via = "clash", add(l);
        }
        return in;
    }

    // Seen taken in a room other than `here`.
    // (At this puzzle: in a state a walk away from this one, which differs
    // from it only in where the player is and in the keys walks change.)
    bool elsewhere(const std::string& label, const std::string& here) const {
        if (!roomsHere_) return false;
        auto it = roomsHere_->find(label);
        if (it == roomsHere_->end()) return false;
        for (const auto& r : it->second)
            if (r != here) return true;
        return false;
    }

private:
    static const std::set<std::string>* find(const std::map<std::string, std::set<std::string>>& m,
                                             const std::string& l) {
        auto it = m.find(l);
        return it == m.end() ? nullptr : &it->second;
    }
    const Footprints& f_;
    bool rooms_;
    std::map<std::string, std::set<std::string>> writers_, touchers_, changes_, changedBy_;
    std::set<std::string> waits_;
    const StoreValues* at_ = nullptr;
    const IdentityRule* rule_ = nullptr;
    const std::map<std::string, std::set<std::string>>* roomsHere_ = nullptr;
    const std::set<std::string>* held_ = nullptr;
    bool clashes(const std::string& a, const std::string& b) const {
        return !at_ || f_.clashesAt(a, b, *at_, *rule_);
    }
};

// The smallest stubborn set of the enabled actions (their indices) that
// leaves some enabled action out and holds no visible one; empty when there
// is none and every action is followed.
std::vector<size_t> chooseStubborn(const std::vector<std::string>& labels, const std::vector<size_t>& allEnabled,
                                   const Footprints& known, const Dependence& dependence, const std::string& here,
                                   std::set<std::string>* chosen = nullptr) {
    std::vector<size_t> enabled;
    for (size_t j : allEnabled)
        if (!known.location(labels[j])) enabled.push_back(j);
    if (why && why->on && enabled.empty()) why->seeds["no enabled step (only walks)"]++;
    std::set<std::string> on;
    for (size_t j : enabled) on.insert(labels[j]);
    std::vector<size_t> best;
    for (size_t seed : enabled) {
        if (known.visible.count(labels[seed])) {
            if (why && why->on) why->seeds["seed visible"]++;
            continue;
        }
        bool useless = false;
        const std::set<std::string> set = dependence.closure(labels[seed], on, here, &known.visible, &useless);
        if (useless) continue;
        std::vector<size_t> part;
        bool visible = false;
        // Some action taken in another room is left out.
        auto leavesOut = [&](const std::set<std::string>& set) {
            for (const auto& [label, rooms] : known.roomsSeen)
                if (!set.count(label) && !known.location(label) && dependence.elsewhere(label, here)) return true;
            return false;
        };
        for (size_t j : enabled)
            if (set.count(labels[j])) {
                part.push_back(j);
                visible = visible || known.visible.count(labels[j]);
            }
        // With rooms the set is followed in every room of this puzzle: it
        // may hold no visible action that is a walk away either.
        if (!known.moves.empty())
            for (const auto& l : set) visible = visible || (known.visible.count(l) && dependence.elsewhere(l, here));
        if (visible || (part.size() == enabled.size() && (known.moves.empty() || !leavesOut(set)))) {
            if (why && why->on) {
                if (visible) {
                    why->seeds["set holds a visible action (here or a walk away)"]++;
                    for (const auto& l : set)
                        if (known.visible.count(l) && (on.count(l) || dependence.elsewhere(l, here))) why->blockers[l]++;
                } else why->seeds["set holds every action and leaves none out elsewhere"]++;
            }
            continue;
        }
        if (best.empty() || part.size() < best.size()) {
            best = std::move(part);
            if (chosen) *chosen = set;
        }
    }
    return best;
}

}  // namespace

bool Footprints::location(const std::string& label) const {
    if (!moves.count(label)) return false;
    auto it = writes.find(label);
    if (it == writes.end()) return true;
    for (const auto& k : it->second)
        if (!bound(k)) return false;
    return true;
}

void Footprints::noteRoom(const std::string& room, const StoreValues& values, const IdentityRule& rule) {
    for (auto& [key, byRoom] : valueByRoom) {
        if (unbound.count(key)) continue;
        auto it = values.find(key);
        const std::string v = it == values.end() || !rule.counts(key, values) ? "(none)" : describeStoreValue(it->second);
        auto [at, fresh] = byRoom.try_emplace(room, v);
        if (!fresh && at->second != v) unbound.insert(key);
    }
}

namespace {
// The values in `values` of the keys a and b touch or change, as known.
Footprints::Context contextOf(const Footprints& f, const std::string& a, const std::string& b,
                              const StoreValues& values, const IdentityRule& rule) {
    Footprints::Context ctx;
    for (const auto* m : {&f.reads, &f.writes})
        for (const auto& l : {a, b})
            if (auto it = m->find(l); it != m->end())
                for (const auto& k : it->second) {
                    if (isLocationKey(k) || ctx.count(k)) continue;
                    auto v = values.find(k);
                    ctx[k] = v == values.end() || !rule.counts(k, values) ? "(none)" : describeStoreValue(v->second);
                }
    return ctx;
}
}  // namespace

void Footprints::learnClash(const std::string& a, const std::string& b, const StoreValues& at,
                            const IdentityRule& rule) {
    if (a == b) return;
    clash.insert({a, b});
    clashAt[{a, b}].insert(contextOf(*this, a, b, at, rule));
}

bool Footprints::clashesAt(const std::string& a, const std::string& b, const StoreValues& values,
                           const IdentityRule& rule) const {
    auto it = clashAt.find({a, b});
    if (it == clashAt.end()) return false;
    for (const Context& ctx : it->second) {
        bool same = true;
        for (const auto& [k, v] : ctx) {
            auto x = values.find(k);
            const std::string here = x == values.end() || !rule.counts(k, values) ? "(none)" : describeStoreValue(x->second);
            if (here != v) {
                same = false;
                break;
            }
        }
        if (same) return true;
    }
    return false;
}

std::string footprintLabel(const Action& action) {
    Action plain = action;
    plain.letGo.clear();
    return plain.label();
}

bool Footprints::dependent(const std::string& a, const std::string& b) const {
    if (a == b) return true;
    if (location(a) || location(b)) return false;
    if (clash.count({a, b}) || clash.count({b, a})) return true;
    auto meets = [&](const std::set<std::string>* x, const std::set<std::string>* y) {
        if (!x || !y) return false;
        for (const auto& k : *x)
            if (y->count(k) && !bound(k)) return true;
        return false;
    };
    auto get = [](const std::map<std::string, std::set<std::string>>& m, const std::string& l) {
        auto it = m.find(l);
        return it == m.end() ? nullptr : &it->second;
    };
    const auto *wa = get(writes, a), *wb = get(writes, b), *ra = get(reads, a), *rb = get(reads, b);
    return meets(wa, wb) || meets(wa, rb) || meets(wb, ra);
}

std::string Search::cacheKey(const ProveState& state, const Action& action) {
    // The state by a number of its own that lasts from one search to the
    // next: its identity text is held once, by the first state that had it.
    auto [it, fresh] = identityNumbers_.try_emplace(std::string_view(*state.identity), int(identityNumbers_.size()));
    if (fresh) heldIdentities_.push_back(state.identity);
    return std::to_string(it->second) + '\x1f' + action.label();
}

bool Search::reducedRun(unsigned jobs, Footprints& known) {
    const IdentityRule& rule = game_.facts.identity;
    // What each action did from each expanded state, by label, for the check
    // at the states it leads to.
    std::unordered_map<int, std::map<std::string, std::string>> effectsAt;
    // The kept edges into states not yet expanded: (from, label).
    std::unordered_map<int, std::vector<std::pair<int, std::string>>> arrivedBy;
    struct Choice {
        std::vector<std::string> labels;
        std::vector<size_t> enabled, kept;
        std::string room;
        int from = 0;
        std::set<std::string> held;  // the items that can be used here
    };
    std::vector<Choice> choices;
    // `a` changed what `b` does (or whether it can be done).
    auto learnClash = [&](const std::string& a, const std::string& b, int at) {
        known.learnClash(a, b, r_.states[at].values, rule);
    };
    // The puzzle part of a state: its store without where the player is.
    auto puzzleOf = [&](const StoreValues& values) {
        StoreValues puzzle;
        for (const auto& kv : values)
            if (!isLocationKey(kv.first)) puzzle.insert(kv);
        return stateIdentity(puzzle, rule);
    };
    // In a game with rooms, the set chosen for a puzzle where it was first
    // expanded is followed in every room it is met in (what of it can be
    // taken there); none: every action, in every room.
    std::unordered_map<std::string, std::optional<std::set<std::string>>> chosenFor;
    // A walk away: the states that differ only in where the player is and
    // in the keys walks change (bound or not: it is wider than the walks).
    auto walkPuzzleOf = [&](const StoreValues& values) {
        StoreValues puzzle;
        for (const auto& kv : values)
            if (!isLocationKey(kv.first) && !known.walkKeys.count(kv.first)) puzzle.insert(kv);
        return stateIdentity(puzzle, rule);
    };
    // The rooms each action was taken in, by walk puzzle: in this search (for
    // the check at the end) and in all (for the choices).
    using RoomsOf = std::map<std::string, std::set<std::string>>;
    std::vector<std::pair<int, std::vector<std::string>>> takenAt;
    std::unordered_map<std::string, RoomsOf>& roomsAt = known.roomsAt;
    const RoomsOf none;
    auto roomsFor = [&](const std::unordered_map<std::string, RoomsOf>& m, const StoreValues& values) {
        auto it = m.find(walkPuzzleOf(values));
        return it == m.end() ? &none : &it->second;
    };
    Why diagnostics;
    why = &diagnostics;

    std::vector<int> frontier{0};
    while (!frontier.empty()) {
        progress(frontier.size(), false);
        std::vector<Probe> probes(frontier.size());
        parallelFor(frontier.size(), jobs, [&](size_t i) {
            const ProveState& s = r_.states[frontier[i]];
            probes[i] = probeState(game_, s.values, !s.goal);
            if (probes[i].rest == Session::Rest::AtRest) probes[i].identity = stateIdentity(probes[i].values, rule);
        });
        struct Task {
            size_t probe, action;
        };
        std::vector<Task> tasks;
        for (size_t i = 0; i < probes.size(); ++i) {
            std::stable_sort(probes[i].actions.begin(), probes[i].actions.end(),
                             [](const Action& a, const Action& b) { return a.cost() < b.cost(); });
            for (size_t j = 0; j < probes[i].actions.size(); ++j) tasks.push_back(Task{i, j});
        }
        // Every action is played, also those the reduction will set aside:
        // that is how the search learns what they change and checks them.
        std::vector<Outcome> outcomes(tasks.size());
        std::vector<size_t> misses;
        for (size_t t = 0; t < tasks.size(); ++t) {
            auto hit = outcomeCache_.find(cacheKey(r_.states[frontier[tasks[t].probe]],
                                                   probes[tasks[t].probe].actions[tasks[t].action]));
            if (hit != outcomeCache_.end()) outcomes[t] = hit->second, outcomes[t].reports.clear();
            else misses.push_back(t);
        }
        parallelFor(
            misses.size(), jobs,
            [&](size_t m) {
                const Task& task = tasks[misses[m]];
                outcomes[misses[m]] = playFrom(r_.states[frontier[task.probe]], probes[task.probe].actions[task.action]);
            },
            [&](size_t done) { progress(frontier.size(), false, done, misses.size()); });
        r_.transitionsPlayed += misses.size();
        // Kept for the next search: the outcomes that change nothing (most
        // of them), which take no room; the others are played again.
        for (size_t m : misses)
            if (!outcomes[m].changed || !outcomes[m].done || outcomes[m].rest == Session::Rest::LeftGame)
                outcomeCache_.emplace(cacheKey(r_.states[frontier[tasks[m].probe]], probes[tasks[m].probe].actions[tasks[m].action]),
                                  outcomes[m]);

        struct Check {
            int from;
            size_t postponed;  // the task set aside
            size_t taken;      // the task of the stubborn set
        };
        std::vector<Check> checks;
        std::vector<int> next;
        // First what each state's actions did, learned for all of the level;
        // then the choices, all made knowing it.
        std::vector<Choice> level(probes.size());
        std::vector<size_t> firsts(probes.size());
        size_t t = 0;
        for (size_t i = 0; i < probes.size(); ++i) {
            const int from = frontier[i];
            noteRestored(from, probes[i]);
            known.noteRoom(placeOf(r_.states[from].values, rule), r_.states[from].values, rule);
            const size_t first = t;
            firsts[i] = first;
            const size_t count = probes[i].actions.size();
            t += count;
            Choice& choice = level[i];
            auto& effects = effectsAt[from];
            for (size_t j = 0; j < count; ++j) {
                const Action& action = probes[i].actions[j];
                const std::string label = action.label();
                const ProveState& s = r_.states[from];
                const Effect e = effectOf(s.values, s.goal, s.stages, outcomes[first + j], rule);
                choice.labels.push_back(label);
                known.reads[label].merge(readsOf(action, game_.facts));
                known.writes[label].insert(e.keys.begin(), e.keys.end());
                if (e.moved) {
                    known.moves.insert(label);
                    for (const auto& k : e.keys)
                        if (known.walkKeys.insert(k).second) known.valueByRoom[k];
                }
                if (e.enabled) known.roomsSeen[label].insert(roomOf(s.values));
                if (e.visible || action.kind == Action::Kind::Wait) known.visible.insert(label);
                if (e.enabled) choice.enabled.push_back(j);
                if (action.kind == Action::Kind::Use) choice.held.insert(action.item);
                effects.emplace(label, e.text);
            }
            {
                std::vector<std::string> taken;
                RoomsOf& rooms = roomsAt[walkPuzzleOf(r_.states[from].values)];
                for (size_t j : choice.enabled) {
                    taken.push_back(choice.labels[j]);
                    rooms[choice.labels[j]].insert(roomOf(r_.states[from].values));
                }
                takenAt.emplace_back(from, std::move(taken));
            }
            // The check: an action postponed for another does the same after it.
            // (An ending is not played past: there is nothing to compare.)
            if (auto in = arrivedBy.find(from); in != arrivedBy.end() && !r_.states[from].goal) {
                for (const auto& [parent, taken] : in->second) {
                    const auto& before = effectsAt[parent];
                    for (const auto& [label, text] : before) {
                        auto after = effects.find(label);
                        if (label != taken && (after == effects.end() ? !text.empty() : after->second != text))
                            learnClash(taken, label, parent);
                    }
                    for (const auto& [label, text] : effects)
                        if (label != taken && !text.empty() && !before.count(label)) learnClash(taken, label, parent);
                }
            }
            arrivedBy.erase(from);
        }
        Dependence dependence(known);
        for (size_t i = 0; i < probes.size(); ++i) {
            const int from = frontier[i];
            const size_t first = firsts[i];
            const size_t count = probes[i].actions.size();
            Choice& choice = level[i];
            dependence.at(&r_.states[from].values, &rule, roomsFor(roomsAt, r_.states[from].values), &choice.held);
            if (r_.states[from].goal) {
                if (why->on) why->states["ending (not played past)"]++;
                continue;
            }
            std::string reason;
            const bool rooms = !known.moves.empty();
            std::vector<size_t> kept;
            std::optional<std::set<std::string>>* fixed = nullptr;
            if (rooms) {
                auto [it, fresh] = chosenFor.try_emplace(puzzleOf(r_.states[from].values));
                fixed = &it->second;
                if (fresh) {
                    std::set<std::string> set;
                    kept = chooseStubborn(choice.labels, choice.enabled, known, dependence, roomOf(r_.states[from].values), &set);
                    if (!kept.empty()) *fixed = std::move(set);
                    reason = kept.empty() ? "full: no set (first met puzzle)" : "set chosen (first met puzzle)";
                } else if (*fixed) {
                    for (size_t j : choice.enabled)
                        if ((*fixed)->count(choice.labels[j])) kept.push_back(j);
                    reason = "set inherited from the puzzle";
                } else reason = "full: inherited from the puzzle (no set or proviso there)";
            } else {
                kept = chooseStubborn(choice.labels, choice.enabled, known, dependence, roomOf(r_.states[from].values));
                reason = kept.empty() ? "full: no set" : "set chosen";
            }
            bool full = rooms ? !*fixed : kept.empty();
            // The cycle proviso: a set that leads back to a state already
            // known could postpone the others for ever; there, all are
            // followed (in every room of this puzzle met after it).
            for (size_t j : kept) {
                const Outcome& o = outcomes[first + j];
                if (o.rest == Session::Rest::AtRest && byIdentity_.count(o.identity)) {
                    if (why->on) {
                        reason += " -> full: proviso";
                        why->loops[choice.labels[j]]++;
                    }
                    full = true;
                    if (fixed) fixed->reset();
                    break;
                }
            }
            if (why->on) {
                if (!full && kept.size() == choice.enabled.size()) reason += " (but holds every enabled action)";
                why->states[reason]++;
            }
            if (full) kept = choice.enabled;
            // The walks are followed from every state, beside the set.
            else
                for (size_t j : choice.enabled)
                    if (known.location(choice.labels[j])) kept.push_back(j);
            std::sort(kept.begin(), kept.end());
            choice.kept = kept;
            choice.room = roomOf(r_.states[from].values);
            choice.from = from;
            std::set<std::string> seenResults;
            for (size_t j = 0; j < count; ++j) {
                if (std::find(kept.begin(), kept.end(), j) == kept.end()) {
                    hear(outcomes[first + j].reports);
                    continue;
                }
                const size_t before = r_.edges.size();
                keepOutcome(from, probes[i].actions[j], outcomes[first + j], seenResults, next);
                for (size_t e = before; e < r_.edges.size(); ++e) {
                    const int to = r_.edges[e].to;
                    if (to < 0) continue;
                    // After a walk, the taps of the room left behind are
                    // gone: nothing to compare.
                    if (!r_.states[to].expanded && !known.location(choice.labels[j]))
                        arrivedBy[to].emplace_back(from, choice.labels[j]);
                }
            }
            if (!full) {
                for (size_t b : choice.enabled) {
                    if (std::find(kept.begin(), kept.end(), b) != kept.end()) continue;
                    if (outcomes[first + b].rest != Session::Rest::AtRest) continue;
                    for (size_t a : kept)
                        if (!known.location(choice.labels[a])) checks.push_back(Check{from, first + b, first + a});
                }
                choices.push_back(choice);
            }
        }
        // The other half of the check: the action taken, played after each
        // one set aside, does what it did before it.
        std::vector<Outcome> checked(checks.size());
        parallelFor(
            checks.size(), jobs,
            [&](size_t c) {
                const Check& check = checks[c];
                const Outcome& mid = outcomes[check.postponed];
                const Task& task = tasks[check.taken];
                checked[c] = playOutcome(game_, mid.values, mid.identity, probes[task.probe].actions[task.action]);
            },
            [&](size_t done) { progress(frontier.size(), false, done, checks.size()); });
        r_.transitionsPlayed += checks.size();
        for (size_t c = 0; c < checks.size(); ++c) {
            const Check& check = checks[c];
            const Outcome& mid = outcomes[check.postponed];
            const ProveState& s = r_.states[check.from];
            const Task& taken = tasks[check.taken];
            const Action& a = probes[taken.probe].actions[taken.action];
            const Action& b = probes[tasks[check.postponed].probe].actions[tasks[check.postponed].action];
            const Effect there = effectOf(s.values, s.goal, s.stages, outcomes[check.taken], rule);
            const Effect after = effectOf(mid.values, mid.goal, mid.stages, checked[c], rule);
            if (there.text != after.text) learnClash(b.label(), a.label(), check.from);
            hear(checked[c].reports);
        }
        frontier = std::move(next);
    }

    r_.statesSetAside = choices.size();
    if (why->on)
        std::fprintf(stderr, "why: %zu states, %zu with actions left out\n", r_.states.size(), choices.size());
    diagnostics.print(r_.reducedRuns);
    if (diagnostics.on) {
        for (const auto& k : known.walkKeys) std::fprintf(stderr, "why: walk key %s%s\n", k.c_str(), known.bound(k) ? "" : " (unbound)");
        for (const auto& [label, n] : diagnostics.blockers) {
            std::fprintf(stderr, "why: blocker %s: %s, writes", label.c_str(), known.moves.count(label) ? "moves" : "stays");
            for (const auto& k : known.writes[label]) std::fprintf(stderr, " %s%s", k.c_str(), known.bound(k) ? "[bound]" : "");
            std::fprintf(stderr, "\n");
        }
    }
    why = nullptr;
    // What was learned on the way must not have changed any choice made
    // before it was known: each set followed must still be stubborn. If one
    // is not, the search runs again knowing it.
    Dependence dependence(known);
    std::unordered_map<std::string, RoomsOf> roomsNow;
    for (const auto& [from, taken] : takenAt) {
        RoomsOf& rooms = roomsNow[walkPuzzleOf(r_.states[from].values)];
        for (const auto& l : taken) rooms[l].insert(roomOf(r_.states[from].values));
    }
    for (const Choice& c : choices) {
        dependence.at(&r_.states[c.from].values, &rule, roomsFor(roomsNow, r_.states[c.from].values), &c.held);
        std::set<std::string> kept, on;
        for (size_t j : c.enabled) on.insert(c.labels[j]);
        for (size_t j : c.kept) kept.insert(c.labels[j]);
        for (size_t j : c.kept) {
            if (known.location(c.labels[j])) continue;
            if (known.visible.count(c.labels[j])) {
                if (diagnostics.on) std::fprintf(stderr, "why: re-check: %s since seen visible\n", c.labels[j].c_str());
                return false;
            }
            const std::set<std::string> set = dependence.closure(c.labels[j], on, c.room);
            // The set is followed in every room of its puzzle: it holds no
            // visible action a walk away.
            for (const auto& l : set)
                if (known.visible.count(l) && !known.location(l) && dependence.elsewhere(l, c.room)) {
                    if (diagnostics.on)
                        std::fprintf(stderr, "why: re-check: %s needs %s, visible a walk away\n", c.labels[j].c_str(), l.c_str());
                    return false;
                }
            for (size_t e : c.enabled)
                if (set.count(c.labels[e]) && !kept.count(c.labels[e])) {
                    if (diagnostics.on)
                        std::fprintf(stderr, "why: re-check: %s now needs %s\n", c.labels[j].c_str(), c.labels[e].c_str());
                    return false;
                }
        }
    }
    return true;
}

void Search::searchReduced(unsigned jobs) {
    // Enough for what a game's actions can teach; a reduction still
    // learning after this many searches gives way to the full search.
    constexpr int kMaxRuns = 12;
    Footprints known;
    const ProveState start = r_.states[0];
    auto reset = [&] {
        r_.states.clear();
        r_.edges.clear();
        r_.restFaults.clear();
        r_.fidelityFaults.clear();
        r_.depth = 0;
        r_.complete = true;
        byIdentity_.clear();
        // What the model noted of the states by their numbers: a search
        // again numbers its states afresh (a purchase from a state number
        // of the search before named another state, or none).
        buyable_.clear();
        covered_.clear();
        tappable_.clear();
        offered_.clear();
        ProveState s = start;
        s.expanded = false;
        byIdentity_.emplace(std::string_view(*s.identity), 0);
        r_.states.push_back(std::move(s));
    };
    for (int run = 1;; ++run) {
        r_.reducedRuns = run;
        if (reducedRun(jobs, known)) break;
        reset();
        if (run == kMaxRuns) {
            r_.reductionNote = "the reduction was still learning after " + std::to_string(run) +
                               " searches; the full search ran instead";
            outcomeCache_.clear();
            searchFull(jobs);
            return;
        }
    }
    outcomeCache_.clear();
    identityNumbers_.clear();
    heldIdentities_.clear();
    r_.reduced = true;
    r_.clashes = known.clash.size();
    // What the dependency graph may draw an arrow between: (a, b) when a
    // leads to b, changing a key b touches or what b does, directly or
    // through other actions.
    std::set<std::string> labels;
    for (const auto& e : r_.edges) labels.insert(footprintLabel(e.action));
    std::map<std::string, std::set<std::string>> touchers;
    for (const auto& l : labels) {
        for (const auto* keys : {&known.reads[l], &known.writes[l]})
            for (const auto& k : *keys) touchers[k].insert(l);
    }
    for (const auto& a : labels) {
        std::set<std::string> reached;
        std::vector<std::string> work{a};
        while (!work.empty()) {
            const std::string x = work.back();
            work.pop_back();
            std::set<std::string> next;
            for (const auto& k : known.writes[x])
                if (auto t = touchers.find(k); t != touchers.end()) next.insert(t->second.begin(), t->second.end());
            for (const auto& [from, to] : known.clash)
                if (from == x && labels.count(to)) next.insert(to);
            for (const auto& y : next)
                if (reached.insert(y).second) work.push_back(y);
        }
        for (const auto& b : reached) r_.dependentActions.insert({a, b});
    }
}

}  // namespace vostrel::prove_search
