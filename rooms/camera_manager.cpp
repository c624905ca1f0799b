#include "rooms/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "rooms/hotspot_rules.h"
#include "rooms/room.h"

namespace vostrel {

namespace {
constexpr const char* kRecordKey = "SaveSate-Camera";
constexpr const char* kXKey = "SaveSate-Camera-X";
constexpr const char* kYKey = "SaveSate-Camera-Y";
constexpr const char* kZKey = "SaveSate-Camera-Z";
constexpr const char* kCanMoveKey = "SaveSate-Camera-CanMove";
constexpr const char* kRoomKey = "SaveSate-Camera-Room";
// Far beyond any room of a scene, in world units.
constexpr float kMaxSavedCoordinate = 1e6f;
// At least this many world units of width are always visible.
constexpr float kHalfVisibleWidth = 72;
}  // namespace

void CameraManager::checkContent(const CameraManager& camera, ContentCheck& check) {
    if (!(camera.MoveSpeed > 0) || !std::isfinite(camera.MoveSpeed))
        check.fault("MoveSpeed", "must be greater than 0 (is " + std::to_string(camera.MoveSpeed) +
                                     "): glides would become jumps");
}

void CameraManager::AfterAwake() {
    // The saver waits for this camera to be free before it saves.
    StateSaver::SetCamera(engine(), *this, *this);
    // The marks of what can be tapped follow this scene's camera lock.
    installHotspotRules(engine());
    if (!(MoveSpeed > 0) || !std::isfinite(MoveSpeed))
        logError("CameraManager on '" + object().name() + "': setting MoveSpeed must be greater than 0 (is " +
                 std::to_string(MoveSpeed) + "); glides become jumps");
}

Room* CameraManager::ActiveRoom() const { return activeRoom.get(); }

std::string CameraManager::CurrentRoomName() const {
    SceneObject* room = activeRoomTransform.get();
    return room ? room->name() : std::string("Start");
}

// A position that is no number, or lies outside the view of every room (a
// damaged store), would leave the camera looking at nothing, and no tap
// would reach the game: such a record is not restored. The camera is saved
// only at rest, where a room is in full view.
bool CameraManager::recordUsable(const PreferenceStore& store) const {
    for (const char* key : {kXKey, kYKey, kZKey}) {
        const float v = store.getFloat(key, 0);
        if (std::isfinite(v) && std::abs(v) <= kMaxSavedCoordinate) continue;
        logWarning("CameraManager on '" + object().name() + "': the saved camera position " + key + " is " +
                   std::to_string(v) + ", not a usable number; the camera starts as in a new game");
        return false;
    }
    const Vec2 at{store.getFloat(kXKey, 0), store.getFloat(kYKey, 0)};
    if (liesInSomeRoom(at)) return true;
    logWarning("CameraManager on '" + object().name() + "': the saved camera position (" + std::to_string(at.x) +
               ", " + std::to_string(at.y) + ") lies outside the view of every room; the camera starts as in a " +
               "new game");
    return false;
}

bool CameraManager::liesInSomeRoom(Vec2 at) const {
    // The view the camera has from where it rests at a room, as fitted to
    // this screen.
    const Camera* camera = object().cameraInSelfOrChildren();
    const float aspect = engine().screen().aspect();
    const float halfHeight = camera ? camera->orthographicSize : kHalfVisibleWidth;
    const float halfWidth = std::max(aspect > 0 ? halfHeight * aspect : halfHeight, kHalfVisibleWidth);
    bool anyRoom = false, inView = false;
    object().scene().forEach([&](SceneObject& o) {
        if (inView || o.isDestroyed() || !o.getScript<Room>()) return;
        anyRoom = true;
        const Vec3 rest = o.position() + PixelPerfectDelta;
        inView = std::abs(at.x - rest.x) <= halfWidth && std::abs(at.y - rest.y) <= halfHeight;
    });
    // A scene without rooms has no view to hold the camera to.
    return inView || !anyRoom;
}

void CameraManager::fitView() {
    Camera* camera = object().cameraInSelfOrChildren();
    const float aspect = engine().screen().aspect();
    if (!camera || !(aspect > 0) || aspect == fittedAspect_) return;
    if (fittedAspect_ == 0) contentSize_ = camera->orthographicSize;
    fittedAspect_ = aspect;
    camera->orthographicSize = std::max(kHalfVisibleWidth / aspect, contentSize_);
}

// A screen that changes its shape (a phone turned, a window resized) is
// fitted again at once, from the size the scene gave the camera.
void CameraManager::everyFrame() { fitView(); }

void CameraManager::firstFrame() {
    Engine& e = engine();
    fitView();

    PreferenceStore& store = e.store();
    if (store.getInt(kRecordKey, 0) == 1 && recordUsable(store)) {
        object().setPosition({store.getFloat(kXKey, 0), store.getFloat(kYKey, 0), store.getFloat(kZKey, 0)});
        canMove = store.getInt(kCanMoveKey, 0) == 1;
        if (SceneObject* room = object().scene().findActive(store.getString(kRoomKey, "None"))) {
            activeRoomTransform = refTo(room);
            activeRoom = refTo(room->getScript<Room>());
        }
        if (Room* room = activeRoom.get()) room->Activate();
    }

    saveSubscription_ = StateSaver::PerformStateSave(e).subscribe([self = Ref<CameraManager>(
        std::static_pointer_cast<CameraManager>(shared_from_this()))] {
        if (CameraManager* camera = self.weak().lock().get()) camera->PerformStateSave();
    });
}

void CameraManager::disabled() {
    // Merely switching the object off saves nothing here. A subscription of 0 means that
    // firstFrame has not subscribed yet.
    if (object().isDestroyed() && saveSubscription_ != 0) StateSaver::SavePendingOnLeave(engine(), this);
}

void CameraManager::destroyed() {
    Engine& e = engine();
    if (saveSubscription_ == 0) return;
    // The last save of the scene goes out while this record is still subscribed.
    StateSaver::SavePendingOnLeave(e, this);
    StateSaver::PerformStateSave(e).unsubscribe(saveSubscription_);
    saveSubscription_ = 0;
}

void CameraManager::MoveToRoom(SceneObject* room) {
    if (!canMove || !room) return;
    Engine& e = engine();
    TweenManager& tweens = e.tweens();
    // EnableMovement can lift the lock in the middle of a glide, so an earlier tween may still be
    // running and would pull the rig elsewhere.
    tweens.kill(TweenTarget::of(object()).key);
    const Vec3 target = room->position() + PixelPerfectDelta;
    const float length = distance(object().position(), target);
    // 300 units at a speed of 100 take 3 seconds.
    const float duration = MoveSpeed > 0 && std::isfinite(MoveSpeed) ? length / MoveSpeed : 0.0f;
    canMove = false;
    _isShowHourglass = false;
    auto self = Ref<CameraManager>(std::static_pointer_cast<CameraManager>(shared_from_this()));
    tweens.move(object(), target, duration).setEase(kDefaultEase).onComplete([self, to = refTo(room)] {
        CameraManager* camera = self.get();
        if (!camera) return;
        // The lock is lifted and the room switched before the save is forced. A room object that
        // vanished during the glide arrives as null and leaves no current room.
        camera->canMove = true;
        camera->SetRoom(to.get());
        StateSaver::ForceSave(camera->engine());
    });
}

void CameraManager::MoveToRoomImmediately(SceneObject* room) {
    if (!canMove || !room) return;
    Engine& e = engine();
    e.tweens().kill(TweenTarget::of(object()).key);
    object().setPosition(room->position() + PixelPerfectDelta);
    SetRoom(room);
    StateSaver::ForceSave(e);
}

void CameraManager::SetRoom(SceneObject* room) {
    // Set before the Room scripts switch, so during Disactivate and Activate the room's name is
    // already the new one, while ActiveRoom() still returns the previous Room.
    activeRoomTransform = refTo(room);
    Room* next = room ? room->getScript<Room>() : nullptr;
    Room* previous = activeRoom.get();
    if (next != previous) {
        if (previous) previous->Disactivate();
        if (next) next->Activate();
    }
    activeRoom = refTo(next);
}

void CameraManager::DisableMovement(bool isShowingHourglass) {
    canMove = false;
    _isShowHourglass = isShowingHourglass;
}

void CameraManager::EnableMovement() { canMove = true; }

void CameraManager::PerformStateSave() {
    PreferenceStore& store = engine().store();
    const Vec3 p = object().position();
    // Marks the record as present; firstFrame restores nothing unless this is 1.
    store.setInt(kRecordKey, 1);
    store.setFloat(kXKey, p.x);
    store.setFloat(kYKey, p.y);
    store.setFloat(kZKey, p.z);
    store.setInt(kCanMoveKey, canMove ? 1 : 0);
    // While the scene is being left (the last save), every object counts as
    // destroyed already; the record still names the room the rig is in.
    std::string room = CurrentRoomName();
    if (object().isDestroyed())
        if (auto leaving = activeRoomTransform.weak().lock()) room = leaving->name();
    store.setString(kRoomKey, room);
}

}  // namespace vostrel
