#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <tuple>

#include "platform/log.h"

namespace vostrel {

namespace {

// Game time is a sum of frame times; a wait of exactly k frames' worth of
// seconds must not slip to the next frame on a rounding error.
constexpr double kTimeSlack = 1e-6;

struct Box {
    float cx, cy, hx, hy;
};

template <class AreaPart>
Box boxOf(const SceneObject& object, const AreaPart& area) {
    const Vec3 p = object.position();
    const Vec3 s = object.worldScale();
    return {p.x + area.offset.x * s.x, p.y + area.offset.y * s.y, std::abs(area.size.x * s.x) / 2,
            std::abs(area.size.y * s.y) / 2};
}

bool overlaps(const Box& a, const Box& b) {
    return std::abs(a.cx - b.cx) < a.hx + b.hx && std::abs(a.cy - b.cy) < a.hy + b.hy;
}

bool contains(const Box& b, Vec3 p) { return std::abs(p.x - b.cx) <= b.hx && std::abs(p.y - b.cy) <= b.hy; }

}  // namespace

struct RoutineEntry {
    ObjectScript* owner = nullptr;
    Routine::Handle handle;  // null once finished or stopped
    WaitSpec::Kind kind = WaitSpec::Kind::NextFrame;
    double resumeAt = 0;
    std::function<bool()> done;
    uint64_t beganFrame = 0;  // the frame in which the current wait began
    uint64_t stamp = 0;       // orders waits begun within one frame
    size_t slot = 0;          // its place in the engine's list (and in the wake times)
    bool running = false;
    bool stopRequested = false;
};

struct Engine::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;

    static std::string describe(const ObjectScript& script) {
        std::string kind = script.kindName().empty() ? std::string("a script") : "script " + script.kindName();
        if (!script.object_) return kind;
        return kind + " on '" + script.object_->path() + "'";
    }

