#pragma once
// Watching the content folder while the game runs, for authors: a changed
// file makes the game load the new scene data and go on in the same room from
// the same store. Data with faults is not loaded; the faults are reported and
// the game goes on with the last good data.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vostrel {

class ContentWatch {
public:
    // With `suffix` only the files whose names end in it count (".py").
    explicit ContentWatch(std::filesystem::path dir,
                          std::chrono::milliseconds between = std::chrono::milliseconds(250), std::string suffix = {});
    // True when a file under the folder appeared, went away or changed
    // (time or size) since the last call that said so. Looks at most once
    // every `between`, so it is cheap to call every frame.
    bool changed();
    // Takes the folder as it is now as seen, so that a change already dealt
    // with is not reported again.
    void sync() { seen_ = snapshot(); }
private:
    using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, uintmax_t>>;
    Snapshot snapshot() const;
    std::filesystem::path dir_;
    Snapshot seen_;
    std::chrono::milliseconds between_;
    std::string suffix_;
    std::chrono::steady_clock::time_point nextLook_;
};

}  // namespace vostrel
