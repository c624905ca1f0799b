// Scene: the tree of one loaded scene and the lookups into it.
#include <charconv>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {

namespace {

// Depth first, each parent before its children. The true result unwinds the recursion at the first
// match, so found is written at most once and keeps its old value when nothing matches.
bool visitActive(const std::vector<std::shared_ptr<SceneObject>>& list, std::string_view name,
                 SceneObject*& found) {
    for (const auto& o : list) {
        if (!o->activeInHierarchy()) continue;  // nothing below an inactive object is active
        if (o->name() == name) {
            found = o.get();
            return true;
        }
        if (visitActive(o->children(), name, found)) return true;
    }
    return false;
}

// Inactive and destroyed objects are visited too. The copied pointers keep this level in memory
// during the pass. An object added to this level is missed, but o->children() is read after the
// visit, so children added by it are reached.
void visitAll(const std::vector<std::shared_ptr<SceneObject>>& list,
              const std::function<void(SceneObject&)>& visit) {
    // By index over a copy: a visit may add or move objects.
    const auto snapshot = list;
    for (const auto& o : snapshot) {
        visit(*o);
        visitAll(o->children(), visit);
    }
}

// A destroyed object hides its whole subtree from the lookup, while inactive ones are still found.
// With a duplicate id, the first in depth-first order wins.
SceneObject* findIdIn(const std::vector<std::shared_ptr<SceneObject>>& list, std::string_view id) {
    for (const auto& o : list) {
        if (o->isDestroyed()) continue;
        if (o->id() == id) return o.get();
        if (SceneObject* found = findIdIn(o->children(), id)) return found;
    }
    return nullptr;
}

// "Name" or "Name[n]"; false when the brackets are malformed.
bool parseSegment(std::string_view segment, std::string_view& name, size_t& index) {
    index = 0;
    name = segment;
    if (segment.empty()) return false;
    if (segment.back() != ']') return true;
    const size_t open = segment.rfind('[');
    if (open == std::string_view::npos) return false;
    // For "Door[2]", open is 4 and the size 7, so one digit is taken from position 5: index 2,
    // name "Door". Comparing end with the end of the digits rejects "Door[2x]"; ec catches a
    // number too big for size_t.
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    name = segment.substr(0, open);
    return !name.empty();
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    if (parent && &parent->scene() != this) {
        logError("object '" + name + "' cannot be created under '" + parent->path() +
                 "', which is in another scene; it becomes a root");
        parent = nullptr;
    }
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    object->parent_ = parent;
    // Taken before the move below, which leaves object empty; the list then holds the owning
    // pointer, and parent_ is just a link back.
    SceneObject& result = *object;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    engine_->treeChanged();
    return result;
}

SceneObject* Scene::findActive(std::string_view name) const {
    SceneObject* found = nullptr;
    visitActive(roots_, name, found);
    return found;
}

void Scene::forEach(const std::function<void(SceneObject&)>& visit) const { visitAll(roots_, visit); }

// "Rooms/Door[1]" takes the first Rooms, then its second Door, counting only siblings that are not
// destroyed. There is no backtracking: if the chosen Rooms has no such Door, a second Rooms is not
// tried. An empty path or a trailing slash gives an empty segment and so nullptr.
SceneObject* Scene::findByPath(std::string_view path) const {
    const std::vector<std::shared_ptr<SceneObject>>* level = &roots_;
    SceneObject* current = nullptr;
    while (true) {
        const size_t slash = path.find('/');
        std::string_view name;
        size_t index = 0;
        if (!parseSegment(path.substr(0, slash), name, index)) return nullptr;
        current = nullptr;
        for (const auto& o : *level) {
            if (o->isDestroyed() || o->name() != name) continue;
            if (index-- == 0) {
                current = o.get();
                break;
            }
        }
        if (!current) return nullptr;
        if (slash == std::string_view::npos) return current;
        path.remove_prefix(slash + 1);
        level = &current->children();
    }
}

SceneObject* Scene::findById(std::string_view id) const {
    // Without this test an empty id would match the first object whose own id is empty.
    if (id.empty()) return nullptr;
    return findIdIn(roots_, id);
}

}  // namespace vostrel
