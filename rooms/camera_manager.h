#pragma once
// The camera rig of the game scene: moves it to a room by a glide or a jump,
// remembers the current room, switches the rooms' settings as the current
// room changes, and keeps the movement lock that every clickable checks
// before it acts.
//
// Movement flag: set at creation, cleared while a glide runs and by
// DisableMovement. Hourglass flag: set only by DisableMovement(true), cleared
// by DisableMovement(false) and by the start of a glide; EnableMovement()
// leaves it as it is. The hourglass shows only while movement is locked.
#include <string>

#include "core/singleton.h"
#include "core/state_saver.h"
#include "platform/math.h"
#include "platform/preference_store.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Room;

class CameraManager : public Singleton<CameraManager>, public SavedCamera {
public:
    // Added to a room's position to give the rig's position in that room.
    static constexpr Vec3 PixelPerfectDelta{-0.1f, 0.1f, 0.0f};

    // Glide speed in world units per second; greater than 0.
    float MoveSpeed = 100;

    // Glides the rig to `room` at MoveSpeed; movement stays locked until the
    // glide ends, then the room becomes current and a save is requested.
    // Ignored while movement is locked (also during another glide) or with no room.
    void MoveToRoom(SceneObject* room);
    void MoveToRoom(const Ref<SceneObject>& room) { MoveToRoom(room.get()); }
    // Jumps the rig to `room`, makes it current and requests a save. Ignored
    // while movement is locked or with no room.
    void MoveToRoomImmediately(SceneObject* room);
    void MoveToRoomImmediately(const Ref<SceneObject>& room) { MoveToRoomImmediately(room.get()); }
    // Makes `room` (or none) the current room; the Room scripts switch only
    // when the Room actually changes.
    void SetRoom(SceneObject* room);

    void DisableMovement(bool isShowingHourglass);
    void EnableMovement();

    bool IsMovementEnabled() const override { return canMove; }
    const Scene& CameraScene() const override { return object().scene(); }
    bool IsShowHourglass() const { return _isShowHourglass; }
    // The hourglass shows: movement is locked with the hourglass flag set.
    bool IsHourglassShowing() const { return !canMove && _isShowHourglass; }
    Room* ActiveRoom() const;
    // The current room object's name, or "Start" while there is none.
    std::string CurrentRoomName() const;
    // The object the rig was last sent to, or null.
    SceneObject* ActiveRoomObject() const { return activeRoomTransform.get(); }

    // The camera's part of every save: its record in the store.
    void PerformStateSave();

    // Fits the view, restores the record and subscribes to the saves.
    void firstFrame() override;
    // Fits the view again when the screen's shape has changed.
    void everyFrame() override;
    // As its object is being destroyed: the last save of the scene, if one is
    // pending; then (destroyed) it unsubscribes.
    void disabled() override;
    void destroyed() override;

    static void declareSettings(SettingsDecl<CameraManager>& d) {
        d.add("MoveSpeed", &CameraManager::MoveSpeed, "glide speed in world units per second; above 0");
    }
    static void checkContent(const CameraManager& camera, ContentCheck& check);

protected:
    void AfterAwake() override;

private:
    // Whether the stored camera position can be restored; reports when not.
    bool recordUsable(const PreferenceStore& store) const;
    // At least 144 units of width in view, and never less height than the
    // scene gave the camera (contentSize_), for the screen's shape now.
    void fitView();
    float contentSize_ = 0;
    float fittedAspect_ = 0;  // the screen shape the view was fitted to; 0 before the first
    // Whether the camera standing at `at` would look into some room's view
    // (true in a scene without rooms).
    bool liesInSomeRoom(Vec2 at) const;
    bool canMove = true;
    bool _isShowHourglass = false;
    Ref<SceneObject> activeRoomTransform;
    Ref<Room> activeRoom;
    uint64_t saveSubscription_ = 0;
};

}  // namespace vostrel
