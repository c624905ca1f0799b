#pragma once
// Pieces of the game scene's spine for tests, added while a scene is built.
#include <string>

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"

namespace vostrel {

// A root "CameraRig" at `at` carrying the CameraManager, with a child "Camera"
// carrying the orthographic camera.
inline CameraManager& addCameraRig(Scene& scene, float moveSpeed = 100, Vec3 at = {}) {
    SceneObject& rig = scene.createObject("CameraRig");
    rig.setPosition(at);
    SceneObject& camera = scene.createObject("Camera", &rig);
    camera.addCamera();
    CameraManager& manager = rig.addScript<CameraManager>();
    manager.MoveSpeed = moveSpeed;
    return manager;
}

// A root "Saver" carrying the StateSaver.
inline StateSaver& addStateSaver(Scene& scene) {
    return scene.createObject("Saver").addScript<StateSaver>();
}

// An object under `parent` at a world position, carrying a Room.
inline Room& addRoom(Scene& scene, SceneObject& parent, std::string name, Vec3 at) {
    SceneObject& room = scene.createObject(std::move(name), &parent);
    room.setPosition(at);
    return room.addScript<Room>();
}

}  // namespace vostrel
