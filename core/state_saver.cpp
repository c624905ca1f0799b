#include "core/state_saver.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/game_settings.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace vostrel {

namespace {

constexpr const char* kMarkerKey = "SaveState";

// One key of the object tree: the key string is built once, when a save first
// meets an object at this path, and kept for the rest of the run, together
// with the write cache's entry for it. Keys are shared by every object with
// the same path of names, as the store shares them.
struct KeyNode {
    // What a save reads of an unchanged scene comes first, in one cache line.
    std::string name;
    const KeyNode* parent = nullptr;
    // Where the write cache keeps the flag last written under the key. Paths
    // of names that make the same key string ("A:B" under the root and "B"
    // under "A") share one.
    uint32_t slot = 0;
    std::string key;
    // The children met so far, in a list; a family large enough to make
    // looking through it slow gets an index beside it.
    KeyNode* firstChild = nullptr;
    KeyNode* lastChild = nullptr;
    KeyNode* nextSibling = nullptr;
    uint32_t childCount = 0;
    std::unique_ptr<std::unordered_map<std::string_view, KeyNode*>> childIndex;

    static constexpr uint32_t kListedChildren = 16;

    KeyNode* findChild(std::string_view childName) const {
        if (childIndex) {
            auto it = childIndex->find(childName);
            return it == childIndex->end() ? nullptr : it->second;
        }
        for (KeyNode* c = firstChild; c; c = c->nextSibling)
            if (c->name == childName) return c;
        return nullptr;
    }
    void addChild(KeyNode& child) {
        (lastChild ? lastChild->nextSibling : firstChild) = &child;
        lastChild = &child;
        ++childCount;
        if (childIndex) {
            childIndex->emplace(std::string_view(child.name), &child);
        } else if (childCount > kListedChildren) {
            childIndex = std::make_unique<std::unordered_map<std::string_view, KeyNode*>>();
            for (KeyNode* c = firstChild; c; c = c->nextSibling) childIndex->emplace(std::string_view(c->name), c);
        }
    }
    void clearChildren() {
        firstChild = lastChild = nullptr;
        childCount = 0;
        childIndex.reset();
    }
};

// The write cache, laid out for the common save in which the tree did not
// change shape: the nodes are made in the order of the walk that first met
// them, and `walk` lists the nodes of the last save in walk order, so such a
// save is one pass over memory in order, one name comparison per object.
struct SaveKeys {
    std::deque<KeyNode> nodes;
    KeyNode root;
    std::unordered_map<std::string_view, KeyNode*> byKey;
    bool nameWithColon = false;
    // The write cache: for each key's slot, the flag last written under it in
    // this run, -1 for none yet. Small and dense, so a save reads it in order.
    std::vector<int8_t> written;
    std::vector<KeyNode*> walk;
    // The objects of the last save in walk order, beside their keys, and the
    // tree they were taken from: while the engine's tree version stays the
    // same, a save runs down this list alone.
    struct Saved {
        const SceneObject* object;
        uint32_t slot;  // the node's, kept here so the list is all a save reads
        const KeyNode* node;
    };
    std::vector<Saved> objects;
    // Where each object of `objects` stands in it, made the first time a save
    // follows the engine's log of changed flags after a walk (so a tree that
    // changes at every save never pays for it).
    std::unordered_map<const SceneObject*, uint32_t> indexOf;
    bool indexed = false;
    const Scene* objectsScene = nullptr;
    uint64_t objectsVersion = 0;
    // The engine's count of own-flag changes when the last save had written
    // every flag: while it and the tree stay the same, nothing differs from
    // the cache. Only while no two objects share a key, since two objects of
    // one key with different flags write both at every save.
    uint64_t flagsVersion = 0;
    bool sharedSlots = false;
    // For each slot, the last full walk that wrote it (to find slots shared).
    std::vector<uint32_t> slotWalk;
    uint32_t walkNumber = 0;

    SaveKeys() { root.key = kMarkerKey; }

    void clear() {
        objects.clear();
        objectsScene = nullptr;
        sharedSlots = false;
        slotWalk.clear();
        walk.clear();
        byKey.clear();
        nameWithColon = false;
        written.clear();
        root.clearChildren();
        nodes.clear();
    }

