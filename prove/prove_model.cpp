// The proof: what the search saw of the player's means beside the graph:
// the click areas that never show a part to tap, and the content's gestures
// that never apply or never change anything.
#include <algorithm>
#include <string>
#include <vector>

#include "playtest/playtest.h"
#include "prove/prove_search.h"

namespace vostrel::prove_search {

void Search::noteProbe(int state, const Probe& probe) {
    for (const auto& path : probe.census.tappable) tappable_.insert(path);
    for (const auto& [path, by] : probe.census.covered) {
        auto [it, fresh] = covered_.try_emplace(path);
        if (fresh) it->second.state = state;
        for (const auto& b : by)
            if (std::find(it->second.by.begin(), it->second.by.end(), b) == it->second.by.end()) it->second.by.push_back(b);
    }
    for (const Action& a : probe.actions) {
        if (a.kind == Action::Kind::Drag) offered_.insert(a.target);
        if (a.kind == Action::Kind::Tap && !a.at && !game_.facts.buyButtonPath.empty() &&
            a.target == game_.facts.buyButtonPath)
            buyable_.insert(state);
    }
}

void Search::modelChecks() {
    tapFindings();
    gestureFindings();
    stageRoutes();
    // Each stage's fault says where the stage is set, beside its name.
    for (auto& f : r_.stageFaults)
        if (!game_.facts.stagesPlace.empty()) f.lines.push_back("stages: " + game_.facts.stagesPlace);
    hintPurchases();
    livePlay();
}

// An area that shows on the screen somewhere and in no state has a part
// that no other area covers can never be tapped: its object does nothing.
void Search::tapFindings() {
    if (!r_.complete) return;
    // A gesture may tap what shows only while it holds other things aside.
    std::set<std::string> tappedInGestures;
    for (const auto& e : r_.edges) {
        if (e.action.kind != Action::Kind::Drag || e.to < 0) continue;
        for (const auto& line : e.action.lines) {
            std::vector<std::string> words;
            std::vector<bool> quoted;
            std::string error;
            if (splitPlaytestWords(line, words, quoted, error) && words.size() == 2 && words[0] == "tap")
                tappedInGestures.insert(words[1]);
        }
    }
    for (const auto& [path, seen] : covered_) {
        if (tappable_.count(path) || tappedInGestures.count(path)) continue;
        ProveFinding f;
        f.what = path + " can never be tapped: wherever it shows, other click areas cover all of it";
        f.route = routeTo(seen.state);
        std::string by;
        for (const auto& b : seen.by) by += (by.empty() ? "" : ", ") + b;
        if (!by.empty()) f.lines.push_back("covered by: " + by);
        r_.tapFaults.push_back(std::move(f));
    }
}

// A gesture is written for a step of the game: one whose object never shows
// (it was deleted or renamed) or that changes nothing wherever it applies
// (the object moved, or the drag no longer reaches far enough) is a fault of
// the snippet, named by its file and the line of its "# when:".
void Search::gestureFindings() {
    if (!r_.complete) return;
    std::set<std::string> changes;
    for (const auto& e : r_.edges)
        if (e.action.kind == Action::Kind::Drag) changes.insert(e.action.target);
    for (const Snippet& s : game_.facts.snippets) {
        const std::string place = s.file + ":" + std::to_string(s.whenLine);
        ProveFinding f;
        f.routed = false;
        if (!offered_.count(s.name)) {
            f.what = place + ": gesture " + s.name + " never applies: " + s.when + " is effectively active in no state";
        } else if (!changes.count(s.name)) {
            f.what = place + ": gesture " + s.name + " changes no state where it applies (" + s.when + " active)";
        } else {
            continue;
        }
        r_.gestureFaults.push_back(std::move(f));
    }
}

}  // namespace vostrel::prove_search
