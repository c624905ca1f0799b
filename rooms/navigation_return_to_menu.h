#pragma once
// The on-screen menu button (the cog), offered by the rooms that hide the
// back button, and the handler of the back key in the game: the key returns
// to the current room's return target, or leaves for the menu from a room
// without one. While the button is hidden the back key does nothing.
#include <string>

#include "core/singleton.h"
#include "platform/object_script.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Engine;

class ReturnToMenu : public Singleton<ReturnToMenu> {
public:
    // The current room offers the menu button; rewritten by every room
    // change and by the ending.
    bool selfEnabled = true;

    static void declareSettings(SettingsDecl<ReturnToMenu>& d);

    void SetEnabled(bool isEnabled) { selfEnabled = isEnabled; }
    bool IsVisible() const;
    // Requests a save, loads the menu and reports it. The scene changes at the
    // start of the next frame, so the save can still run after this one.
    static void GoToMenu(Engine& engine);

    void everyFrame() override;
    void clicked() override;
};

// The scene that an extra scene (the heart page) was opened from, kept for
// the run so that its way back can return there. Written by the button that
// opens it; empty until then.
struct OpenedFromScene {
    std::string name;
};

// A plain button that loads the menu; nothing is saved or sent. With
// returnToOpener it loads the scene its own scene was opened from instead
// (OpenedFromScene), and the menu when none was recorded.
class BackButtonToMenu : public ObjectScript {
public:
    bool returnToOpener = false;

    static void declareSettings(SettingsDecl<BackButtonToMenu>& d);
    void clicked() override;
};

}  // namespace vostrel
