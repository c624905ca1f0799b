/*
 * Links the player's data folder to IndexedDB through Emscripten's IDBFS. mount() parks its
 * callback in a file-level pointer; JavaScript fills the folder asynchronously and then calls the
 * exported vostrel_data_ready(), which runs the callback. From then on afterFrame() compares the
 * store's write count with the last one it saw and asks for a write-back when they differ.
 */
#include "platform/web/web_store.h"

#include <emscripten.h>

#include <memory>
#include <utility>

#include "platform/preference_store.h"

namespace vostrel {
namespace {

std::function<void()>* pendingReady = nullptr;

// Mounts the folder and fills it from IndexedDB, then calls back into C++.
EM_JS(void, webMountData, (const char* dir), {
    const path = UTF8ToString(dir);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.error("vostrel: cannot read the saved game from IndexedDB:", err);
        Module["_vostrel_data_ready"]();
    });
});

// Writes the mounted folders back to IndexedDB, one write-back at a time.
EM_JS(void, webSyncData, (), {
    const state = Module.vostrelSync || (Module.vostrelSync = {running: false, again: false});
    if (state.running) { state.again = true; return; }
    const run = function() {
        state.running = true;
        // Cleared before syncfs starts, so a request arriving during this run sets it again and
        // gets one further run; several such requests share that run.
        state.again = false;
        FS.syncfs(false, function(err) {
            state.running = false;
            if (err) console.error("vostrel: cannot write the saved game to IndexedDB:", err);
            if (state.again) run();
        });
    };
    run();
});

}  // namespace

void WebStoreSync::mount(std::function<void()> ready) {
    delete pendingReady;
    pendingReady = new std::function<void()>(std::move(ready));
    webMountData(kDataDir);
}

void WebStoreSync::afterFrame(const PreferenceStore& store) {
    if (store.writeCount() == seenWrites_) return;
    seenWrites_ = store.writeCount();
    ++syncs_;
    webSyncData();
}

}  // namespace vostrel

extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_data_ready() {
    using vostrel::pendingReady;
    if (!pendingReady) return;
    std::unique_ptr<std::function<void()>> ready(pendingReady);
    // Cleared before the call, so a mount() made inside the callback keeps its own pointer.
    pendingReady = nullptr;
    (*ready)();
}
