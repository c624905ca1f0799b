// The tree: its tree-order lists, the lifecycle steps in their order, and
// destruction at the end of the frame.
#include "platform/engine_internal.h"

#include <algorithm>

namespace vostrel {

std::string Engine::Impl::describe(const ObjectScript& script) {
    std::string kind = script.kindName().empty() ? std::string("a script") : "script " + script.kindName();
    if (!script.object_) return kind;
    return kind + " on '" + script.object_->path() + "'";
}

// Rebuilds the lists in one walk, parents before children and siblings in list order, unless both
// version counters still match the last build. The lists hold raw pointers, so they are good only
// while those versions stand.
void Engine::Impl::refreshCache() {
    if (cacheVersion == engine.treeVersion_ && cacheSleepVersion == engine.sleepVersion_) return;
    cacheVersion = engine.treeVersion_;
    cacheSleepVersion = engine.sleepVersion_;
    scripts.clear();
    everyFrame.clear();
    afterEveryFrame.clear();
    clickables.clear();
    contactables.clear();
    uiLayers.clear();
    cameras.clear();
    audioObjects.clear();
    if (!scene) return;
    size_t index = 0;
    std::function<void(const std::vector<std::shared_ptr<SceneObject>>&, bool)> walk =
        [&](const std::vector<std::shared_ptr<SceneObject>>& list, bool asleepAbove) {
            for (const auto& o : list) {
                const bool asleep = asleepAbove || o->asleep_;
                for (const auto& s : o->scripts_) {
                    // Removed and sleeping scripts still enter this list; the test below keeps
                    // them out of the two per-frame lists only.
                    scripts.push_back(s.get());
                    if (s->removed_ || (asleep && s->restsWhileAsleep())) continue;
                    // The "no step" flags count only once the first frame is done, so until then a
                    // script stays in both lists.
                    if (!(s->firstFrameDone_ && s->noEveryFrame_)) everyFrame.push_back(s.get());
                    if (!(s->firstFrameDone_ && s->noAfterEveryFrame_)) afterEveryFrame.push_back(s.get());
                }
                if (o->click_) clickables.push_back({o.get(), index});
                if (o->contact_) contactables.push_back({o.get(), index});
                if (o->ui_) uiLayers.push_back({o.get(), index});
                if (o->camera_) cameras.push_back(o.get());
                if (o->audio_) audioObjects.push_back(o.get());
                // Counts every object walked, not just the listed ones, so indexes from different
                // lists compare as tree order: a plain root takes 0 and its clickable first child
                // gets 1.
                ++index;
                walk(o->children_, asleep);
            }
        };
    walk(scene->roots_, false);
}

void Engine::Impl::prune(std::vector<ObjectScript*>& list, bool ObjectScript::*without) {
    // Rebuilt on next use anyway.
    if (cacheVersion != engine.treeVersion_ || cacheSleepVersion != engine.sleepVersion_) return;
    // Uses the same test as refreshCache, so a list pruned in place equals one built afresh and no
    // version has to change.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](ObjectScript* s) { return s->firstFrameDone_ && s->*without; }),
               list.end());
}

// Brings a script up as far as its state allows: created once in its life, enabled once per stay
// in the enabled state. Each flag is set before its step runs, so a step that leads back here does
// not run twice.
void Engine::Impl::createAndEnable(ObjectScript& s) {
    if (s.removed_ || !s.object_->activeInHierarchy()) return;
    if (!s.created_) {
        s.created_ = true;
        guarded(s, "created", [&] { s.created(); });
    }
    // Everything is tested again because created() may have removed the script, switched it off or
    // deactivated its object.
    if (s.enabled_ && !s.inEnabledState_ && !s.removed_ && s.object_->activeInHierarchy()) {
        s.inEnabledState_ = true;
        guarded(s, "enabled", [&] { s.enabled(); });
    }
}

// Runs the disabled step only to match an earlier enabled one, so repeated calls do nothing.
void Engine::Impl::disable(ObjectScript& s) {
    if (!s.inEnabledState_) return;
    s.inEnabledState_ = false;
    guarded(s, "disabled", [&] { s.disabled(); });
}

void Engine::Impl::startPlayback(SceneObject& o) {
    // The done flag outlives deactivation, so an object that is activated again does not start its
    // sound a second time.
    if (o.audio_ && o.audio_->playOnStart && !o.audio_->playOnStartDone_) {
        o.audio_->playOnStartDone_ = true;
        o.audio_->play();
    }
}

// Goes from the top down: the object's own scripts first, then its active children.
void Engine::Impl::activate(SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    startPlayback(o);
    // A copy, because steps may add or remove scripts; it also keeps the scripts alive during the
    // loop.
    const auto ownScripts = o.scripts_;
    for (const auto& s : ownScripts) {
        if (!o.activeInHierarchy()) return;
        createAndEnable(*s);
    }
    const auto children = o.children_;
    for (const auto& c : children) {
        if (!o.activeInHierarchy()) return;
        // An earlier step may have moved this child to another parent or switched it off, so both
        // are checked at its turn.
        if (c->parent_ == &o && c->activeSelf_) activate(*c);
    }
}

