#pragma once
// The settings panel: music and sound volume, full screen (on the desktop),
// language and the hotspot key, opened by a SettingsButton in the menu and
// in the game's HUD. A modal dialog over everything; each choice is stored
// and takes effect as it is made (GameSettings), nothing of the saved game
// is touched, and Done closes it.
//
// Layout is in the dialog's reference pixels: rows 84 apart, every control
// 80 high, a ninth of the 720-pixel reference screen, so on a phone held
// sideways a control is as tall as a fingertip (9 units of the 81-unit view).
#include <string>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Engine;
class SceneObject;

class SettingsPanel {
public:
    static constexpr const char* RootName = "SettingsPanel";
    static constexpr float VolumeStep = 0.1f;
    static constexpr float RowHeight = 84;
    static constexpr float ControlHeight = 80;
    static constexpr float PanelWidth = 760;

    // Opens the panel in the active scene, unless it is open already; returns
    // its root (null without a scene).
    static SceneObject* Open(Engine& engine, const SoundClip& clickSound = {});
    static void Close(Engine& engine);
    static bool IsOpen(Engine& engine);
};

// A button that opens the settings panel.
class SettingsButton : public ObjectScript {
public:
    SoundClip sound;  // played as the panel opens and on every choice in it
    // When set, the button shows and takes taps only while this button does
    // (the cog, which hides while the camera is held or a page is read).
    Ref<SceneObject> showWith;

    static void declareSettings(SettingsDecl<SettingsButton>& d);
    static void checkContent(const SettingsButton& button, ContentCheck& check);
    void clicked() override;
    void everyFrame() override;
};

}  // namespace vostrel