    // Script steps are the game's code: an error in one is reported with the
    // script and its object, and the frame goes on.
    template <class F>
    static void guarded(ObjectScript& script, const char* step, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            logError(describe(script) + ": " + step + " failed: " + e.what());
        } catch (...) {
            logError(describe(script) + ": " + step + " failed");
        }
    }

    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
    std::unique_ptr<Scene> scene;
    std::optional<std::string> pendingScene;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    uint64_t waitStamp = 0;
    size_t finishedRoutines = 0;  // finished since the last compaction
    // Beside each routine of the list, the earliest game time at which it can
    // be due: its end for a wait of seconds, never for a finished one or one
    // waiting for the end of the frame, at once for the other waits. The
    // frame's pass reads only these until one can be due, so the thousands
    // that wait for their next animation frame cost a comparison each.
    std::vector<double> wakeAt;
    bool anyEndOfFrameWait = false;

    std::vector<std::weak_ptr<SceneObject>> destroyQueue;
    std::vector<std::weak_ptr<SceneObject>> scriptRemovals;
    std::vector<std::pair<std::weak_ptr<Part>, std::weak_ptr<Part>>> contacts;
    std::optional<std::filesystem::path> capture;
    int building = 0;
    bool inStep = false;
    bool shutdownAfterStep = false;
    bool storeFailing = false;

    // Tree-order lists, rebuilt when the tree changes. The pointers stay valid
    // until the end of the frame: nothing is freed before then.
    uint64_t cacheVersion = UINT64_MAX;
    uint64_t cacheSleepVersion = UINT64_MAX;
    struct Placed {
        SceneObject* object;
        size_t treeIndex;
    };
    std::vector<ObjectScript*> scripts;
    // The scripts that may still want an every-frame (or after-every-frame)
    // call: a script whose default step ran once leaves the list, so scripts
    // without those steps cost nothing per frame.
    std::vector<ObjectScript*> everyFrame, afterEveryFrame;
    std::vector<Placed> clickables, contactables, uiLayers;
    std::vector<SceneObject*> cameras, audioObjects;

    bool dispatching(const SceneObject& object) const {
        return scene && &object.scene() == scene.get() && scene->started_ && building == 0;
    }

    void refreshCache() {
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
                        scripts.push_back(s.get());
                        if (s->removed_ || (asleep && s->restsWhileAsleep())) continue;
                        if (!(s->firstFrameDone_ && s->noEveryFrame_)) everyFrame.push_back(s.get());
                        if (!(s->firstFrameDone_ && s->noAfterEveryFrame_)) afterEveryFrame.push_back(s.get());
                    }
                    if (o->click_) clickables.push_back({o.get(), index});
                    if (o->contact_) contactables.push_back({o.get(), index});
                    if (o->ui_) uiLayers.push_back({o.get(), index});
                    if (o->camera_) cameras.push_back(o.get());
                    if (o->audio_) audioObjects.push_back(o.get());
                    ++index;
                    walk(o->children_, asleep);
                }
            };
        walk(scene->roots_, false);
    }

    void prune(std::vector<ObjectScript*>& list, bool ObjectScript::*without) {
        // Rebuilt on next use anyway.
        if (cacheVersion != engine.treeVersion_ || cacheSleepVersion != engine.sleepVersion_) return;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](ObjectScript* s) { return s->firstFrameDone_ && s->*without; }),
                   list.end());
    }

    // --- lifecycle --------------------------------------------------------

    void createAndEnable(ObjectScript& s) {
        if (s.removed_ || !s.object_->activeInHierarchy()) return;
        if (!s.created_) {
            s.created_ = true;
            guarded(s, "created", [&] { s.created(); });
        }
        if (s.enabled_ && !s.inEnabledState_ && !s.removed_ && s.object_->activeInHierarchy()) {
            s.inEnabledState_ = true;
            guarded(s, "enabled", [&] { s.enabled(); });
        }
    }

    void disable(ObjectScript& s) {
        if (!s.inEnabledState_) return;
        s.inEnabledState_ = false;
        guarded(s, "disabled", [&] { s.disabled(); });
    }

    void startPlayback(SceneObject& o) {
        if (o.audio_ && o.audio_->playOnStart && !o.audio_->playOnStartDone_) {
            o.audio_->playOnStartDone_ = true;
            o.audio_->play();
        }
    }

    // `o` just became effectively active: top-down, each script created (the
    // first time) and enabled. Anything a step changes is respected: a script
    // whose object was deactivated meanwhile gets no further steps.
    void activate(SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        startPlayback(o);
        const auto ownScripts = o.scripts_;
        for (const auto& s : ownScripts) {
            if (!o.activeInHierarchy()) return;
            createAndEnable(*s);
        }
        const auto children = o.children_;
        for (const auto& c : children) {
            if (!o.activeInHierarchy()) return;
            if (c->parent_ == &o && c->activeSelf_) activate(*c);
        }
    }

    // `o` just stopped being effectively active: children first, each script
    // disabled, and every routine of its scripts stopped.
    void deactivate(SceneObject& o) {
        const auto children = o.children_;
        for (const auto& c : children) {
            if (o.activeInHierarchy()) return;  // reactivated by a step meanwhile
            if (c->parent_ == &o && c->activeSelf_) deactivate(*c);
        }
        const auto ownScripts = o.scripts_;
        for (const auto& s : ownScripts) {
            if (o.activeInHierarchy()) return;
            disable(*s);
            stopRoutines(*s);
        }
    }

    void stopRoutinesBelow(SceneObject& o) {
        for (const auto& s : o.scripts_) stopRoutines(*s);
        for (const auto& c : o.children_) stopRoutinesBelow(*c);
    }

    // Destroyed steps, children first, for the scripts that were created.
    void runDestroyed(SceneObject& o) {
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

    void detach(SceneObject& o) {
        auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
        if (it == list.end()) return;
        std::shared_ptr<SceneObject> keep = std::move(*it);
        list.erase(it);
        engine.treeChanged();
        // `keep` frees the subtree here.
    }

    // The end-of-frame part of destruction. Destroyed steps may destroy more
    // objects; those go in the same flush.
    void flushDestroyed() {
        for (int round = 0; round < 100 && !destroyQueue.empty(); ++round) {
            auto queue = std::move(destroyQueue);
            destroyQueue.clear();
            for (const auto& weak : queue)
                if (auto o = weak.lock()) runDestroyed(*o);
            for (const auto& weak : queue)
                if (auto o = weak.lock()) detach(*o);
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
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s->removed_; }),
                       list.end());
            if (list.size() != before) engine.treeChanged();
        }
    }

    // --- routines ---------------------------------------------------------

    void resume(RoutineEntry& e) {
        e.running = true;
        e.handle.resume();
        e.running = false;
        if (e.handle.done() || e.stopRequested) {
            finish(e);
            return;
        }
        WaitSpec& wait = e.handle.promise().wait;
        e.kind = wait.kind;
        e.resumeAt = engine.time_ + wait.seconds;
        constexpr double kNever = std::numeric_limits<double>::infinity();
        wakeAt[e.slot] = e.kind == WaitSpec::Kind::Seconds      ? e.resumeAt
                         : e.kind == WaitSpec::Kind::EndOfFrame ? kNever
                                                                : -kNever;
        if (e.kind == WaitSpec::Kind::EndOfFrame) anyEndOfFrameWait = true;
        e.done = std::move(wait.done);
        wait.done = nullptr;
        e.beganFrame = engine.frame_;
        e.stamp = ++waitStamp;
    }

    void finish(RoutineEntry& e) {
        // Destroying the frame runs the routine's destructors, which may
        // start or stop routines themselves: the entry is dead first.
        Routine::Handle h = std::exchange(e.handle, {});
        if (h) ++finishedRoutines;
        wakeAt[e.slot] = std::numeric_limits<double>::infinity();
        if (e.owner) std::erase(e.owner->routineEntries_, &e);
        e.owner = nullptr;
        e.done = nullptr;
        if (h) h.destroy();
    }

    void stopRoutines(const ObjectScript& owner) {
        if (owner.routineEntries_.empty()) return;
        // A copy: finishing one may start or stop others of the same script.
        // Entries are freed only by compactRoutines, never in here.
        const std::vector<RoutineEntry*> entries = owner.routineEntries_;
        for (RoutineEntry* e : entries) {
            if (e->owner != &owner || !e->handle) continue;
            if (e->running)
                e->stopRequested = true;  // destroyed at its next wait, without resuming
            else
                finish(*e);
        }
    }

    void compactRoutines() {
        // Most frames finish no routine: nothing to walk then.
        if (finishedRoutines == 0) return;
        finishedRoutines = 0;
        size_t kept = 0;
        for (size_t i = 0; i < routines.size(); ++i) {
            if (!routines[i]->handle && !routines[i]->running) continue;
            if (kept != i) {
                routines[kept] = std::move(routines[i]);
                wakeAt[kept] = wakeAt[i];
            }
            routines[kept]->slot = kept;
            ++kept;
        }
        routines.resize(kept);
        wakeAt.resize(kept);
    }

    bool due(RoutineEntry& e) {
        switch (e.kind) {
            case WaitSpec::Kind::NextFrame:
                return true;
            case WaitSpec::Kind::Seconds:
                return engine.time_ + kTimeSlack >= e.resumeAt;
            case WaitSpec::Kind::Until:
                if (!e.done) return true;
                try {
                    return e.done();
                } catch (const std::exception& ex) {
                    logError(describe(*e.owner) + ": a routine's wait condition failed: " + ex.what());
                    return true;
                }
            case WaitSpec::Kind::EndOfFrame:
                return false;
        }
        return false;
    }

    void resumeRoutines() {
        // Routines started during this pass begin their waits now and are
        // first looked at next frame.
        const size_t count = routines.size();
        const double now = engine.time_ + kTimeSlack;
        for (size_t i = 0; i < count; ++i) {
            if (wakeAt[i] > now) continue;  // not due: a wait of seconds still running, or finished
            RoutineEntry* e = routines[i].get();
            if (!e->handle || e->running || e->kind == WaitSpec::Kind::EndOfFrame) continue;
            if (e->beganFrame >= engine.frame_) continue;
            if (!due(*e) || !e->handle) continue;  // the test itself may stop it
            resume(*e);
        }
        compactRoutines();
    }

    void resumeEndOfFrame() {
        // Most frames have no routine waiting for their end.
        if (!anyEndOfFrameWait) return;
        anyEndOfFrameWait = false;  // raised again by every such wait that is left or begins
        const uint64_t passStamp = waitStamp;
        const size_t count = routines.size();
        for (size_t i = 0; i < count; ++i) {
            RoutineEntry* e = routines[i].get();
            if (!e->handle || e->kind != WaitSpec::Kind::EndOfFrame) continue;
            if (e->running || e->stamp > passStamp) {
                anyEndOfFrameWait = true;
                continue;
            }
            resume(*e);
        }
        compactRoutines();
    }

    void destroyAllRoutines() {
        for (size_t i = 0; i < routines.size(); ++i) {
            RoutineEntry& e = *routines[i];
            if (e.running)
                e.stopRequested = true;
            else if (e.handle)
                finish(e);
        }
        compactRoutines();
    }

    // --- scenes -----------------------------------------------------------

    void unloadScene() {
        if (!scene) return;
        scene->leaving_ = true;
        const auto roots = scene->roots_;
        for (const auto& r : roots) r->destroy();
        flushDestroyed();
        // Whatever the destroyed steps left behind goes with the scene.
        destroyQueue.clear();
        scriptRemovals.clear();
        contacts.clear();
        destroyAllRoutines();
        std::unique_ptr<Scene> old = std::move(scene);
        engine.treeChanged();
        old.reset();
    }

    void startScene() {
        Scene& s = *scene;
        s.started_ = true;
        refreshCache();
        std::vector<ObjectScript*> order;
        for (ObjectScript* script : scripts)
            if (script->object_->activeInHierarchy()) order.push_back(script);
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

    void loadPending() {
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
        startScene();
    }

    // --- step 2 -----------------------------------------------------------

    struct View {
        Vec3 center;
        float halfHeight;
    };
    View view() {
        Camera* cam = engine.mainCamera();
        if (!cam) return {{}, Camera{}.orthographicSize};
        return {cam->object().position(), cam->orthographicSize};
    }

    void placeUiLayers() {
        if (uiLayers.empty()) return;
        const View v = view();
        for (const Placed& p : uiLayers) {
            SceneObject& o = *p.object;
            if (o.isDestroyed()) continue;
            const float u = engine.unitsPerReferencePixel(*o.ui_, v.halfHeight);
            o.setPosition({v.center.x, v.center.y, o.position().z});
            const Vec3 parentScale = o.parent_ ? o.parent_->worldScale() : Vec3{1, 1, 1};
            auto local = [](float want, float parent) { return parent != 0 ? want / parent : want; };
            o.setLocalScale({local(u, parentScale.x), local(u, parentScale.y), local(1, parentScale.z)});
        }
    }

    void notifyContact(SceneObject& self, SceneObject& other) {
        const auto ownScripts = self.scripts_;
        for (const auto& s : ownScripts)
            if (s->isActiveAndEnabled() && other.activeInHierarchy())
                guarded(*s, "contactBegan", [&] { s->contactBegan(other); });
    }

    // Contacts are found once per frame, in step 2, between the boxes as they
    // stand then. Each box is swept from where it was at the previous check,
    // so a move of any length within a frame cannot step over a thin area.
    void reportContacts() {
        struct Live {
            SceneObject* object;
            Box box;
            Vec2 from;  // the box's centre at the previous check
        };
        std::vector<std::pair<std::weak_ptr<Part>, std::weak_ptr<Part>>> now;
        std::vector<std::pair<SceneObject*, SceneObject*>> began;
        std::vector<Live> live;
        for (const Placed& p : contactables) {
            ContactArea& area = *p.object->contact_;
            if (!area.enabled || !p.object->activeInHierarchy()) {
                area.hasLast_ = false;  // comes back where it is, not swept from where it went away
                continue;
            }
            const Box box = boxOf(*p.object, area);
            // UI follows the camera; its jumps from room to room are no moves.
            const bool swept = area.hasLast_ && !p.object->uiRoot();
            live.push_back({p.object, box, swept ? area.lastCentre_ : Vec2{box.cx, box.cy}});
            area.lastCentre_ = {box.cx, box.cy};
            area.hasLast_ = true;
        }
        for (const auto& [i, j] : contactCandidates(live)) {
            {
                const bool overlapNow = overlaps(live[i].box, live[j].box);
                if (!overlapNow && !sweptOverlap(live[i], live[j])) continue;
                Part* a = live[i].object->contact_.get();
                Part* b = live[j].object->contact_.get();
                // The pair may have been seen in the other order before the tree changed.
                const bool known = std::any_of(contacts.begin(), contacts.end(), [&](const auto& c) {
                    Part* x = c.first.lock().get();
                    Part* y = c.second.lock().get();
                    return (x == a && y == b) || (x == b && y == a);
                });
                // A pass right through begins and ends within the frame: reported, not kept.
                if (overlapNow) now.push_back({a->weak_from_this(), b->weak_from_this()});
                if (!known) began.push_back({live[i].object, live[j].object});
            }
        }
        contacts = std::move(now);
        for (auto [a, b] : began) {
            if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
            notifyContact(*a, *b);
            notifyContact(*b, *a);
        }
    }

    // Whether two boxes, each moving in a straight line from its previous
    // centre to its current one over the frame, overlap at some moment: the
    // path of one centre relative to the other against the box of both
    // half-sizes, one axis at a time.
    template <class L>
    static std::vector<std::pair<size_t, size_t>> contactCandidates(const std::vector<L>& live) {
        // The pairs (i < j, in tree order) whose boxes can meet this frame:
        // those whose spans along the axis the areas spread furthest on
        // (from where each was to where it is) overlap. Sorted by where the
        // spans begin, each box meets only the few that begin before it
        // ends, so a world of many rooms costs what lies near, not every
        // area against every other.
        const size_t n = live.size();
        std::vector<std::pair<size_t, size_t>> pairs;
        float spread[2] = {0, 0};
        if (n > 0) {
            for (int axis = 0; axis < 2; ++axis) {
                float least = INFINITY, most = -INFINITY;
                for (const L& l : live) {
                    const float c = axis == 0 ? l.box.cx : l.box.cy;
                    least = std::min(least, c);
                    most = std::max(most, c);
                }
                spread[axis] = most - least;
            }
        }
        const bool alongY = spread[1] > spread[0];
        std::vector<float> lo(n), hi(n);
        bool finite = true;
        for (size_t i = 0; i < n; ++i) {
            const float from = alongY ? live[i].from.y : live[i].from.x;
            const float at = alongY ? live[i].box.cy : live[i].box.cx;
            const float half = alongY ? live[i].box.hy : live[i].box.hx;
            lo[i] = std::min(from, at) - half;
            hi[i] = std::max(from, at) + half;
            finite = finite && std::isfinite(lo[i]) && std::isfinite(hi[i]);
        }
        if (!finite || n < 16) {
            // Every pair, as few as they are (or with a box nowhere, which no order can place).
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n; ++j) pairs.emplace_back(i, j);
            return pairs;
        }
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo[a] < lo[b]; });
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n && lo[order[b]] <= hi[order[a]]; ++b)
                pairs.emplace_back(std::min(order[a], order[b]), std::max(order[a], order[b]));
        // In the order every pair was always looked at, so contacts are told in it.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }

    template <class L>
    static bool sweptOverlap(const L& a, const L& b) {
        const float start[2] = {a.from.x - b.from.x, a.from.y - b.from.y};
        const float end[2] = {a.box.cx - b.box.cx, a.box.cy - b.box.cy};
        const float half[2] = {a.box.hx + b.box.hx, a.box.hy + b.box.hy};
        float enter = 0, leave = 1;
        for (int axis = 0; axis < 2; ++axis) {
            const float p = start[axis], v = end[axis] - start[axis], h = half[axis];
            if (v == 0) {
                if (!(std::abs(p) < h)) return false;
                continue;
            }
            float t0 = (-h - p) / v, t1 = (h - p) / v;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (!(enter < leave)) return false;  // also false for numbers that are not finite
        }
        return true;
    }

    // The object whose enabled click area on an effectively active object
    // lies topmost at `point`: UI over the world, then drawing layer, order
    // and tree order, as things are drawn.
    SceneObject* topmostClickableAt(Vec3 point) {
        refreshCache();
        SceneObject* best = nullptr;
        std::tuple<int, int, int, int, size_t> bestKey{};
        for (const Placed& p : clickables) {
            SceneObject& o = *p.object;
            if (!o.click_->enabled || !o.activeInHierarchy()) continue;
            if (!contains(boxOf(o, *o.click_), point)) continue;
            SceneObject* ui = o.uiRoot();
            const DrawOrder d = o.sprite_ ? o.sprite_->draw : o.text_ ? o.text_->draw : DrawOrder{};
            auto key = std::make_tuple(ui ? 1 : 0, ui ? ui->ui_->sortOrder : 0, d.layer, d.order, p.treeIndex);
            if (!best || key > bestKey) {
                best = &o;
                bestKey = key;
            }
        }
        return best;
    }

    void dispatchClick() {
        engine.clickTarget_.reset();
        if (!engine.input_.pointerPressed) return;
        SceneObject* best = topmostClickableAt(engine.screenToWorld(engine.input_.pointerPosition));
        if (!best) return;
        engine.clickTarget_ = refTo(best);
        const auto ownScripts = best->scripts_;
        for (const auto& s : ownScripts)
            if (s->isActiveAndEnabled()) guarded(*s, "clicked", [&] { s->clicked(); });
    }
};