    KeyNode& child(KeyNode& parent, const std::string& childName) {
        if (KeyNode* known = parent.findChild(childName)) return *known;
        KeyNode& node = nodes.emplace_back();
        node.key.reserve(parent.key.size() + 1 + childName.size());
        node.key.append(parent.key).append(":").append(childName);
        node.name = childName;
        node.parent = &parent;
        // Names without ":" give every path a key of its own; only once a name
        // with one appears can two paths meet in one key, and from then on
        // every key is looked up.
        if (!nameWithColon && childName.find(':') != std::string::npos) {
            nameWithColon = true;
            for (KeyNode& earlier : nodes)
                if (&earlier != &node) byKey.try_emplace(std::string_view(earlier.key), &earlier);
        }
        KeyNode* owner = &node;
        if (nameWithColon) owner = byKey.try_emplace(std::string_view(node.key), &node).first->second;
        if (owner == &node) {
            node.slot = uint32_t(written.size());
            written.push_back(-1);
        } else {
            node.slot = owner->slot;
        }
        parent.addChild(node);
        return node;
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
    SaveKeys cache;

    void clearCache() { cache.clear(); }
};

SaverRunState& saverState(Engine& engine) { return engine.runState().getOrCreate<SaverRunState>(); }

// One save's walk of the tree, in the order the keys are written.
class SaveWalk {
public:
    SaveWalk(SaveKeys& keys, PreferenceStore& store) : keys_(keys), store_(store) {}

    void visit(KeyNode& parentKey, const SceneObject& object) {
        KeyNode* node = nullptr;
        if (at_ < keys_.walk.size()) {
            KeyNode* last = keys_.walk[at_];
            if (last->parent == &parentKey && last->name == object.name()) node = last;
        }
        if (!node) {
            node = &keys_.child(parentKey, object.name());
            if (at_ < keys_.walk.size())
                keys_.walk[at_] = node;
            else
                keys_.walk.push_back(node);
        }
        ++at_;
        keys_.objects.push_back({&object, node->slot, node});
        if (keys_.slotWalk.size() < keys_.written.size()) keys_.slotWalk.resize(keys_.written.size(), 0);
        uint32_t& lastWalk = keys_.slotWalk[node->slot];
        if (lastWalk == keys_.walkNumber) keys_.sharedSlots = true;
        lastWalk = keys_.walkNumber;
        const int8_t flag = object.activeSelf() ? 1 : 0;
        int8_t& cached = keys_.written[node->slot];
        if (cached != flag) {
            store_.setInt(node->key, flag);
            cached = flag;
        }
        // Indices, not iterators: nothing runs during the walk, but the list is
        // read afresh at every step all the same.
        const auto& children = object.children();
        for (size_t i = 0; i < children.size(); ++i)
            if (const SceneObject* c = children[i].get(); c && !c->passing()) visit(*node, *c);
    }

