#pragma once
// The on-screen menu button (the cog), offered by the rooms that hide the
// back button, and the handler of the back key in the game: the key returns
// to the current room's return target, or leaves for the menu from a room
// without one. While the button is hidden the back key does nothing.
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

// A plain button that loads the menu; nothing is saved or sent.
class BackButtonToMenu : public ObjectScript {
public:
    static void declareSettings(SettingsDecl<BackButtonToMenu>&) {}
    void clicked() override;
};

}  // namespace vostrel
