/*
 * Detects changes in a folder tree by comparing snapshots, each a map from a file's relative path
 * to its time and size. The constructor takes the first snapshot, and changed() replaces it
 * whenever a later one differs, so that one change is reported once.
 */
#include "app/content_watch.h"

namespace vostrel {

ContentWatch::ContentWatch(std::filesystem::path dir, std::chrono::milliseconds between, std::string suffix)
    : dir_(std::move(dir)), between_(between), suffix_(std::move(suffix)) {
    seen_ = snapshot();
}

ContentWatch::Snapshot ContentWatch::snapshot() const {
    Snapshot files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty snapshot instead of an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string name = it->path().filename().string();
        if (!suffix_.empty() &&
            (name.size() < suffix_.size() || name.compare(name.size() - suffix_.size(), suffix_.size(), suffix_) != 0))
            continue;
        const auto time = it->last_write_time(fileEc);
        const auto size = it->file_size(fileEc);
        if (!fileEc) files[it->path().lexically_relative(dir_).string()] = {time, size};
    }
    return files;
}

bool ContentWatch::changed() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return false;
    nextLook_ = now + between_;
    Snapshot current = snapshot();
    if (current == seen_) return false;
    seen_ = std::move(current);
    return true;
}

}  // namespace vostrel