// The reverse of activate: children come first, so their disabled steps run before those of the
// parent. Expects an object that is already inactive.
void Engine::Impl::deactivate(SceneObject& o) {
    const auto children = o.children_;
    for (const auto& c : children) {
        if (o.activeInHierarchy()) return;  // reactivated by a step meanwhile
        if (c->parent_ == &o && c->activeSelf_) deactivate(*c);
    }
    const auto ownScripts = o.scripts_;
    for (const auto& s : ownScripts) {
        if (o.activeInHierarchy()) return;
        disable(*s);
        // Called apart from disable, which returns early for a script that was not in the enabled
        // state.
        stopRoutines(*s);
    }
}

// Covers the whole subtree, including inactive children, which deactivate passes over.
void Engine::Impl::stopRoutinesBelow(SceneObject& o) {
    for (const auto& s : o.scripts_) stopRoutines(*s);
    for (const auto& c : o.children_) stopRoutinesBelow(*c);
}

// Runs the destroyed steps from the leaves up. Scripts never created get none, and
// destroyedCalled_ keeps it to one call when an object is queued twice or along with its parent.
void Engine::Impl::runDestroyed(SceneObject& o) {
    const auto children = o.children_;
    for (const auto& c : children) runDestroyed(*c);
    const auto ownScripts = o.scripts_;
    for (const auto& s : ownScripts) {
        stopRoutines(*s);
        if (s->created_ && !s->destroyedCalled_ && !s->removed_) {
            s->destroyedCalled_ = true;
            guarded(*s, "destroyed", [&] { s->destroyed(); });
        }
    }
}

void Engine::Impl::detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
    if (it == list.end()) return;
    // Taken out of the list first, so that `o` stays alive through the erase and the version
    // change.
    std::shared_ptr<SceneObject> keep = std::move(*it);
    list.erase(it);
    engine.treeChanged();
    // `keep` frees the subtree here.
}

void Engine::Impl::flushDestroyed() {
    // Destroyed steps may queue more objects, which the next round handles. The limit of 100
    // rounds stops objects that keep queueing others from hanging the frame; what is left stays
    // queued.
    for (int round = 0; round < 100 && !destroyQueue.empty(); ++round) {
        auto queue = std::move(destroyQueue);
        destroyQueue.clear();
        // All destroyed steps of the round run before anything is detached, so they still find the
        // other queued objects in the tree.
        for (const auto& weak : queue)
            if (auto o = weak.lock()) runDestroyed(*o);
        // Locked again because an earlier detach may have freed it: with a parent queued before
        // its child, the child can go along with the parent.
        for (const auto& weak : queue)
            if (auto o = weak.lock()) {
                // From here even a Ref read while destroying gives none.
                std::vector<SceneObject*> below{o.get()};
                while (!below.empty()) {
                    SceneObject* gone = below.back();
                    below.pop_back();
                    gone->destroyCompleted_ = true;
                    for (const auto& c : gone->children_) below.push_back(c.get());
                }
                detach(*o);
            }
    }
    if (!destroyQueue.empty()) {
        logError("objects kept destroying other objects in their destroyed steps; the rest go next frame");
    }
    auto removals = std::move(scriptRemovals);
    scriptRemovals.clear();
    for (const auto& weak : removals) {
        auto o = weak.lock();
        if (!o) continue;
        auto& list = o->scripts_;
        const auto before = list.size();
        // Erases all removed scripts of the object at once. If two were removed, the object is
        // queued twice, and the second visit finds the size unchanged and leaves the tree version
        // alone.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s->removed_; }),
                   list.end());
        if (list.size() != before) engine.treeChanged();
    }
}
void Engine::objectActivated(SceneObject& object) {
    if (impl_->dispatching(object)) impl_->activate(object);
}

void Engine::objectDeactivated(SceneObject& object) {
    if (impl_->dispatching(object)) impl_->deactivate(object);
}

void Engine::scriptAttached(ObjectScript& script) {
    if (impl_->dispatching(script.object())) impl_->createAndEnable(script);
}

void Engine::scriptEnabledChanged(ObjectScript& script) {
    if (script.removed_ || !impl_->dispatching(script.object())) return;
    if (script.enabled_)
        impl_->createAndEnable(script);
    else
        impl_->disable(script);
}

void Engine::scriptRemoved(ObjectScript& script) {
    if (script.removed_) return;
    // Disabled first when it was enabled, so what enabled set up is undone.
    impl_->disable(script);
    // Set before the destroyed step, so a removal called from inside that step returns at once.
    script.removed_ = true;
    impl_->stopRoutines(script);
    if (script.created_ && !script.destroyedCalled_) {
        script.destroyedCalled_ = true;
        Impl::guarded(script, "destroyed", [&] { script.destroyed(); });
    }
    // The script is only queued here and leaves scripts_ in flushDestroyed, so loops over that
    // list are not disturbed.
    impl_->scriptRemovals.push_back(script.object().weak_from_this());
    treeChanged();
}

void Engine::objectDestroyQueued(SceneObject& object, bool wasActive) {
    if (wasActive && impl_->dispatching(object)) impl_->deactivate(object);
    // Needed besides deactivate, which is skipped for an object that was not active and does not
    // reach inactive children.
    impl_->stopRoutinesBelow(object);
    impl_->destroyQueue.push_back(object.weak_from_this());
}

}  // namespace vostrel
