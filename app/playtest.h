#pragma once
// Playtests: scripts that drive the game frame by frame and check what it
// does. One command per line; "#" starts a comment. See docs/content.md.
//
//   start Game
//   tap Rooms/Kitchen/Door        # or  tap #door
//   wait 0.5
//   expect active Rooms/Kitchen/OpenDoor true
//   expect event Click:Kitchen-Door
//
// Every frame is 1/60 s of game time. Positions in commands are world units;
// the runner turns them into screen pixels through the main camera, so a
// script does not depend on the screen size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"

namespace vostrel {

class Engine;
class AnalyticsLog;

struct PlayStep {
    int line = 0;
    std::string verb;               // "tap", "expect", ...
    std::vector<std::string> args;  // for "expect": the kind first ("active", "pref", ...)
    std::string text;               // the line as written (for messages)
};

struct Playtest {
    std::string file;  // as named in messages
    std::vector<PlayStep> steps;
};

// Parses a playtest; every fault is "FILE:LINE: message". False when there was any.
bool parsePlaytest(const std::string& text, const std::string& fileLabel, Playtest& out,
                   std::vector<std::string>& errors);
// Reads a playtest file. A fault names the file.
bool readPlaytest(const std::string& path, Playtest& out, std::vector<std::string>& errors);

// What the runner needs from whoever owns the engines.
class PlaytestDriver {
public:
    virtual ~PlaytestDriver() = default;
    // A new engine on the run's data folder, services installed, with the
    // first scene requested (it is built in the next frame).
    virtual std::unique_ptr<Engine> startEngine() = 0;
    // One frame of `dt` seconds with `input`.
    virtual void frame(Engine& engine, double dt, const InputState& input) = 0;
    // Ends the run of an engine as quitting does (scene unloaded, store flushed).
    virtual void stopEngine(Engine& engine) = 0;
    // Where analytics events are heard; null: event expectations fail.
    virtual AnalyticsLog* analytics() = 0;
};

struct PlaytestResult {
    bool passed = true;
    int line = 0;           // the failing step's line
    std::string message;    // "FILE:LINE: expected ..., saw ..."
    int framesRun = 0;
};

// Runs every step in order and stops at the first failure. `finished` (if
// given) sees the last engine before it is stopped, passed or not (for a
// screenshot).
PlaytestResult runPlaytest(const Playtest& test, PlaytestDriver& driver,
                           const std::function<void(Engine&)>& finished = {});

inline constexpr double kPlaytestFrameTime = 1.0 / 60.0;

}  // namespace vostrel
