#pragma once
// The player's progress is the scene itself: the own active flag of every
// object of the game scene, one int per object in the preference store, plus
// the records that the managers write when a save begins.
//
// Object keys are "SaveState:" followed by the names on the path from the
// scene root down to the object, joined by ":" (SaveState:Rooms:Kitchen:Door);
// the int "SaveState" = 1 marks that a saved state exists.
//
// Saving is requested, never done on the spot: ForceSave() marks a save as
// needed; the saver carries it out after a frame in which the camera is free
// to move, and a routine requests one every SaveInterval seconds. A write
// cache keeps each save down to the flags that changed since they were last
// written in this run.
//
// All of it is run-wide state (it survives scene loads, not a new engine), so
// the menu can ask StateAvailable and Reset while no saver object exists.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object_script.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Engine;
class Scene;
class SceneObject;

// The room's camera as the saver sees it: saves wait while the player cannot
// move it. The camera manager (rooms/, a floor above) is the one; it names
// itself with StateSaver::SetCamera when it becomes its scene's manager.
class SavedCamera {
public:
    virtual bool IsMovementEnabled() const = 0;
    // The scene the camera is in.
    virtual const Scene& CameraScene() const = 0;

protected:
    ~SavedCamera() = default;
};

// Handlers without arguments, called in subscription order.
class SaveEvent {
public:
    using Handler = std::function<void()>;
    using Subscription = uint64_t;
    // Returns the id that unsubscribe takes.
    Subscription subscribe(Handler handler);
    // Unknown or already removed ids are ignored.
    void unsubscribe(Subscription id);
    // Handlers added or removed by a handler take effect from the next call.
    void invoke() const;
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<Subscription, Handler>> handlers_;
    Subscription next_ = 1;
};

class StateSaver : public ObjectScript {
public:
    static constexpr float SaveInterval = 3.0f;

    // Requests a save; it follows after the end of a frame in which the
    // camera is free.
    static void ForceSave(Engine& engine);
    // A save has been requested and not yet carried out.
    static bool SaveNeeded(Engine& engine);
    // The managers' save handlers, called at the start of every save. Managers
    // subscribe when their scene starts and unsubscribe when destroyed.
    static SaveEvent& PerformStateSave(Engine& engine);
    // True only while the restore runs.
    static bool IsOnStartup(Engine& engine);
    // A saved state exists.
    static bool StateAvailable(Engine& engine);
    // Deletes every key of the store (every record of the game, the consent
    // included) but the player's settings ("Settings-...", GameSettings) and
    // empties the write cache.
    static void Reset(Engine& engine);
    // The names from the scene root down to the object, joined by ":".
    static std::string GetObjectName(const SceneObject& object);
    // The camera of this engine's saves from now on: `camera` is the object
    // of `script`. It counts while that script is there and not removed; a
    // new engine starts with none.
    static void SetCamera(Engine& engine, const ObjectScript& script, const SavedCamera& camera);
    // Whether a save may run now: the camera manager (if any) has movement
    // enabled. The hourglass flag does not hold saves back: it can only show
    // while movement is locked.
    static bool CameraIsFree(const SavedCamera* camera);
    // Carries out a save still pending as the game scene goes away (scene
    // change or application end), if the camera is free at that moment.
    // Called by the saver and by the camera manager as they are destroyed,
    // whichever comes first, so the camera's record goes into that save.
    static void SavePendingOnLeave(Engine& engine, const SavedCamera* camera);

    ScriptPriority priority() const override { return ScriptPriority::StateRestorer; }
    void created() override;          // the restore
    void firstFrame() override;       // starts the periodic request
    void afterEveryFrame() override;  // the save check
    // The last save of the scene: as soon as the saver's object is being
    // destroyed (its disabled step, while every manager is still subscribed),
    // and again in its destroyed step should the first chance not have come.
    void disabled() override;
    void destroyed() override;

    static void declareSettings(SettingsDecl<StateSaver>&) {}

private:
    static void DoSave(Engine& engine, const Scene& scene);
    void leaveWithPendingSave();
    Routine requestSaves();
};

}  // namespace vostrel
