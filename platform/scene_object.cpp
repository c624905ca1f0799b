/*
 * Implements the nodes of a scene tree. Ownership runs downwards: a parent's child list, or the
 * scene's root list, holds the shared pointers, while parent_ is a plain pointer back up that
 * positions, paths and active state are worked out from. Structural edits change the lists first
 * and then tell the engine, which hears of activation only when the effective state has really
 * flipped. Destruction is only started here: destroy() marks the subtree and hands the rest to the
 * engine.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {

namespace {

float divideOrKeep(float value, float by, float keep) { return by != 0 ? value / by : keep; }

}  // namespace

bool refTargetGone(const SceneObject* target) { return target->isDestroyed(); }
// A part has no destroyed flag of its own, so it shares the fate of its owner; a part without an
// owner does not count as gone.
bool refTargetGone(const Part* target) { return target->owner_ && target->owner_->isDestroyed(); }
bool refTargetGoneForGood(const SceneObject* target) { return target->destroyCompleted(); }
bool refTargetGoneForGood(const Part* target) { return target->owner_ && target->owner_->destroyCompleted(); }

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const { return scene_->engine(); }

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    engine().treeChanged();
}

SceneObject* SceneObject::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    // Reached when the object is in neither its parent's list nor the roots; setSiblingIndex takes
    // the negative result as a reason to do nothing.
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = siblingIndex();
    if (from < 0 || list.empty()) return;
    const int to = std::clamp(index, 0, int(list.size()) - 1);
    if (to == from) return;
    // This copy of the shared pointer keeps the object alive while the erase drops the list's own
    // reference.
    auto keep = list[size_t(from)];
    list.erase(list.begin() + from);
    // The index is the final position, so it needs no correction for the erase: moving A to 2 in
    // A, B, C, D leaves B, C, D, and inserting at 2 gives B, C, A, D.
    list.insert(list.begin() + to, std::move(keep));
    engine().treeChanged();
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    // A cycle would make each walk up parent_ (path, activeInHierarchy, position) run forever.
    if (newParent == this || (newParent && newParent->isDescendantOf(*this))) {
        logError("cannot move '" + path() + "' under '" + (newParent ? newParent->path() : "") +
                 "': it would become its own descendant");
        return;
    }
    if (newParent && &newParent->scene() != scene_) {
        logError("cannot move '" + path() + "' under '" + newParent->path() + "': it is in another scene");
        return;
    }
    if (destroyQueued_) {
        logWarning("'" + path() + "' is being destroyed; it is not moved");
        return;
    }
    // Both values are derived through parent_, so they must be read before the object is relinked.
    const Vec3 world = position();
    const bool wasActive = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::shared_ptr<SceneObject> keep = *it;
    from.erase(it);
    // Source and target may be the same list; the object was erased first, so moving it under its
    // present parent just makes it the last child.
    auto& to = newParent ? newParent->children_ : scene_->roots_;
    to.push_back(std::move(keep));
    parent_ = newParent;
    // Must follow the change of parent_, since setPosition converts into the new parent's space.
    // Only position is preserved: localScale_ stays as it is, so the world scale may change.
    if (keepWorldPosition) setPosition(world);
    engine().treeChanged();
    const bool nowActive = activeInHierarchy();
    // Reported last, when list, parent and position already agree, so whatever the engine runs in
    // response sees the finished move.
    if (!wasActive && nowActive) engine().objectActivated(*this);
    if (wasActive && !nowActive) engine().objectDeactivated(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    std::string result = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) result = o->name_ + "/" + result;
    return result;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyQueued_) return false;
    return true;
}

void SceneObject::setAsleep(bool asleep) {
    if (asleep_ == asleep) return;
    asleep_ = asleep;
    engine().sleepChanged();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    // Reported for each flip of the own flag, even under an inactive ancestor, where the effective
    // state does not change and neither call below is made.
    engine().activeFlagChanged(this);
    const bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) engine().objectActivated(*this);
    if (wasActive && !nowActive) engine().objectDeactivated(*this);
}

static void markDestroyed(SceneObject& object, std::vector<SceneObject*>& marked) {
    marked.push_back(&object);
    for (const auto& c : object.children()) markDestroyed(*c, marked);
}

void SceneObject::destroy() {
    // Also covers a descendant of an object destroyed earlier, because that call set the flag on
    // the whole subtree.
    if (destroyQueued_) return;
    // Must be read before the flags are set: a queued object counts as inactive, and the engine is
    // told what the state was.
    const bool wasActive = activeInHierarchy();
    std::vector<SceneObject*> marked;
    markDestroyed(*this, marked);
    for (SceneObject* o : marked) o->destroyQueued_ = true;
    engine().objectDestroyQueued(*this, wasActive);
}

// Recurses to the root, and asks for the parent's scale at each level. With a parent at x 10 and
// world scale 2, a local x of 3 gives 10 + 2 * 3 = 16; setPosition reverses this as (16 - 10) / 2
// = 3.
Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->position() + parent_->worldScale() * localPosition_;
}

void SceneObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    const Vec3 origin = parent_->position();
    const Vec3 scale = parent_->worldScale();
    // A zero scale maps every local position to the same place; keep the
    // local value on that axis instead of dividing by zero.
    localPosition_ = {divideOrKeep(world.x - origin.x, scale.x, localPosition_.x),
                      divideOrKeep(world.y - origin.y, scale.y, localPosition_.y),
                      divideOrKeep(world.z - origin.z, scale.z, localPosition_.z)};
}

Vec3 SceneObject::worldScale() const {
    if (!parent_) return localScale_;
    return parent_->worldScale() * localScale_;
}

// Creates a part at most once per slot. A repeated call returns the existing part with its
// settings intact and does not report a tree change.
template <class P>
P& SceneObject::addPart(std::shared_ptr<P>& slot) {
    if (!slot) {
        slot = std::make_shared<P>();
        slot->owner_ = this;
        engine().treeChanged();
    }
    return *slot;
}

Sprite& SceneObject::addSprite() { return addPart(sprite_); }
TextLabel& SceneObject::addTextLabel() { return addPart(text_); }
ClickArea& SceneObject::addClickArea() { return addPart(click_); }
ContactArea& SceneObject::addContactArea() { return addPart(contact_); }
AudioSource& SceneObject::addAudioSource() { return addPart(audio_); }
Light& SceneObject::addLight() { return addPart(light_); }
Camera& SceneObject::addCamera() { return addPart(camera_); }
UiLayer& SceneObject::addUiLayer() { return addPart(ui_); }

Camera* SceneObject::cameraInSelfOrChildren() const {
    // The object's own camera wins over those below it; active state is not considered.
    if (camera_) return camera_.get();
    for (const auto& c : children_)
        if (Camera* found = c->cameraInSelfOrChildren()) return found;
    return nullptr;
}

SceneObject* SceneObject::uiRoot() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->ui_) return const_cast<SceneObject*>(o);
    return nullptr;
}

std::vector<ObjectScript*> SceneObject::scripts() const {
    std::vector<ObjectScript*> result;
    for (const auto& s : scripts_)
        if (!s->isRemoved()) result.push_back(s.get());
    return result;
}

void SceneObject::attachScript(std::shared_ptr<ObjectScript> script) {
    if (!script) return;
    if (script->object_ && script->object_ != this) {
        logError("a script of '" + script->object_->path() + "' cannot also be added to '" + path() + "'");
        return;
    }
    // The back pointer and the list entry are in place before the engine is told, because the
    // script's first steps may run inside scriptAttached and need to reach their object.
    script->object_ = this;
    scripts_.push_back(script);
    engine().treeChanged();
    engine().scriptAttached(*script);
}

void SceneObject::removeScript(ObjectScript& script) {
    if (script.object_ != this) {
        logError("removeScript on '" + path() + "': the script is not on this object");
        return;
    }
    // The script stays in scripts_ here; scripts() and getScript() pass over it once it reports
    // itself removed.
    engine().scriptRemoved(script);
}

void AudioSource::playOneShot(const SoundClip& sound) {
    if (!sound) return;
    // Without an audio output service the sound is silently skipped.
    if (auto* out = object().engine().services().get<AudioOutput>()) out->playOneShot(sound, volume);
}

}  // namespace vostrel
