// Scene changes: the registered scenes and templates, leaving a scene,
// building and starting the next.
#include "platform/engine_internal.h"

#include <algorithm>

namespace vostrel {

void Engine::Impl::unloadScene() {
    if (!scene) return;
    scene->leaving_ = true;
    // The loop walks a copy, so changes to the root list while objects are being destroyed cannot
    // invalidate it.
    const auto roots = scene->roots_;
    for (const auto& r : roots) r->destroy();
    flushDestroyed();
    // Whatever the destroyed steps left behind goes with the scene.
    destroyQueue.clear();
    scriptRemovals.clear();
    contacts.clear();
    // This has to come before the scene is freed: finish() removes each entry from its owner's
    // list, so the owning scripts must still exist.
    destroyAllRoutines();
    // With the pointer moved out first, code run by the scene's destructor finds no active scene,
    // and dispatching() answers false.
    std::unique_ptr<Scene> old = std::move(scene);
    engine.treeChanged();
    old.reset();
}

void Engine::Impl::startScene() {
    Scene& s = *scene;
    // From here on dispatching() can be true, so an object instantiated by a created step is
    // activated at once instead of waiting for the pass below.
    s.started_ = true;
    refreshCache();
    std::vector<ObjectScript*> order;
    for (ObjectScript* script : scripts)
        if (script->object_->activeInHierarchy()) order.push_back(script);
    // Lower priority values go first, and the stable sort keeps tree order among equals: A, B, C
    // with 0, -5, 0 run as B, A, C.
    std::stable_sort(order.begin(), order.end(), [](ObjectScript* a, ObjectScript* b) {
        return int(a->priority()) < int(b->priority());
    });
    // Keep the scripts alive through the steps: a created step may remove others.
    std::vector<std::shared_ptr<ObjectScript>> held;
    held.reserve(order.size());
    for (ObjectScript* script : order) held.push_back(script->shared_from_this());
    for (const auto& script : held) createAndEnable(*script);
    s.forEach([&](SceneObject& o) {
        if (o.activeInHierarchy()) startPlayback(o);
    });
}

void Engine::Impl::loadPending() {
    // The request must be set when this is called. It is taken and cleared before unloading, so a
    // loadScene() made by a destroyed step stays pending instead of being wiped.
    std::string name = std::move(*pendingScene);
    pendingScene.reset();
    unloadScene();
    auto it = scenes.find(name);
    if (it == scenes.end()) return;  // reported when requested
    scene = std::make_unique<Scene>(engine, name);
    engine.treeChanged();
    bool built = false;
    try {
        built = it->second(*scene);
    } catch (const std::exception& e) {
        logError("scene '" + name + "' could not be built: " + e.what());
    }
    if (!built) {
        logError("scene '" + name + "' did not load; there is no scene now");
        destroyAllRoutines();
        destroyQueue.clear();
        scriptRemovals.clear();
        scene.reset();
        engine.treeChanged();
        return;
    }
    for (const auto& root : scene->roots()) engine.rereadTexts(*root);
    startScene();
}
void Engine::registerScene(std::string name, SceneBuilder builder) {
    impl_->scenes[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const { return impl_->scenes.find(name) != impl_->scenes.end(); }

void Engine::loadScene(std::string name) {
    if (!hasScene(name)) {
        logError("loadScene: there is no scene named '" + name + "'");
        return;
    }
    // Only the request is stored, so the current scene stays intact under the caller. A second
    // call before loadPending() replaces the first.
    impl_->pendingScene = std::move(name);
}

const std::string& Engine::activeSceneName() const {
    static const std::string none;
    return impl_->scene ? impl_->scene->name() : none;
}

Scene* Engine::scene() const { return impl_->scene.get(); }

void Engine::registerTemplate(std::string name, TemplateBuilder builder) {
    impl_->templates[std::move(name)] = std::move(builder);
}

SceneObject* Engine::instantiate(std::string_view templateName, Vec3 worldPosition, SceneObject* parent) {
    auto it = impl_->templates.find(templateName);
    if (it == impl_->templates.end()) {
        logError("instantiate: there is no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    if (!impl_->scene) {
        logError("instantiate '" + std::string(templateName) + "': no scene is loaded");
        return nullptr;
    }
    if (parent && &parent->scene() != impl_->scene.get()) {
        logError("instantiate '" + std::string(templateName) + "': the parent is not in the active scene");
        return nullptr;
    }
    // The copy is wired completely before any of its scripts gets a step.
    SceneObject* root = nullptr;
    // A counter, not a flag, because a builder may instantiate another template: the inner call
    // goes from 2 back to 1, dispatching() stays false, and nothing is activated until the
    // outermost build ends.
    ++impl_->building;
    try {
        root = it->second(*impl_->scene, parent);
    } catch (const std::exception& e) {
        logError("template '" + std::string(templateName) + "' could not be built: " + e.what());
    }
    --impl_->building;
    if (!root) return nullptr;
    rereadTexts(*root);
    root->setPosition(worldPosition);
    // The position is already set, so the first steps see it. While a scene is still being built
    // this is skipped, and startScene() creates the scripts later.
    if (impl_->dispatching(*root) && root->activeInHierarchy()) impl_->activate(*root);
    return root;
}

}  // namespace vostrel