// --- Engine -------------------------------------------------------------

Engine::Engine(EngineConfig config, std::unique_ptr<PreferenceStore> store)
    : impl_(std::make_unique<Impl>(*this)),
      config_(std::move(config)),
      random_(config_.seed),
      tweens_(std::make_unique<TweenManager>(random_)),
      store_(store ? std::move(store) : std::make_unique<PreferenceStore>()) {}

Engine::~Engine() {
    impl_->inStep = false;
    shutdown();
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    impl_->scenes[std::move(name)] = std::move(builder);
}

SceneObject* Engine::clickableAt(Vec2 pixel) const {
    if (!impl_->scene) return nullptr;
    return impl_->topmostClickableAt(screenToWorld(pixel));
}

bool Engine::hasScene(std::string_view name) const { return impl_->scenes.find(name) != impl_->scenes.end(); }

void Engine::loadScene(std::string name) {
    if (!hasScene(name)) {
        logError("loadScene: there is no scene named '" + name + "'");
        return;
    }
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
    ++impl_->building;
    try {
        root = it->second(*impl_->scene, parent);
    } catch (const std::exception& e) {
        logError("template '" + std::string(templateName) + "' could not be built: " + e.what());
    }
    --impl_->building;
    if (!root) return nullptr;
    root->setPosition(worldPosition);
    if (impl_->dispatching(*root) && root->activeInHierarchy()) impl_->activate(*root);
    return root;
}

