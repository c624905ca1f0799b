#pragma once
// A node of a scene tree: name, parent, ordered children, active flags,
// transform, optional parts and scripts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/parts.h"
#include "platform/ref.h"

namespace vostrel {

class Engine;
class Scene;
class ObjectScript;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- identity and tree -------------------------------------------------
    const std::string& name() const { return name_; }
    // A new name is a change of the tree (Engine::treeVersion).
    void setName(std::string name);
    // Content id from scene data ("" when none). Not used by the engine itself.
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const;
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    // Position among its siblings (or among the scene's roots).
    int siblingIndex() const;
    // Moves this object to `index` among its siblings; the ones between shift
    // by one. Out-of-range indices are clamped.
    void setSiblingIndex(int index);
    // Attaches under `newParent` (null: becomes the last root), as its last
    // child. With keepWorldPosition the world position stays where it was.
    // The effective active state may change, with the usual lifecycle steps.
    void setParent(SceneObject* newParent, bool keepWorldPosition = true);
    // First child of that name, or null.
    SceneObject* findChild(std::string_view name) const;
    // True when `ancestor` is above this object (an object is not its own descendant).
    bool isDescendantOf(const SceneObject& ancestor) const;
    // The names from the scene root down to this object, joined by "/" (the
    // form findByPath reads); for messages and playtests.
    std::string path() const;

    // --- activity ----------------------------------------------------------
    // Own flag.
    bool activeSelf() const { return activeSelf_; }
    // Active only if it and all its ancestors are active (and not destroyed).
    bool activeInHierarchy() const;
    // Takes effect at once: the created/enabled steps (top-down) or disabled
    // steps (children first) of the scripts below run inside this call, and
    // routines of scripts that stop being active are stopped.
    void setActive(bool active);

    // Queues the object and its subtree for destruction at the end of the
    // frame; until then it is still there but inactive for every step. From
    // then on every Ref to it (and to its parts and scripts) equals none.
    void destroy();
    bool isDestroyed() const { return destroyQueued_; }
    // Whether the end-of-frame part of destroy() has run: the destroyed steps
    // of its scripts are over and it has left the tree.
    bool destroyCompleted() const { return destroyCompleted_; }

    // What the pointer leaves in the scene (a tap's wave): drawn on the
    // screen, but left out, with everything below it, of the pictures the
    // game captures of itself.
    bool pointerFeedback() const { return pointerFeedback_; }
    void setPointerFeedback(bool feedback) { pointerFeedback_ = feedback; }

    // An object that lives only while the player looks at it (a dialog the
    // game opens over the scene): no part of the progress the game keeps,
    // with everything below it, as what the pointer leaves is not either.
    bool passing() const { return passing_ || pointerFeedback_; }
    void setPassing(bool passing) { passing_ = passing; }

    // An object asleep, with everything below it: the every-frame and
    // after-every-frame calls of its scripts that rest while asleep
    // (ObjectScript::restsWhileAsleep: motion that only shows) are not made,
    // and its objects' and parts' endless tweens without a completion stand
    // still, until it wakes, when all go on from where they stood. Every
    // other script and tween, active flags, clicks, routines and drawing
    // are untouched. The camera's rig puts the rooms it is far from to sleep
    // (see CameraManager::SleepFarRooms).
    void setAsleep(bool asleep);
    bool asleep() const { return asleep_; }
    // It or an ancestor is asleep.
    bool asleepInHierarchy() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (o->asleep_) return true;
        return false;
    }

    // --- transform ---------------------------------------------------------
    // world position = parent's world position + parent's world scale * local position
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 worldScale() const;

    // --- parts -------------------------------------------------------------
    // Each getter returns null when the object has no such part; add* creates
    // the part (or returns the existing one).
    Sprite* sprite() const { return sprite_.get(); }
    Sprite& addSprite();
    TextLabel* textLabel() const { return text_.get(); }
    TextLabel& addTextLabel();
    ClickArea* clickArea() const { return click_.get(); }
    ClickArea& addClickArea();
    ContactArea* contactArea() const { return contact_.get(); }
    ContactArea& addContactArea();
    AudioSource* audioSource() const { return audio_.get(); }
    AudioSource& addAudioSource();
    Light* light() const { return light_.get(); }
    Light& addLight();
    Camera* camera() const { return camera_.get(); }
    Camera& addCamera();
    UiLayer* uiLayer() const { return ui_.get(); }
    UiLayer& addUiLayer();
    // A camera on this object or the first one found depth-first below it.
    Camera* cameraInSelfOrChildren() const;
    // The nearest object at or above this one that has a UI layer, or null.
    SceneObject* uiRoot() const;

    // --- scripts -----------------------------------------------------------
    // Adds a script. While the scene is running and the object is effectively
    // active, its created and enabled steps run inside this call.
    template <class T, class... Args>
    T& addScript(Args&&... args) {
        auto s = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *s;
        attachScript(std::move(s));
        return ref;
    }
    // Scripts attached and not removed, in attachment order.
    std::vector<ObjectScript*> scripts() const;
    // First script of kind T on this object (not removed), or null.
    template <class T>
    T* getScript() const;
    // First script of kind T on this object or its nearest ancestor that has one.
    template <class T>
    T* findScriptInParents() const;
    // Removes a script: inside this call its disabled step runs if it was
    // enabled, its routines stop and its destroyed step runs if it was
    // created; then it gets no more steps, every Ref to it equals none, and it
    // is freed at the end of the frame. Safe to call from inside the script's
    // own steps.
    void removeScript(ObjectScript& script);

    // Internal: used by the engine.
    const std::vector<std::shared_ptr<ObjectScript>>& scriptStorage() const { return scripts_; }

private:
    friend class Scene;
    friend class Engine;
    void attachScript(std::shared_ptr<ObjectScript> script);
    template <class P>
    P& addPart(std::shared_ptr<P>& slot);

    Scene* scene_;
    std::string name_;
    std::string id_;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    bool asleep_ = false;
    bool destroyCompleted_ = false;
    bool pointerFeedback_ = false;
    bool passing_ = false;
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<TextLabel> text_;
    std::shared_ptr<ClickArea> click_;
    std::shared_ptr<ContactArea> contact_;
    std::shared_ptr<AudioSource> audio_;
    std::shared_ptr<Light> light_;
    std::shared_ptr<Camera> camera_;
    std::shared_ptr<UiLayer> ui_;
    std::vector<std::shared_ptr<ObjectScript>> scripts_;
};

}  // namespace vostrel

#include "platform/object_script.h"

namespace vostrel {

template <class T>
T* SceneObject::getScript() const {
    for (const auto& s : scripts_)
        if (!s->isRemoved())
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::findScriptInParents() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (auto* t = o->getScript<T>()) return t;
    return nullptr;
}

}  // namespace vostrel
