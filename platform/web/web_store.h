#pragma once
// The player's store in a browser page (the web build only). The data
// folder is an IndexedDB-backed file system: its files are read from
// IndexedDB once before the game starts, and written back after every
// store flush that wrote something, so a closed tab loses at most the last
// frame. Writes back never overlap: one that is asked for while another
// runs follows it.
#include <functional>

namespace vostrel {

class PreferenceStore;

class WebStoreSync {
public:
    // The data folder's mount point.
    static constexpr const char* kDataDir = "/data";

    // Mounts the data folder and reads it from IndexedDB; `ready` runs once
    // that is done (also when it failed: then the game starts with an empty
    // store, reported on the console).
    static void mount(std::function<void()> ready);

    // Writes the data folder back when `store` wrote since the last call.
    void afterFrame(const PreferenceStore& store);
    // How many write-backs were asked for.
    int syncs() const { return syncs_; }

private:
    int seenWrites_ = 0;
    int syncs_ = 0;
};

}  // namespace vostrel
