// The proof: what it reads of the content besides the engine's own view
// (the game scene's ending, coins, hint stages and the gestures in
// content/prove/).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene_data/content.h"
#include "playtest/playtest.h"
#include "prove/prove_world.h"

namespace vostrel {

// --- what the content says -----------------------------------------------------

namespace {

// Two names for one object. Two siblings called Door under Hall get the paths Hall/Door and
// Hall/Door[1], but both have the store name Hall:Door, so only the path tells them apart.
struct JsonObjectInfo {
    std::string path;       // names joined by "/", with [i] for later same-named siblings
    std::string storeName;  // names joined by ":"
};

// Visits depth first, a parent before its children and siblings in file order. Where readGameFacts
// keeps the first match, first therefore means first in that order.
void walkSceneJson(const nlohmann::json& list, const std::string& path, const std::string& storeName,
                   const std::function<void(const nlohmann::json&, const JsonObjectInfo&)>& visit) {
    if (!list.is_array()) return;
    // Counts names within this one list. Each nested list starts its own count, so an index says
    // nothing about objects elsewhere in the scene.
    std::map<std::string, int> seen;
    for (const auto& o : list) {
        // An entry without a text name is skipped together with everything below it, since no path
        // could be built for its children. It takes no index either.
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
        const std::string name = o["name"].get<std::string>();
        const int index = seen[name]++;
        JsonObjectInfo info;
        info.path = (path.empty() ? "" : path + "/") + name + (index ? "[" + std::to_string(index) + "]" : "");
        info.storeName = (storeName.empty() ? "" : storeName + ":") + name;
        visit(o, info);
        if (o.contains("children")) walkSceneJson(o["children"], info.path, info.storeName, visit);
    }
}

// Every text inside a setting's value (ids of objects among them).
void stringsIn(const nlohmann::json& v, std::vector<std::string>& out) {
    // Only values are gathered: iterating a JSON object yields its values, not its keys. Numbers,
    // booleans and nulls add nothing.
    if (v.is_string()) out.push_back(v.get<std::string>());
    else if (v.is_object() || v.is_array())
        for (const auto& item : v) stringsIn(item, out);
}

}  // namespace

// Problems are collected in facts.errors rather than thrown here. An unreadable scene ends the
// reading at once; a faulty gesture file adds its errors and the reading goes on.
GameFacts readGameFacts(const Content& content, const std::string& goal) {
    GameFacts facts;
    const auto file = content.dir() / "scenes" / (facts.scene + ".json");
    std::ifstream in(file);
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, which
    // is why the next test asks for it.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!in || scene.is_discarded() || !scene.is_object()) {
        facts.errors.push_back(file.string() + ": cannot read the game scene");
        return facts;
    }
    std::map<std::string, std::string> pathOfId;
    // The pointers lead into `objects` below, so that value must stay alive and unchanged while
    // this map is in use. When two objects share an id, emplace keeps the first.
    std::map<std::string, std::pair<const nlohmann::json*, JsonObjectInfo>> objectOfId;
    std::string endPath, logbookId, highlightId, barStoreName, buyButtonId, hintsSystemPath;
    // Every id each script names in its settings, with the setting of the
    // logbook's and the highlight's own owners left out.
    std::vector<std::string> named;
    nlohmann::json stages;
    const nlohmann::json objects = scene.value("objects", nlohmann::json::array());
    walkSceneJson(objects, "", "",
                  [&](const nlohmann::json& o, const JsonObjectInfo& info) {
                      if (o.contains("id") && o["id"].is_string()) {
                          pathOfId.emplace(o["id"].get<std::string>(), info.path);
                          objectOfId.emplace(o["id"].get<std::string>(), std::make_pair(&o, info));
                      }
                      // Leaves only this visit; the walk still goes on to the object's children.
                      if (!o.contains("scripts") || !o["scripts"].is_array()) return;
                      for (const auto& s : o["scripts"]) {
                          if (!s.is_object()) continue;
                          const std::string kind = s.value("kind", "");
                          // A copy, so the erasures below take settings out of the name count
                          // without changing the scene that objectOfId points into.
                          nlohmann::json settings = s.value("settings", nlohmann::json::object());
                          if (!settings.is_object()) settings = nlohmann::json::object();
                          // Both kinds have the setting removed, but only a HintButton says which
                          // room is the logbook. If several do, the last one visited counts.
                          if ((kind == "HintButton" || kind == "BackButton") && settings.contains("hintsRoom")) {
                              if (kind == "HintButton" && settings["hintsRoom"].is_string())
                                  logbookId = settings["hintsRoom"].get<std::string>();
                              settings.erase("hintsRoom");
                          }
                          if (kind == "Items" && settings.contains("selectionBackground")) {
                              // The highlight and the bar are taken from the same script, so the
                              // two keys made from them later belong together.
                              if (settings["selectionBackground"].is_string() && highlightId.empty()) {
                                  highlightId = settings["selectionBackground"].get<std::string>();
                                  barStoreName = info.storeName;
                              }
                              settings.erase("selectionBackground");
                          }
                          if (kind == "HintsSystem" && settings.contains("buyHintBtn")) {
                              // The unlock button is the hint system's to show and hide.
                              if (settings["buyHintBtn"].is_string() && buyButtonId.empty())
                                  buyButtonId = settings["buyHintBtn"].get<std::string>();
                              settings.erase("buyHintBtn");
                          }
                          if (kind == "HintsSystem" && hintsSystemPath.empty()) hintsSystemPath = info.path;
                          // Must come after the erasures above. Otherwise the owner's own setting
                          // would count as a mention, isNamed would hold for each of these ids,
                          // and neither the highlight nor the buy button could ever be found
                          // inert.
                          stringsIn(settings, named);
                          if (kind == "End" && endPath.empty()) endPath = info.path;
                          if (kind == "HintsSystem" && settings.is_object()) {
                              // A hint system without a whole number here counts as 0 coins,
                              // unless an earlier one already gave a figure. Search::analyse falls
                              // back to the number of coinObjects only while the total is
                              // negative.
                              if (settings.contains("totalCoinsInGame") && settings["totalCoinsInGame"].is_number_integer())
                                  facts.totalCoinsInGame = settings["totalCoinsInGame"].get<int>();
                              else if (facts.totalCoinsInGame < 0)
                                  facts.totalCoinsInGame = 0;
                              // Unlike the ids above, the last hint system that has stages wins.
                              if (settings.contains("hintStages")) stages = settings["hintStages"];
                          }
                          // The entry has the form of the coin keys on the search's edges, which
                          // analyse compares it with: a script on Vase inside Hall gives
                          // Coin-Hall:Vase.
                          if (kind == "ToggleObjectsOnClick" && settings.is_object() &&
                              settings.value("isRevealingCoin", false))
                              facts.coinObjects.push_back("Coin-" + info.storeName);
                      }
                  });
    // A goal given by the caller wins over the scene's End object and is not looked up here. With
    // neither, the path stays empty.
    facts.goalPath = goal.empty() ? endPath : goal;
    auto isNamed = [&](const std::string& id) { return std::find(named.begin(), named.end(), id) != named.end(); };
    // When no object carries the id, the identity rule keeps its defaults. The two lookups after
    // this one work the same way.
    if (auto it = objectOfId.find(logbookId); it != objectOfId.end()) {
        facts.identity.logbookRoom = it->second.first->value("name", "");
        // Another script that names the logbook may lead into it without the
        // hint button, which is what writes the return room on the way in.
        facts.identity.returnRoomEverywhere = isNamed(logbookId);
    }
    if (auto it = objectOfId.find(highlightId); it != objectOfId.end()) {
        // The highlight only shows where the selection is, and the selection
        // is never saved: a restored game holds nothing. While the bar is
        // hidden (in the logbook) the highlight is hidden with it and nothing
        // reads it; the way back lets the item go. So there it is no part of
        // a state, unless something else has to do with it.
        const nlohmann::json& o = *it->second.first;
        const nlohmann::json parts = o.value("parts", nlohmann::json::object());
        // The mere presence of scripts or children rules the highlight out, even as an empty list.
        // That errs towards keeping its flag in the state.
        const bool inert = !isNamed(highlightId) && !o.contains("scripts") && !o.contains("children") &&
                           !(parts.is_object() && (parts.contains("clickArea") || parts.contains("contactArea")));
        if (inert) {
            facts.identity.highlightKey = "SaveState:" + it->second.second.storeName;
            facts.identity.barKey = "SaveState:" + barStoreName;
        }
    }
    // The path and key are recorded whether or not the button is inert. Its own scripts and click
    // area do not count against it, and an empty list of children counts as none.
    if (auto it = objectOfId.find(buyButtonId); it != objectOfId.end()) {
        const nlohmann::json& o = *it->second.first;
        facts.buyButtonPath = it->second.second.path;
        facts.buyButtonKey = "SaveState:" + it->second.second.storeName;
        const nlohmann::json children = o.value("children", nlohmann::json::array());
        facts.buyButtonInert = !isNamed(buyButtonId) && (!children.is_array() || children.empty());
    }
    facts.stagesPlace = "scenes/" + facts.scene + ".json, the hintStages of " + hintsSystemPath;
    // Without a hintStages list nothing is added, and stageRoutes then returns at once.
    if (stages.is_array()) {
        for (const auto& stage : stages) {
            if (!stage.is_object()) continue;
            HintStageCondition c;
            c.name = stage.value("Name", "");
            // One non-empty hint is enough for hasHintText, while hintCount takes in the empty
            // ones too: an empty text followed by "Look up" gives true and 2.
            if (const auto hints = stage.find("Hints"); hints != stage.end() && hints->is_array())
                for (const auto& hint : *hints) {
                    c.hasHintText = c.hasHintText || (hint.is_string() && !hint.get<std::string>().empty());
                    ++c.hintCount;
                }
            nlohmann::json cond = stage.value("CompleteConditions", nlohmann::json::object());
            // Of a list of conditions only the first is used. An empty list stays a list, fails
            // the next test and leaves the stage without an object.
            if (cond.is_array() && !cond.empty()) cond = cond[0];
            if (cond.is_object()) {
                if (cond.contains("Object") && cond["Object"].is_string()) {
                    // An id that no object has leaves objectPath empty, which analyse reports as a
                    // stage that watches no object.
                    auto it = pathOfId.find(cond["Object"].get<std::string>());
                    if (it != pathOfId.end()) c.objectPath = it->second;
                }
                c.isActive = cond.value("IsActive", true);
            }
            // The position in this list is the stage's index, which both analyses take as the
            // order of completion.
            facts.stages.push_back(std::move(c));
        }
    }
    // The content's gestures for the proof, in name order.
    std::error_code ec;
    const auto dir = content.dir() / "prove";
    std::vector<std::filesystem::path> files;
    // The folder is optional: without it there are no gestures and no error.
    if (std::filesystem::is_directory(dir, ec))
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".play") files.push_back(entry.path());
    // A directory is listed in no fixed order, so sorting keeps the order of gestures and messages
    // the same between runs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream play(f);
        Snippet snippet;
        snippet.name = f.stem().string();
        snippet.file = f.string();
        std::string line, text;
        int number = 0;
        while (std::getline(play, line)) {
            ++number;
            // Files with Windows line ends would otherwise keep a carriage return at the end of
            // each step and of the when path.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Some editors start a UTF-8 file with a byte-order mark.
            if (text.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            // Comments and blank lines are kept in the text, so line numbers in the parser's
            // messages match the file. It also makes the text non-empty after the first line,
            // which limits the byte-order mark test to that line.
            text += line + "\n";
            const auto at = line.find("# when:");
            if (at == 0) {
                snippet.whenLine = number;
                // Skips the seven characters of the marker: "# when: Hall/Door " ends up as
                // "Hall/Door". If the line appears more than once, the last one counts.
                snippet.when = line.substr(7);
                // When only blanks follow the marker, the search finds nothing and erase clears
                // the whole text, so the gesture is reported below as having no when line.
                snippet.when.erase(0, snippet.when.find_first_not_of(" \t"));
                while (!snippet.when.empty() && (snippet.when.back() == ' ' || snippet.when.back() == '\t'))
                    snippet.when.pop_back();
                continue;
            }
            if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
                continue;
            snippet.lines.push_back(line);
        }
        Playtest parsed;
        std::vector<std::string> errors;
        // A file that does not parse is left out of the snippets, and the remaining files are
        // still read.
        if (!parsePlaytest(text, f.string(), parsed, errors)) {
            facts.errors.insert(facts.errors.end(), errors.begin(), errors.end());
            continue;
        }
        // Reports each unsuitable step, not just the first.
        for (const auto& step : parsed.steps)
            if (step.verb == "start" || step.verb == "restart" ||
                (step.verb == "expect" && step.args[0] != "active" && step.args[0] != "effective"))
                facts.errors.push_back(f.string() + ":" + std::to_string(step.line) + ": \"" + step.verb +
                                       "\" cannot be part of a gesture (taps, drags, keys, waits and flag expectations can)");
        if (snippet.when.empty())
            facts.errors.push_back(f.string() + ": no \"# when: PATH\" line says when the gesture applies");
        // A gesture with an unsuitable step or no when line is still added, so a caller has to
        // look at facts.errors before relying on the snippets.
        facts.snippets.push_back(std::move(snippet));
    }
    return facts;
}

}  // namespace vostrel
