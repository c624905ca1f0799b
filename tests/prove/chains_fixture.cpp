/*
 * Writes a small playable game to a folder: rooms with chains of clickable steps, coins and a
 * gate, plus optional objects that break the game in a chosen way. Objects refer to each other by
 * id strings, so an id built in one place must match its use in another. Clicking a step hides it
 * and shows the next, and the last step of a chain shows one of the nested parts around the gate.
 * All objects are gathered per room first and put into the scene at the end, and chainsGoal()
 * gives the path of the gate in that nesting.
 */
#include "tests/prove/chains_fixture.h"

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vostrel::testing {

namespace {

using nlohmann::json;

json box(const std::string& name, const std::string& id, float x, float y, bool active, const char* color) {
    json o = {{"name", name},
              {"id", id},
              {"position", {x, y, 0}},
              {"parts", {{"sprite", {{"color", color}, {"size", {5, 5}}}}, {"clickArea", {{"size", {5, 5}}}}}}};
    // Only an object that starts hidden gets the key; one without it starts active.
    if (!active) o["active"] = false;
    return o;
}

// Returns a whole scripts array with one entry. Both lists must be JSON arrays of ids; at the call
// sites a braced id such as {"switch"} becomes an array of one.
json toggle(const json& off, const json& on, bool coin = false) {
    json settings = {{"toDisable", off}, {"toEnable", on}};
    if (coin) settings["isRevealingCoin"] = true;
    return json::array({{{"kind", "ToggleObjectsOnClick"}, {"settings", settings}}});
}

// Chains count from 0 and steps from 1: the first step of the first chain is "c0s1".
std::string stepId(int chain, int step) { return "c" + std::to_string(chain) + "s" + std::to_string(step); }

}  // namespace

// Must name the same nesting as the gate loop in writeChainsFixture(), where the last chain's part
// is the outermost. Two chains give "Rooms/Hall/Gates1/Gates0/Gate".
std::string chainsGoal(int chains) {
    std::string path = "Rooms/Hall";
    for (int c = chains - 1; c >= 0; --c) path += "/Gates" + std::to_string(c);
    return path + "/Gate";
}

// Expects at least one step, and at least one chain when softLock or fleetingCoin is set, as both
// take a remainder by chains. lostCoin needs three steps and a coin to have an effect,
// fleetingCoin two steps and two coins.
void writeChainsFixture(const std::filesystem::path& dir, int chains, int steps, int coins, const ChainsFaults& faults,
                        int rooms) {
    namespace fs = std::filesystem;
    // Deletes everything in the folder, so nothing from an earlier call, such as the pictures, is
    // left over. Never pass a folder that holds other files.
    fs::remove_all(dir);
    // A file stream does not create missing folders, so this has to come before the scene is
    // written.
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "game.json") << json{{"firstScene", "Game"},
                                             {"layers", {"Default", "Items", "Effects", "UI"}},
                                             {"referenceScreen", {1280, 720}},
                                             {"pixelsPerUnit", 10}}
                                            .dump(1);
    std::ofstream(dir / "settings.json") << "{}";

    // Chain c and coin i lie in room c % rooms and i % rooms; the hall is
    // the first, and an arrow in each leads on to the next, round.
    if (rooms < 1) rooms = 1;
    // With rooms at least 1 by now, the hall exists and the remainders below are defined.
    std::vector<json> roomObjects(size_t(rooms), json::array());
    for (int r = 0; r < rooms; ++r) {
        // As large as the view: 81 units high, and 144 wide at 1280x720.
        roomObjects[size_t(r)].push_back(
            {{"name", "Wall"}, {"parts", {{"sprite", {{"color", "#445566"}, {"size", {144, 81}}}}}}});
        if (rooms == 1) continue;
        json arrow = box("ToNext", "to-next" + std::to_string(r), 66, -30, true, "#EEEEEE");
        // Leads round in a ring: with three rooms the targets are room1, room2 and then the hall.
        arrow["scripts"] = json::array(
            {{{"kind", "MoveToRoomOnClick"}, {"settings", {{"targetRoom", r + 1 == rooms ? "hall" : "room" + std::to_string(r + 1)}}}}});
        roomObjects[size_t(r)].push_back(arrow);
    }
    // A reference into the vector, valid because the vector is not resized after this.
    json& hall = roomObjects[0];
    for (int c = 0; c < chains; ++c) {
        json& room = roomObjects[size_t(c % rooms)];
        // Rows are 9 apart and steps 7, so the 5-unit boxes of the chains do not overlap: step 1
        // of chain 0 is at (-58, 30), step 1 of chain 1 at (-58, 21).
        const float y = 30.0f - 9.0f * float(c);
        for (int s = 1; s <= steps; ++s) {
            // The braces make an array of one id, to which the lost coin can be added.
            json off = {stepId(c, s)};
            // The lost coin: the first chain's third step takes the first coin's place away.
            if (faults.lostCoin && c == 0 && s == 3) off.push_back("coin0");
            const json on = {s == steps ? "gates" + std::to_string(c) : stepId(c, s + 1)};
            // Only step 1 starts active. With three steps the clicks lead from c0s1 to c0s2, c0s3
            // and then gates0.
            json o = box("Step" + std::to_string(c) + "_" + std::to_string(s), stepId(c, s),
                         -65.0f + 7.0f * float(s), y, s == 1, "#AA4444");
            o["scripts"] = toggle(off, on);
            room.push_back(o);
        }
    }
    for (int i = 0; i < coins; ++i) {
        json o = box("Coin" + std::to_string(i), "coin" + std::to_string(i), -60.0f + 8.0f * float(i), -30, true,
                     "#DDBB33");
        o["scripts"] = toggle({"coin" + std::to_string(i)}, json::array(), true);
        // Ties coin 1 to step 2 of chain 1, or of chain 0 if that is the only one. That step is
        // active only from the click on step 1 until its own click.
        if (faults.fleetingCoin && i == 1) o["scripts"][0]["settings"]["activeObjectCondition"] = stepId(1 % chains, 2);
        roomObjects[size_t(i % rooms)].push_back(o);
    }
    if (faults.softLock) {
        // A click on the trap hides it and every step of one chain and shows nothing. Since a step
        // is shown only by the one before it, an unfinished chain can then no longer reach its
        // gate part.
        json off = json::array({"trap"});
        for (int s = 1; s <= steps; ++s) off.push_back(stepId(1 % chains, s));
        json o = box("Trap", "trap", 40, -20, true, "#222222");
        o["scripts"] = toggle(off, json::array());
        hall.push_back(o);
    }
    if (faults.unfindable) {
        // Starts hidden, and no script written here has its id in a toEnable list.
        json o = box("Sealed", "sealed", 50, -30, false, "#DDBB33");
        o["scripts"] = toggle({"sealed"}, json::array(), true);
        hall.push_back(o);
    }
    if (faults.memory) {
        json o = box("Lever", "lever", 30, -10, true, "#AAAAAA");
        o["scripts"] = json::array({{{"kind", "MemoryLever"}, {"settings", {{"up", "lever-up"}, {"down", "lever-down"}}}}});
        hall.push_back(o);
        hall.push_back({{"name", "LeverUp"}, {"id", "lever-up"}, {"position", {30, -5, 0}}});
        hall.push_back({{"name", "LeverDown"}, {"id", "lever-down"}, {"active", false}, {"position", {30, -15, 0}}});
    }
    if (faults.noRest) {
        fs::create_directories(dir / "pictures");
        std::ofstream(dir / "pictures/machine.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
        // The switch shows the machine, whose only frame lasts 100 s at 0.01 frames per second, so
        // the end of its animation is far off.
        json o = box("Switch", "switch", 60, -10, true, "#AA2222");
        o["scripts"] = toggle({"switch"}, {"machine"});
        hall.push_back(o);
        hall.push_back({{"name", "Machine"},
                        {"id", "machine"},
                        {"active", false},
                        {"position", {60, 0, 0}},
                        {"parts", {{"sprite", {{"color", "#666666"}, {"size", {5, 5}}}}}},
                        {"scripts",
                         {{{"kind", "FramesAnimator"},
                           {"settings", {{"framesAnimation", {{"FPS", 0.01}, {"frames", {"pictures/machine.svg"}}}}}}},
                          {{"kind", "ToggleObjectsOnAnimationEnd"}, {"settings", {{"blockCamera", true}}}}}}});
    }
    // The gate: nested parts, one shown by each chain's last step; its button
    // can be reached only once every part is shown.
    json inner = json::array(
        {box("GateButton", "gate-button", 60, 20, true, "#FFFFFF"),
         {{"name", "Gate"}, {"id", "gate"}, {"active", false}, {"position", {60, 10, 0}}}});
    // Has to be set before the wrapping below, after which inner[0] is a gate part and no longer
    // the button.
    inner[0]["scripts"] = toggle({"gate-button"}, {"gate"});
    // Each round wraps what there is so far in one more hidden part, so gates0 is the innermost.
    for (int c = 0; c < chains; ++c)
        inner = json::array({{{"name", "Gates" + std::to_string(c)},
                              {"id", "gates" + std::to_string(c)},
                              {"active", false},
                              {"children", inner}}});
    // Usually one object, the outermost part; without chains it is the button and the gate
    // themselves.
    for (const auto& o : inner) hall.push_back(o);

    json roomList = json::array();
    // Rooms are 200 apart and their walls 144 wide, so a view centred on one wall does not show
    // the next. The ids must match the arrows' targets above.
    for (int r = 0; r < rooms; ++r)
        roomList.push_back({{"name", r == 0 ? "Hall" : "Room" + std::to_string(r)},
                            {"id", r == 0 ? "hall" : "room" + std::to_string(r)},
                            {"position", {200.0f * float(r), 0, 0}},
                            {"scripts", {{{"kind", "Room"}}}},
                            {"children", roomObjects[size_t(r)]}});
    // The ids in the Items settings must match the objects further down, and the layer names must
    // be among those in game.json.
    json scene = {
        {"objects",
         {{{"name", "CameraRig"},
           {"position", {-0.1, 0.1, 0}},
           {"scripts", {{{"kind", "CameraManager"}, {"settings", {{"MoveSpeed", 200}}}}}},
           {"children",
            {{{"name", "Camera"}, {"parts", {{"camera", {{"orthographicSize", 40.5}}}}}},
             {{"name", "Bar"},
              {"id", "bar"},
              {"position", {-40, -32, 0}},
              {"scripts",
               {{{"kind", "Items"},
                 {"settings",
                  {{"offset", 12}, {"selectionBackground", "selection"}, {"newItemEffect", "effect"},
                   {"selectedItemText", "caption"}, {"FlyingItem", "flying"}}}}}},
              {"children",
               {{{"name", "Effect"},
                 {"id", "effect"},
                 {"active", false},
                 {"parts", {{"sprite", {{"color", "#FFEE6660"}, {"size", {11, 11}}, {"layer", "Items"}}}}}}}}},
             {{"name", "Caption"},
              {"id", "caption"},
              {"position", {0, -38, 0}},
              {"parts", {{"text", {{"text", ""}, {"fontSize", 3}, {"layer", "UI"}}}}}},
             {{"name", "Selection"},
              {"id", "selection"},
              {"active", false},
              {"parts", {{"sprite", {{"color", "#FFFFFF40"}, {"size", {11, 11}}, {"layer", "Items"}}}}}}}}},
          {{"name", "Saver"}, {"scripts", {{{"kind", "StateSaver"}}, {{"kind", "SoundManager"}}}}},
          {{"name", "Flying"},
           {"id", "flying"},
           {"active", false},
           {"parts", {{"sprite", {{"color", "#FFFFFF"}, {"size", {4, 4}}, {"layer", "UI"}}}}}},
          {{"name", "Rooms"},
           {"children", roomList}}}}};
    // The file name must match firstScene in game.json.
    std::ofstream(dir / "scenes/Game.json") << scene.dump(1);
}

}  // namespace vostrel::testing
