#pragma once
// A unit of logic attached to a scene object, configured by scene data.
//
// Lifecycle, all dispatched by the engine:
//   created          once, the first time its object is effectively active
//   enabled          each time object and script become active-and-enabled
//   firstFrame       once, before its first everyFrame call
//   everyFrame       step 3 of every frame while active-and-enabled
//   afterEveryFrame  step 5 of every frame while active-and-enabled
//   disabled         each time it stops being active-and-enabled
//   destroyed        once, when its object is destroyed or it is removed (if created)
//   clicked          the pointer went down over its object's click area
//   contactBegan     another contact area began to overlap its object's
// Activating an object runs created/enabled top-down inside that call;
// deactivating runs disabled children first.
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"

namespace vostrel {

class Engine;
class SceneObject;
struct RoutineEntry;

// The order in which a scene's load creates scripts: the one-per-scene
// managers first, then the state restorer, then everything else in tree order.
enum class ScriptPriority { Manager = 0, StateRestorer = 1, Normal = 2 };

class ObjectScript : public std::enable_shared_from_this<ObjectScript> {
public:
    virtual ~ObjectScript() = default;

    virtual void created() {}
    virtual void enabled() {}
    virtual void firstFrame() {}
    // The defaults mark the script so the engine stops calling them: scripts
    // that do not override the every-frame steps cost nothing per frame.
    virtual void everyFrame() { noEveryFrame_ = true; }
    virtual void afterEveryFrame() { noAfterEveryFrame_ = true; }
    virtual void disabled() {}
    virtual void destroyed() {}
    virtual void clicked() {}
    virtual void contactBegan(SceneObject& other) { (void)other; }

    virtual ScriptPriority priority() const { return ScriptPriority::Normal; }
    // Whether the script's every-frame steps may stop while its object is
    // asleep (SceneObject::setAsleep): true only for scripts whose steps
    // only move or colour what is seen, and nothing else waits on them.
    virtual bool restsWhileAsleep() const { return false; }

    SceneObject& object() const { return *object_; }
    Engine& engine() const;

    // The script's own flag, besides its object's active flag. Changing it on
    // an effectively active object runs enabled/disabled at once.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Object effectively active, script enabled, not removed.
    bool isActiveAndEnabled() const;
    bool isRemoved() const { return removed_; }
    bool isCreated() const { return created_; }

    // Takes over `routine` and runs it at once up to its first wait.
    void startRoutine(Routine routine);
    // Stops (and destroys) every routine of this script.
    void stopAllRoutines();

    // The kind name under which the scene data registered this script ("" when
    // it was added from code).
    const std::string& kindName() const { return kind_; }
    void setKindName(std::string kind) { kind_ = std::move(kind); }

private:
    friend class Engine;
    friend class SceneObject;
    friend bool refTargetGone(const ObjectScript* target);
    friend bool refTargetGoneForGood(const ObjectScript* target);
    SceneObject* object_ = nullptr;
    std::string kind_;
    bool enabled_ = true;
    bool created_ = false;
    bool inEnabledState_ = false;  // enabled() ran and disabled() has not since
    bool firstFrameDone_ = false;
    bool removed_ = false;
    bool destroyedCalled_ = false;
    bool noEveryFrame_ = false;
    bool noAfterEveryFrame_ = false;
    // This script's live routines, so stopping them does not search every
    // routine of the scene (a scene of thousands of animators starts and
    // ends in one pass, not one pass per script).
    std::vector<RoutineEntry*> routineEntries_;
};

}  // namespace vostrel