void Engine::step(double dt, const InputState& input) {
    if (impl_->inStep) {
        logError("Engine::step was called from inside a frame; ignored");
        return;
    }
    impl_->inStep = true;
    if (!(dt >= 0)) dt = 0;  // negative or not a number
    ++frame_;
    dt_ = dt;
    time_ += dt;
    input_ = input;

    // 1. scene change
    if (impl_->pendingScene) impl_->loadPending();

    // 2. UI placement, contacts, the click
    if (impl_->scene) {
        impl_->refreshCache();
        impl_->placeUiLayers();
        impl_->reportContacts();
        impl_->refreshCache();
        impl_->dispatchClick();
    }

    // 3. first frames, every frame, tweens
    impl_->refreshCache();
    {
        // A copy: the steps may add scripts (they start next frame) or
        // change the tree, which rebuilds the lists.
        const auto list = impl_->everyFrame;
        for (ObjectScript* s : list) {
            if (s->firstFrameDone_ || !s->created_ || !s->isActiveAndEnabled()) continue;
            s->firstFrameDone_ = true;
            Impl::guarded(*s, "firstFrame", [&] { s->firstFrame(); });
        }
        for (ObjectScript* s : list) {
            if (s->noEveryFrame_ || !s->firstFrameDone_ || !s->isActiveAndEnabled()) continue;
            Impl::guarded(*s, "everyFrame", [&] { s->everyFrame(); });
        }
        impl_->prune(impl_->everyFrame, &ObjectScript::noEveryFrame_);
    }
    tweens_->advance(dt);

    // 4. routines
    impl_->resumeRoutines();

    // 5. after every frame
    impl_->refreshCache();
    {
        const auto list = impl_->afterEveryFrame;
        for (ObjectScript* s : list) {
            if (s->noAfterEveryFrame_ || !s->firstFrameDone_ || !s->isActiveAndEnabled()) continue;
            Impl::guarded(*s, "afterEveryFrame", [&] { s->afterEveryFrame(); });
        }
        impl_->prune(impl_->afterEveryFrame, &ObjectScript::noAfterEveryFrame_);
    }

    // 6. end of frame
    impl_->resumeEndOfFrame();
    // Again after the camera may have moved this frame, so the frame is
    // drawn (and captured) with the UI on the camera, not one frame behind.
    if (impl_->scene) {
        impl_->refreshCache();
        impl_->placeUiLayers();
    }
    if (impl_->capture) {
        const std::filesystem::path file = std::move(*impl_->capture);
        impl_->capture.reset();
        if (!captureHandler_)
            logWarning("screen capture to '" + file.string() + "' skipped: this run has no screen to capture");
        else if (!captureHandler_(file))
            logWarning("screen capture to '" + file.string() + "' failed");
    }
    impl_->flushDestroyed();
    const bool stored = store_->flush();
    if (!stored && !impl_->storeFailing)
        logError("the preference store could not write; the values stay in memory and are written at the next flush");
    impl_->storeFailing = !stored;

    impl_->inStep = false;
    if (impl_->shutdownAfterStep) {
        impl_->shutdownAfterStep = false;
        shutdown();
    }
}