    // Objects gone since the last save leave the walk.
    void finish() { keys_.walk.resize(at_); }

private:
    SaveKeys& keys_;
    PreferenceStore& store_;
    size_t at_ = 0;
};

void loadRecursive(const PreferenceStore& store, const std::string& prefix, SceneObject& object) {
    const std::string key = prefix + object.name();
    const int value = store.getInt(key, object.activeSelf() ? 1 : 0);
    const bool active = value == 1;
    if (object.activeSelf() != active) object.setActive(active);
    // Scripts woken by the restore may change the child list; walk a copy.
    const auto children = object.children();
    const std::string childPrefix = key + ":";
    for (const auto& c : children)
        if (c && !c->passing()) loadRecursive(store, childPrefix, *c);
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
    // The player's settings are no part of the saved game: they stay.
    PreferenceStore& store = engine.store();
    std::vector<std::pair<std::string, PreferenceStore::Value>> settings;
    for (auto& [key, value] : store.values())
        if (GameSettings::IsSettingsKey(key)) settings.emplace_back(key, value);
    store.deleteAll();
    for (const auto& [key, value] : settings) {
        if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        else store.setString(key, std::get<std::string>(value));
    }
    saverState(engine).clearCache();
}

std::string StateSaver::GetObjectName(const SceneObject& object) {
    std::string name = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) name = p->name() + ":" + name;
    return name;
}

namespace {

struct CameraSlot {
    std::weak_ptr<const ObjectScript> script;
    const SavedCamera* camera = nullptr;
};

// The camera named last while its script is still there, even when its
// object is already queued for destruction because its scene is being left
// (only for the last save of a scene); `script` gets its script. Null when
// none.
const SavedCamera* lastCamera(Engine& engine, const ObjectScript** script = nullptr) {
    const CameraSlot* slot = engine.runState().get<CameraSlot>();
    if (!slot) return nullptr;
    const ObjectScript* s = slot->script.lock().get();
    if (!s || s->isRemoved()) return nullptr;
    if (script) *script = s;
    return slot->camera;
}

// The camera named last, or null when none is or its object has been destroyed.
const SavedCamera* currentCamera(Engine& engine) {
    const ObjectScript* script = nullptr;
    const SavedCamera* camera = lastCamera(engine, &script);
    return camera && !script->object().isDestroyed() ? camera : nullptr;
}

}  // namespace

void StateSaver::SetCamera(Engine& engine, const ObjectScript& script, const SavedCamera& camera) {
    CameraSlot& slot = engine.runState().getOrCreate<CameraSlot>();
    slot.script = script.weak_from_this();
    slot.camera = &camera;
}

bool StateSaver::CameraIsFree(const SavedCamera* camera) {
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
    SaveKeys& keys = state.cache;
    if (keys.objectsScene == &scene && keys.objectsVersion == engine.treeVersion()) {
        // The same objects under the same names as at the last save; when no
        // own flag changed either, every one of them is as written.
        if (keys.flagsVersion == engine.activeFlagsVersion() && !keys.sharedSlots) return;
        if (!keys.sharedSlots && engine.flagLogComplete()) {
            // Only the objects whose flags changed since the last save can
            // differ from what was written: the save costs what changed.
            if (!keys.indexed) {
                keys.indexOf.clear();
                keys.indexOf.reserve(keys.objects.size());
                for (uint32_t i = 0; i < keys.objects.size(); ++i) keys.indexOf.emplace(keys.objects[i].object, i);
                keys.indexed = true;
            }
            for (const SceneObject* changed : engine.flagLog()) {
                auto at = keys.indexOf.find(changed);
                if (at == keys.indexOf.end()) continue;  // not saved (outside the walk)
                const SaveKeys::Saved& saved = keys.objects[at->second];
                const int8_t flag = saved.object->activeSelf() ? 1 : 0;
                int8_t& cached = keys.written[saved.slot];
                if (cached != flag) {
                    store.setInt(saved.node->key, flag);
                    cached = flag;
                }
            }
            engine.clearFlagLog();
            keys.flagsVersion = engine.activeFlagsVersion();
            return;
        }
        for (const SaveKeys::Saved& saved : keys.objects) {
            const int8_t flag = saved.object->activeSelf() ? 1 : 0;
            int8_t& cached = keys.written[saved.slot];
            if (cached != flag) {
                store.setInt(saved.node->key, flag);
                cached = flag;
            }
        }
        engine.clearFlagLog();
        keys.flagsVersion = engine.activeFlagsVersion();
        return;
    }
    keys.objects.clear();
    keys.indexed = false;
    keys.sharedSlots = false;
    ++keys.walkNumber;
    SaveWalk walk(keys, store);
    // A dialog open over the scene, a tap's wave: no part of the saved game.
    for (size_t i = 0; i < scene.roots().size(); ++i)
        if (const SceneObject* root = scene.roots()[i].get(); root && !root->passing()) walk.visit(keys.root, *root);
    walk.finish();
    engine.clearFlagLog();
    keys.objectsScene = &scene;
    keys.objectsVersion = engine.treeVersion();
    keys.flagsVersion = engine.activeFlagsVersion();
}

void StateSaver::SavePendingOnLeave(Engine& engine, const SavedCamera* camera) {
    SaverRunState& state = saverState(engine);
    if (!state.saveNeeded) return;
    if (camera) {
        if (!CameraIsFree(camera)) {
            state.cameraLeftLocked = true;
            return;
        }
        DoSave(engine, camera->CameraScene());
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
        if (root && !root->passing()) loadRecursive(e.store(), std::string(kMarkerKey) + ":", *root);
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
    if (!CameraIsFree(currentCamera(e))) return;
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
    const ObjectScript* script = nullptr;
    const SavedCamera* camera = lastCamera(e, &script);
    if (camera && &script->object().scene() != &object().scene()) camera = nullptr;
    if (!CameraIsFree(camera)) return;
    DoSave(e, object().scene());
    state.saveNeeded = false;
}

}  // namespace vostrel
