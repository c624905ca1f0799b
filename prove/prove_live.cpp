// The proof: a live play beside the restored one. The search starts every
// action from a game restored from its store; a player plays on in the game
// that made the last step. Along the breadth-first tree (each state's first
// step on in the game that made it, the shortest route to the ending one
// whole play from a new game), every step is also made without a restore,
// and both what the scene shows and where the step leads are compared with
// the restored game. State kept only in memory, and two objects saved under
// one key, show here.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/json_place.h"
#include "prove/prove_search.h"

namespace vostrel {

// The key the saver keeps an object's flag under: its names from the root, joined by ":".
static std::string saveKeyOf(const SceneObject& object) {
    std::string key;
    for (const SceneObject* o = &object; o; o = o->parent()) key = o->name() + (key.empty() ? "" : ":" + key);
    return "SaveState:" + key;
}

namespace prove_search {

namespace {

struct Shown {
    bool active;
    std::string key;
};

// Every object's own flag, by path.
std::map<std::string, Shown> flagsOf(Session& s) {
    std::map<std::string, Shown> out;
    if (!s.inGame()) return out;
    s.engine().scene()->forEach([&](SceneObject& o) {
        if (!o.isDestroyed()) out.emplace(playPath(o), Shown{o.activeSelf(), saveKeyOf(o)});
    });
    return out;
}

// What the live game shows and the restored one does not, as lines naming
// each object, its key and the objects that share the key.
std::vector<std::string> sceneDifferences(const std::map<std::string, Shown>& live,
                                          const std::map<std::string, Shown>& restored) {
    std::map<std::string, std::vector<std::string>> byKey;
    for (const auto& [path, shown] : live) byKey[shown.key].push_back(path);
    std::vector<std::string> out;
    for (const auto& [path, shown] : live) {
        auto it = restored.find(path);
        if (it == restored.end() || it->second.active == shown.active) continue;
        std::string line = path + ": " + (shown.active ? "active" : "inactive") + " played on, " +
                           (it->second.active ? "active" : "inactive") + " restored (saved as " + shown.key;
        std::string others;
        for (const auto& other : byKey[shown.key])
            if (other != path) others += (others.empty() ? "" : ", ") + other;
        line += others.empty() ? ")" : ", the key of " + others + " too)";
        out.push_back(std::move(line));
    }
    return out;
}

// Makes the action as the search does, letting go of an item still held.
Session::Rest playOn(Session& s, const ProveEdge& edge, StoreValues& values) {
    std::string why;
    if (!s.perform(edge.action, why)) return Session::Rest::NoRest;
    Session::Rest rest = s.inGame() ? s.settle(values) : Session::Rest::LeftGame;
    if (rest == Session::Rest::AtRest && !edge.action.letGo.empty()) {
        if (!s.letGo(edge.action.letGo, why)) return Session::Rest::NoRest;
        rest = s.inGame() ? s.settle(values) : Session::Rest::LeftGame;
    }
    return rest;
}

}  // namespace

void Search::livePlay() {
    const int n = int(r_.states.size());
    if (n == 0) return;
    const unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    // The tree's steps from each state; the one on the route to the ending
    // (else the first) is played on in the game that made the step before.
    std::vector<std::vector<int>> children(n);
    for (int s = 1; s < n; ++s)
        if (r_.states[s].parentEdge >= 0) children[r_.edges[r_.states[s].parentEdge].from].push_back(r_.states[s].parentEdge);
    std::set<int> onRoute(r_.goalRoute.begin(), r_.goalRoute.end());
    std::vector<int> next(n, -1);
    for (int s = 0; s < n; ++s) {
        if (children[s].empty() || r_.states[s].goal) continue;
        next[s] = children[s].front();
        for (int e : children[s])
            if (onRoute.count(e)) next[s] = e;
    }
    // A play begins at a new game, and at every other step of the tree (from
    // a restored game, as the search made it).
    std::vector<int> starts{-1};
    for (int s = 0; s < n; ++s)
        for (int e : children[s])
            if (e != next[s]) starts.push_back(e);

    struct Seen {
        int state = -1;  // where it showed
        int edge = -1;   // the step that led elsewhere; -1: the scene differs at `state`
        std::vector<std::string> lines;
    };
    struct Play {
        std::vector<Seen> seen;
        std::vector<std::string> reports;
        size_t steps = 0;
    };
    std::vector<Play> plays(starts.size());
    parallelFor(starts.size(), jobs, [&](size_t i) {
        Play& play = plays[i];
        std::unique_ptr<Session> live;
        StoreValues values;
        int at = 0;
        if (starts[i] < 0) {
            live = std::make_unique<Session>(game_, StoreValues{{"GDPR_Terms", 1}});
            if (live->settle(values) != Session::Rest::AtRest) return;
        } else {
            const ProveEdge& first = r_.edges[starts[i]];
            live = std::make_unique<Session>(game_, withoutCoins(r_.states[first.from].values));
            if (live->settle(values) != Session::Rest::AtRest) return;
            if (playOn(*live, first, values) != Session::Rest::AtRest) return;
            at = first.to;
        }
        while (true) {
            // What the scene shows, played on and restored.
            {
                Session restored(game_, r_.states[at].values);
                StoreValues ignored;
                if (restored.settle(ignored) == Session::Rest::AtRest) {
                    auto lines = sceneDifferences(flagsOf(*live), flagsOf(restored));
                    if (!lines.empty()) play.seen.push_back(Seen{at, -1, std::move(lines)});
                }
                auto more = restored.takeReports();
                play.reports.insert(play.reports.end(), more.begin(), more.end());
            }
            const int e = next[at];
            if (e < 0) break;
            const ProveEdge& edge = r_.edges[e];
            const Session::Rest rest = playOn(*live, edge, values);
            ++play.steps;
            if (rest != Session::Rest::AtRest) {
                play.seen.push_back(Seen{at, e, {"played on, it does not come to rest in the game"}});
                break;
            }
            if (stateIdentity(values, game_.facts.identity) != *r_.states[edge.to].identity) {
                play.seen.push_back(Seen{at, e, differences(r_.states[edge.to].values, values, game_.facts.identity)});
                break;  // the rest of this play is off the graph
            }
            at = edge.to;
        }
        auto more = live->takeReports();
        play.reports.insert(play.reports.end(), more.begin(), more.end());
    });
    // One finding per kind of difference, on its shortest route.
    std::map<std::string, size_t> known;
    std::vector<const Seen*> all;
    for (auto& play : plays) {
        hear(play.reports);
        r_.liveSteps += play.steps;
        for (const Seen& s : play.seen) all.push_back(&s);
    }
    std::stable_sort(all.begin(), all.end(), [&](const Seen* a, const Seen* b) {
        return r_.states[a->state].depth < r_.states[b->state].depth;
    });
    for (const Seen* s : all) {
        std::string cause = s->edge < 0 ? "scene" : r_.edges[s->edge].action.label();
        for (const auto& l : s->lines) {
            // The objects, not their values, make a kind.
            cause += "\n" + l.substr(0, l.find(": "));
        }
        auto it = known.find(cause);
        if (it != known.end()) {
            ++r_.fidelityFaults[it->second].more;
            continue;
        }
        known.emplace(cause, r_.fidelityFaults.size());
        ProveFinding f;
        f.route = routeTo(s->state);
        if (s->edge < 0) {
            f.what = "the game played on shows another scene than the same state restored from its store";
        } else {
            f.what = "played on without a restore, " + r_.edges[s->edge].action.label() +
                     " leads elsewhere than from the state restored";
            f.lines.push_back("then: " + r_.edges[s->edge].action.label());
        }
        f.lines.insert(f.lines.end(), s->lines.begin(), s->lines.end());
        r_.fidelityFaults.push_back(std::move(f));
    }
}

}  // namespace prove_search

std::vector<std::string> sharedKeyWarnings(const Content& content, const std::filesystem::path& shownDir) {
    std::vector<std::string> out;
    for (const auto& name : content.sceneNames()) {
        const std::string label = "scenes/" + name + ".json";
        std::ifstream in(content.dir() / label, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        const nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
        if (scene.is_discarded() || !scene.is_object() || !scene.contains("objects")) continue;
        // Only a scene with a saver keeps its objects' flags.
        if (text.find("\"StateSaver\"") == std::string::npos) continue;
        std::function<void(const nlohmann::json&, const std::string&, const std::string&, const std::string&)> walk =
            [&](const nlohmann::json& list, const std::string& pointer, const std::string& path,
                const std::string& store) {
                if (!list.is_array()) return;
                std::map<std::string, std::vector<size_t>> byName;
                for (size_t i = 0; i < list.size(); ++i)
                    if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string())
                        byName[list[i]["name"].get<std::string>()].push_back(i);
                for (size_t i = 0; i < list.size(); ++i) {
                    if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string()) continue;
                    const std::string own = list[i]["name"].get<std::string>();
                    const auto& same = byName[own];
                    const size_t index = size_t(std::find(same.begin(), same.end(), i) - same.begin());
                    const std::string objectPath =
                        (path.empty() ? "" : path + "/") + own + (index ? "[" + std::to_string(index) + "]" : "");
                    const std::string here = pointer + "/" + std::to_string(i);
                    if (index == 1) {
                        const std::string key = "SaveState:" + store + own;
                        const TextPlace place = placeOfPointer(text, here);
                        const std::string base = (path.empty() ? "" : path + "/") + own;
                        std::string names = base;
                        for (size_t k = 1; k < same.size(); ++k) names += ", " + base + "[" + std::to_string(k) + "]";
                        out.push_back((shownDir / label).string() + ":" + std::to_string(std::max(place.line, 1)) +
                                      ":" + std::to_string(std::max(place.column, 1)) + ": warning: " + here +
                                      ": siblings of one name, " + names + ", are saved under one key, " + key +
                                      " (and so are their children): a restored game shows them all alike");
                    }
                    if (list[i].contains("children"))
                        walk(list[i]["children"], here + "/children", objectPath, store + own + ":");
                }
            };
        walk(scene["objects"], "/objects", "", "");
    }
    return out;
}

}  // namespace vostrel