void Engine::shutdown() {
    if (impl_->inStep) {
        impl_->shutdownAfterStep = true;
        return;
    }
    impl_->pendingScene.reset();
    impl_->unloadScene();
    impl_->destroyAllRoutines();
    if (!store_->flush()) logError("the preference store could not write at exit");
}

std::string Engine::setting(std::string_view name) const {
    auto it = config_.settings.find(std::string(name));
    return it == config_.settings.end() ? std::string() : it->second;
}

std::optional<int> Engine::layerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < config_.layers.size(); ++i)
        if (config_.layers[i] == layerName) return int(i);
    return std::nullopt;
}

const std::vector<SceneObject*>& Engine::audioSourceObjects() const {
    impl_->refreshCache();
    return impl_->audioObjects;
}

Camera* Engine::mainCamera() const {
    impl_->refreshCache();
    for (SceneObject* o : impl_->cameras)
        if (o->camera_->enabled && o->activeInHierarchy()) return o->camera_.get();
    return nullptr;
}

Vec3 Engine::screenToWorld(Vec2 pixel) const {
    const Impl::View v = impl_->view();
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    const float unitsPerPixel = 2 * v.halfHeight / h;
    return {v.center.x + (pixel.x - w / 2) * unitsPerPixel, v.center.y + (h / 2 - pixel.y) * unitsPerPixel, 0};
}

