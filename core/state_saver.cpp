#include "core/state_saver.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "rooms/camera_manager.h"

namespace vostrel {

namespace {

constexpr const char* kMarkerKey = "SaveState";

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One key of the object tree: the key string is built once, when a save first
// meets an object at this path, and kept for the rest of the run. `written`
// points at the write cache's entry for the key once there is one. Keys are
// shared by every object with the same path of names, as the store shares them.
struct KeyNode {
    std::string key;
    bool* written = nullptr;
    std::string name;
    std::unordered_map<std::string, std::unique_ptr<KeyNode>, StringHash, std::equal_to<>> children;
    // The node last used for the child at each position: in a scene that did
    // not change, a save finds every key by one comparison of names.
    std::vector<KeyNode*> byPosition;

    KeyNode& child(size_t position, const std::string& childName) {
        if (position < byPosition.size()) {
            KeyNode* last = byPosition[position];
            if (last && last->name == childName) return *last;
        } else {
            byPosition.resize(position + 1, nullptr);
        }
        auto it = children.find(std::string_view(childName));
        if (it == children.end()) {
            auto node = std::make_unique<KeyNode>();
            node->key = key + ":" + childName;
            node->name = childName;
            it = children.emplace(childName, std::move(node)).first;
        }
        byPosition[position] = it->second.get();
        return *it->second;
    }
};

// What the saver keeps for the whole run of the application.
struct SaverRunState {
    bool saveNeeded = false;
    bool isOnStartup = false;
    // The camera manager went away with movement locked and a save pending:
    // the pending save must not be carried out by the saver after it.
    bool cameraLeftLocked = false;
    SaveEvent performStateSave;
    // The write cache: for each object key, the flag last written under it.
    std::unordered_map<std::string, bool, StringHash, std::equal_to<>> cache;
    KeyNode keys{kMarkerKey, nullptr, {}, {}, {}};

    void clearCache() {
        cache.clear();
        keys.children.clear();
        keys.byPosition.clear();
    }
};

SaverRunState& saverState(Engine& engine) { return engine.runState().getOrCreate<SaverRunState>(); }

void saveRecursive(SaverRunState& state, PreferenceStore& store, KeyNode& parentKey, size_t position,
                   const SceneObject& object) {
    KeyNode& node = parentKey.child(position, object.name());
    const bool flag = object.activeSelf();
    if (!node.written) {
        auto it = state.cache.find(std::string_view(node.key));
        if (it != state.cache.end()) node.written = &it->second;
    }
    if (!node.written || *node.written != flag) {
        store.setInt(node.key, flag ? 1 : 0);
        if (node.written)
            *node.written = flag;
        else
            node.written = &state.cache.emplace(node.key, flag).first->second;
    }
    // Indices, not iterators: nothing runs during the walk, but the list is
    // read afresh at every step all the same.
    for (size_t i = 0; i < object.childCount(); ++i)
        if (const SceneObject* c = object.child(i)) saveRecursive(state, store, node, i, *c);
}

void loadRecursive(const PreferenceStore& store, const std::string& prefix, SceneObject& object) {
    const std::string key = prefix + object.name();
    const int value = store.getInt(key, object.activeSelf() ? 1 : 0);
    const bool active = value == 1;
    if (object.activeSelf() != active) object.setActive(active);
    // Scripts woken by the restore may change the child list; walk a copy.
    const auto children = object.children();
    const std::string childPrefix = key + ":";
    for (const auto& c : children)
        if (c) loadRecursive(store, childPrefix, *c);
}

}  // namespace

// --- SaveEvent -----------------------------------------------------------------

SaveEvent::Subscription SaveEvent::subscribe(Handler handler) {
    const Subscription id = next_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void SaveEvent::unsubscribe(Subscription id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void SaveEvent::invoke() const {
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers)
        if (handler) handler();
}

// --- the static operations -------------------------------------------------------

void StateSaver::ForceSave(Engine& engine) { saverState(engine).saveNeeded = true; }

bool StateSaver::SaveNeeded(Engine& engine) { return saverState(engine).saveNeeded; }

SaveEvent& StateSaver::PerformStateSave(Engine& engine) { return saverState(engine).performStateSave; }

bool StateSaver::IsOnStartup(Engine& engine) { return saverState(engine).isOnStartup; }

bool StateSaver::StateAvailable(Engine& engine) { return engine.store().getInt(kMarkerKey, 0) == 1; }

void StateSaver::Reset(Engine& engine) {
    engine.store().deleteAll();
    saverState(engine).clearCache();
}

std::string StateSaver::GetObjectName(const SceneObject& object) {
    std::string name = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) name = p->name() + ":" + name;
    return name;
}

bool StateSaver::CameraIsFree(const CameraManager* camera) {
    // A stale hourglass flag (left set by a lock that ended without a glide)
    // must not hold saves back: the hourglass only shows while movement is
    // locked, and progress made during the lock would otherwise wait for the
    // next glide and be lost if the player left first.
    return !camera || camera->IsMovementEnabled();
}

void StateSaver::DoSave(Engine& engine, const Scene& scene) {
    SaverRunState& state = saverState(engine);
    state.performStateSave.invoke();
    PreferenceStore& store = engine.store();
    store.setInt(kMarkerKey, 1);
    for (size_t i = 0; i < scene.roots().size(); ++i)
        if (const SceneObject* root = scene.roots()[i].get()) saveRecursive(state, store, state.keys, i, *root);
}

void StateSaver::SavePendingOnLeave(Engine& engine, const CameraManager* camera) {
    SaverRunState& state = saverState(engine);
    if (!state.saveNeeded) return;
    if (camera) {
        if (!CameraIsFree(camera)) {
            state.cameraLeftLocked = true;
            return;
        }
        DoSave(engine, camera->object().scene());
        state.saveNeeded = false;
    }
}

// --- the script ------------------------------------------------------------------

void StateSaver::created() {
    Engine& e = engine();
    SaverRunState& state = saverState(e);
    state.cameraLeftLocked = false;
    if (!StateAvailable(e)) return;
    state.isOnStartup = true;
    // Scripts woken by the restore may add roots; walk a copy.
    const auto roots = object().scene().roots();
    for (const auto& root : roots)
        if (root) loadRecursive(e.store(), std::string(kMarkerKey) + ":", *root);
    state.isOnStartup = false;
}

void StateSaver::firstFrame() { startRoutine(requestSaves()); }

Routine StateSaver::requestSaves() {
    for (;;) {
        co_await seconds(SaveInterval);
        ForceSave(engine());
    }
}

void StateSaver::afterEveryFrame() {
    Engine& e = engine();
    SaverRunState& state = saverState(e);
    if (!state.saveNeeded) return;
    if (!CameraIsFree(CameraManager::Instance(e))) return;
    DoSave(e, object().scene());
    state.saveNeeded = false;
}

void StateSaver::disabled() {
    if (object().isDestroyed()) leaveWithPendingSave();
}

void StateSaver::destroyed() { leaveWithPendingSave(); }

void StateSaver::leaveWithPendingSave() {
    Engine& e = engine();
    SaverRunState& state = saverState(e);
    if (!state.saveNeeded || state.cameraLeftLocked) return;
    const CameraManager* camera = CameraManager::LastRegistered(e);
    if (camera && &camera->object().scene() != &object().scene()) camera = nullptr;
    if (!CameraIsFree(camera)) return;
    DoSave(e, object().scene());
    state.saveNeeded = false;
}

}  // namespace vostrel
