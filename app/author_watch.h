#pragma once
// What `play --watch` does between frames. It follows the content folder,
// and, when the author names one with --source, the generator that writes
// the folder's scenes: a change to the generator's Python files runs it
// (`PYTHON -B SOURCE --out SCRATCH`), and only when it succeeds are the files
// it wrote copied into the content folder and loaded. A failing generator is
// shown like a fault of the data, and the game goes on with what it had.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/content_watch.h"

namespace vostrel {

class Engine;
class GameDriver;

// The Python that runs generators: the build's (VOSTREL_PYTHON), else the
// first python3 on the PATH.
std::string generatorPython();

struct GeneratorRun {
    bool ok = false;
    bool changed = false;  // it wrote something the content folder did not hold
    // The faults, as lines an editor opens: the generator's own file and
    // line where Python's traceback names one (FILE:LINE:1: error: ...),
    // then what else it printed.
    std::vector<std::string> faults;
};
// Runs `source` with `python` into a scratch folder and, when it exits 0,
// copies what it wrote into `contentDir`. No shell is involved: the words go
// to the program as they are. A generator that has not finished within
// `limit` is stopped and counts as failed.
GeneratorRun runGenerator(const std::string& python, const std::filesystem::path& source,
                          const std::filesystem::path& contentDir,
                          std::chrono::seconds limit = std::chrono::seconds(60));

struct WatchStep {
    // GeneratorMended: the generator runs again after failing, and what it
    // writes is what the game already has (its fault can go from the screen).
    enum class Kind { Nothing, Reloaded, Refused, GeneratorFailed, GeneratorMended };
    Kind kind = Kind::Nothing;
    std::vector<std::string> faults;  // for Refused and GeneratorFailed
};

class AuthorWatch {
public:
    // `source` empty: no generator, only the content folder is followed.
    AuthorWatch(std::filesystem::path contentDir, std::filesystem::path source = {},
                std::chrono::milliseconds between = std::chrono::milliseconds(250));
    const std::filesystem::path& source() const { return source_; }
    // Runs the generator now (the game's start: the scenes are the source's
    // from the first frame). Nothing when there is no generator.
    GeneratorRun generate();
    // One look: runs the generator if its source changed, then reloads the
    // content if it changed.
    WatchStep step(GameDriver& driver, Engine& engine);

private:
    std::filesystem::path contentDir_;
    std::filesystem::path source_;
    ContentWatch content_;
    std::optional<ContentWatch> sourceWatch_;
    bool generatorFailing_ = false;
};

}  // namespace vostrel