Vec2 Engine::worldToScreen(Vec3 world) const {
    const Impl::View v = impl_->view();
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    const float pixelsPerUnit = v.halfHeight != 0 ? h / (2 * v.halfHeight) : 0;
    return {w / 2 + (world.x - v.center.x) * pixelsPerUnit, h / 2 - (world.y - v.center.y) * pixelsPerUnit};
}

float Engine::unitsPerReferencePixel(const UiLayer& layer, float halfHeight) const {
    const float w = float(std::max(config_.screen.width, 1));
    const float h = float(std::max(config_.screen.height, 1));
    const Vec2 reference = layer.referenceScreen.x > 0 && layer.referenceScreen.y > 0
                               ? layer.referenceScreen
                               : config_.referenceScreen;
    const float rw = reference.x > 0 ? reference.x : w;
    const float rh = reference.y > 0 ? reference.y : h;
    const float m = std::clamp(layer.matchWidthOrHeight, 0.0f, 1.0f);
    // Screen pixels per reference pixel, blended in log space between
    // fitting the width and fitting the height.
    const float logScale = (1 - m) * std::log2(w / rw) + m * std::log2(h / rh);
    float screenPerReference = std::exp2(logScale);
    if (layer.keepWhole.x > 0) screenPerReference = std::min(screenPerReference, w / layer.keepWhole.x);
    if (layer.keepWhole.y > 0) screenPerReference = std::min(screenPerReference, h / layer.keepWhole.y);
    return screenPerReference * 2 * halfHeight / h;
}

