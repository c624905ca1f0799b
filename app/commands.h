#pragma once
// The `vostrel` command: play (the default), replay, check, kinds and prove.
#include <filesystem>
#include <string>
#include <vector>

namespace vostrel {

class ScriptRegistry;

// Parses the command line and runs the verb; returns the exit code.
int runVostrel(int argc, char** argv);

// The verbs, for the command line and for tests. `registry` holds the script
// kinds that the content may name.
struct ReplayOptions {
    std::string script;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: a fresh temporary folder, removed afterwards
    std::string seed;               // "" for none
    std::string screen;             // "" for the playtest's own or 1280x720
    std::filesystem::path eventsFile;
    std::filesystem::path screenshot;
    bool mobile = false;
    bool overlay = false;  // draw the authors' overlay into screenshots
};
int runReplay(const ReplayOptions& options, const ScriptRegistry& registry);
int runCheck(const std::filesystem::path& contentDir, const ScriptRegistry& registry);
struct PlayOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    bool mobile = false;
    bool watch = false;    // load changed scene data while playing
    std::filesystem::path source;  // with watch: the generator run when its source changes
    bool overlay = false;  // start with the authors' overlay shown
};
int runPlay(const PlayOptions& options, const ScriptRegistry& registry);

// Where a command without --content looks for its content, in order: beside
// its own file as installed (PREFIX/games/vostrel finds
// PREFIX/share/vostrel/content), then the folder that a file named
// kContentMarker beside it names. The build writes that file next to the
// command it builds, so a run from the build tree finds the source tree's
// content; no install carries it. Empty for an unknown `executable`.
inline constexpr const char* kContentMarker = "vostrel.content";
std::vector<std::filesystem::path> contentPlaces(const std::filesystem::path& executable);
// The first of `places` that holds a game.json; empty, with `error` naming
// every place, when none does.
std::filesystem::path findContentDir(const std::vector<std::filesystem::path>& places, std::string& error);
// The running program's own file ("" where the system does not say).
std::filesystem::path runningExecutable();
// $XDG_DATA_HOME/vostrel, else ~/.local/share/vostrel.
std::filesystem::path defaultDataDir();

}  // namespace vostrel
