#pragma once
// The `vostrel` command: play (the default), replay and check.
#include <filesystem>
#include <string>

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
};
int runReplay(const ReplayOptions& options, const ScriptRegistry& registry);
int runCheck(const std::filesystem::path& contentDir, const ScriptRegistry& registry);
int runPlay(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir, bool mobile,
            const ScriptRegistry& registry);

// ./content when it exists, else the source tree's content folder.
std::filesystem::path defaultContentDir();
// $XDG_DATA_HOME/vostrel, else ~/.local/share/vostrel.
std::filesystem::path defaultDataDir();
// "1280x720" into a width and height; false when malformed.
bool parseScreenSize(const std::string& text, int& width, int& height);

}  // namespace vostrel