float Engine::uiUnitsPerPixel(const UiLayer& layer) const {
    return unitsPerReferencePixel(layer, impl_->view().halfHeight);
}

void Engine::requestCapture(std::filesystem::path file) {
    if (file.is_relative()) {
        file = dataPath(file.string());
        if (file.empty()) return;  // reported by dataPath
    }
    impl_->capture = std::move(file);
}

std::filesystem::path Engine::dataPath(std::string_view fileName) const {
    auto refuse = [&](const char* why) {
        logWarning("data file name '" + std::string(fileName) + "' refused: " + why);
        return std::filesystem::path();
    };
    if (fileName.empty()) return refuse("it is empty");
    if (fileName.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    const std::filesystem::path name{std::string(fileName)};
    if (name.has_root_name() || name.has_root_directory()) return refuse("it is not relative to the data folder");
    const std::filesystem::path normal = name.lexically_normal();
    for (const auto& part : normal)
        if (part == "..") return refuse("it leaves the data folder");
    if (normal.empty() || normal == "." || !normal.has_filename()) return refuse("it names no file");
    return config_.dataDir / normal;
}

// --- internals --------------------------------------------------------------

void Engine::startRoutine(ObjectScript& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.removed_ || !owner.object_ || !owner.object_->activeInHierarchy()) {
        logWarning(Impl::describe(owner) + ": a routine was not started because the script's object is not active");
        h.destroy();
        return;
    }
    impl_->routines.push_back(std::make_unique<RoutineEntry>());
    impl_->wakeAt.push_back(-std::numeric_limits<double>::infinity());
    RoutineEntry& e = *impl_->routines.back();
    e.slot = impl_->routines.size() - 1;
    e.owner = &owner;
    e.handle = h;
    owner.routineEntries_.push_back(&e);
    impl_->resume(e);
}

void Engine::stopRoutines(const ObjectScript& owner) { impl_->stopRoutines(owner); }

size_t Engine::routineCount() const {
    size_t n = 0;
    for (const auto& e : impl_->routines)
        if (e->handle) ++n;
    return n;
}

std::vector<Engine::RoutineWait> Engine::routineWaits() const {
    std::vector<RoutineWait> waits;
    for (const auto& e : impl_->routines)
        if (e->handle) waits.push_back(RoutineWait{e->owner, e->kind, e->resumeAt});
    return waits;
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
    script.removed_ = true;
    impl_->stopRoutines(script);
    if (script.created_ && !script.destroyedCalled_) {
        script.destroyedCalled_ = true;
        Impl::guarded(script, "destroyed", [&] { script.destroyed(); });
    }
    impl_->scriptRemovals.push_back(script.object().weak_from_this());
    treeChanged();
}

void Engine::objectDestroyQueued(SceneObject& object, bool wasActive) {
    if (wasActive && impl_->dispatching(object)) impl_->deactivate(object);
    impl_->stopRoutinesBelow(object);
    impl_->destroyQueue.push_back(object.weak_from_this());
}

}  // namespace vostrel
