#pragma once
// Scripts that fit the presentation to the screen and to the moving camera.
#include "platform/math.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// Makes the UI layer on its own object measure in world units: every frame
// the layer is matched to the screen by its height alone, against a
// reference screen one unit wide and as tall as the main camera's view, so
// the layer is exactly as tall as the view and its width follows the
// screen's shape. A change of the camera's size is followed within a frame.
class CanvasCameraScaler : public ObjectScript {
public:
    static void declareSettings(SettingsDecl<CanvasCameraScaler>&) {}
    static void checkContent(const CanvasCameraScaler& script, ContentCheck& check);
    void firstFrame() override;
    void everyFrame() override;

private:
    Ref<UiLayer> layer_;
};

// Keeps its object at the offset from the camera rig that it had when it was
// created, after the camera has moved for the frame.
class FollowCamera : public ObjectScript {
public:
    Ref<SceneObject> camera;
    Vec3 delta;  // own world position minus the camera's, taken when created

    static void declareSettings(SettingsDecl<FollowCamera>& d) {
        d.add("camera", &FollowCamera::camera, Need::Required, "the object to follow (the camera rig)");
    }
    void created() override;
    void afterEveryFrame() override;
};

// Fades the covering sprite of a room away the first time the script runs.
class RoomLighter : public ObjectScript {
public:
    static constexpr float kFadeSeconds = 1.5f;
    Ref<Sprite> toLight;

    static void declareSettings(SettingsDecl<RoomLighter>& d) {
        d.add("toLight", &RoomLighter::toLight, Need::Required, "the covering sprite that fades out");
    }
    void firstFrame() override;
};

// Puts the sprite or text label of its own object into a named drawing
// layer, at an order within it, when the script is created.
class SortingLayerExposer : public ObjectScript {
public:
    std::string SortingLayerName;
    int SortingOrder = 0;

    static void declareSettings(SettingsDecl<SortingLayerExposer>& d) {
        d.add("SortingLayerName", &SortingLayerExposer::SortingLayerName,
              "the drawing layer to put the object's sprite or text in");
        d.add("SortingOrder", &SortingLayerExposer::SortingOrder, "the order within that layer (higher on top)");
    }
    static void checkContent(const SortingLayerExposer& script, ContentCheck& check);
    void created() override;
};

}  // namespace vostrel
