#pragma once
// Playtests: scripts that drive the game frame by frame and check what it
// does. One command per line; "#" starts a comment. See docs/content-playtests.md.
//
//   start Game
//   tap Rooms/Kitchen/Door        # or  tap #door
//   wait 0.5
//   expect active Rooms/Kitchen/OpenDoor true
//   expect event Click:Kitchen-Door
//   expect sound sounds/door.wav
//
// Every frame is 1/60 s of game time. Positions in commands are world units;
// the runner turns them into screen pixels through the main camera, so a
// script does not depend on the screen size.
#include <cstdint>
#include <filesystem>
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
    std::vector<bool> quoted;       // for each of args: whether it was written in "double quotes"
    std::string text;               // the line as written (for messages)
};

struct Playtest {
    std::string file;  // as named in messages
    std::vector<PlayStep> steps;
    // From the header comments: "# screen: WxH" ("" when not given) and "# mobile".
    std::string screen;
    bool mobile = false;
};

inline constexpr double kPlaytestFrameTime = 1.0 / 60.0;
// The longest `wait` or `frames`, and the most that all of a playtest's
// frames may add up to: an hour of game time.
inline constexpr long long kPlaytestMaxFrames = 60LL * 60 * 60;
// The largest playtest file that is read.
inline constexpr uintmax_t kPlaytestMaxFileSize = uintmax_t(64) << 20;

// Parses a playtest; every fault is "FILE:LINE:1: error: message". False when there was any.
bool parsePlaytest(const std::string& text, const std::string& fileLabel, Playtest& out,
                   std::vector<std::string>& errors);
// Reads a playtest file. A fault names the file. `unreadable` (if given) says
// whether the file itself was refused (missing, not a regular file, too
// large) rather than a line of it.
bool readPlaytest(const std::string& path, Playtest& out, std::vector<std::string>& errors,
                  bool* unreadable = nullptr);
// Why a path cannot be read as a playtest, or "" when it can.
std::string playtestFileProblem(const std::string& path);

// A word as a playtest line writes it: as it is, or in "double quotes" (with
// \n, \" and \\) when it holds a blank, a quote or a backslash, so that
// splitPlaytestWords reads it back whole.
std::string playtestWord(const std::string& word);
// The parser's pieces, shared with the runner.
bool splitPlaytestWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                        std::string& error);
bool parsePlaytestNumber(const std::string& s, double& out);  // finite numbers only
bool parsePlaytestWhole(const std::string& s, long long& out);
// "1280x720" into a width and height; false when malformed.
bool parseScreenSize(const std::string& text, int& width, int& height);
// The frames a `wait` of that many seconds runs (rounded up).
long long playtestWaitFrames(double seconds);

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
    // Writes the frame last drawn to a PNG file; "" when written, else why not.
    virtual std::string screenshot(Engine& engine, const std::filesystem::path& file);
};

struct PlaytestResult {
    bool passed = true;
    int line = 0;           // the failing step's line
    std::string message;    // "FILE:LINE:1: error: expected ..., saw ..."
    long long framesRun = 0;
    bool interrupted = false;  // `stop` ended the run (not passed, not failed)
};

// Runs every step in order and stops at the first failure. `finished` (if
// given) sees the last engine before it is stopped, passed or not (for a
// screenshot). `stop` (if given) is asked before every frame; once it says
// so no more frames run and the run ends as interrupted at that step.
PlaytestResult runPlaytest(const Playtest& test, PlaytestDriver& driver,
                           const std::function<void(Engine&)>& finished = {}, std::function<bool()> stop = {});

}  // namespace vostrel
