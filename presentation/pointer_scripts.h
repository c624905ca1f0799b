#pragma once
// The pointer: the game's own pointer picture on devices that show a
// pointer, and a tap wave wherever the player presses.
#include <string>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

// Sets the pointer picture once, before its first frame. The hot spot is the
// picture's centre with autoCenterHotSpot, else hotSpotCustom (pixels from
// the picture's top left). A phone or tablet shows no pointer, so there the
// script does nothing. The picture stays after the script's scene is gone.
class CursorManager : public ObjectScript {
public:
    Picture cursorTexture;
    bool autoCenterHotSpot = false;
    Vec2 hotSpotCustom;
    Vec2 hotSpotAuto;  // the picture's centre, once computed

    static void declareSettings(SettingsDecl<CursorManager>& d) {
        d.add("cursorTexture", &CursorManager::cursorTexture, Need::Required, "the pointer picture");
        d.add("autoCenterHotSpot", &CursorManager::autoCenterHotSpot,
              "the picture's centre is the pointer's hot spot");
        d.add("hotSpotCustom", &CursorManager::hotSpotCustom,
              "the hot spot in picture pixels from its top left, when not centred");
    }
    void firstFrame() override;
    // The spot of the picture that sits under the pointer.
    Vec2 hotSpot() const { return autoCenterHotSpot ? hotSpotAuto : hotSpotCustom; }
};

// Drops a copy of the tap-wave template under the pointer in every frame in
// which the pointer goes down, whatever lies there, and hands it to the
// camera so it travels with the view. What the wave shows and when it goes
// is the template's own business.
class MouseManager : public ObjectScript {
public:
    static constexpr float kDepth = 10;  // world units in front of the camera
    std::string tapWave;                 // the template's name (resources/NAME.json)
    Ref<Camera> _camera;

    static void declareSettings(SettingsDecl<MouseManager>& d) {
        d.add("tapWave", &MouseManager::tapWave, Need::Required,
              "the template copied at every press (its name in resources/)");
        d.add("_camera", &MouseManager::_camera, Need::Required, "the camera whose object carries the waves");
    }
    static void checkContent(const MouseManager& script, ContentCheck& check);
    void everyFrame() override;
};

}  // namespace vostrel
