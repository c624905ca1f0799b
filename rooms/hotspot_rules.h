#pragma once
// The island's rules for the marks of what can be tapped
// (platform/hotspot_marks.h): marks show in the game scene while the
// player's "show hotspots" setting is on and the camera may move (none
// during a glide, behind the hourglass or while a puzzle holds the view);
// a door, passage or arrow (MoveToRoomOnClick) and the back button are the
// ways out; each use sends "Game:ShowHotspots" with the current room.
#include "platform/hotspot_marks.h"

namespace vostrel {

class Engine;

class GameHotspotRules : public HotspotRules {
public:
    // The settings panel's choice, kept apart from the saved game: 1 shows
    // the marks, 0 not; on when the player never chose.
    static constexpr const char* SettingKey = "Settings-ShowHotspots";
    static bool SettingOn(Engine& engine);

    bool marksAllowed(Engine& engine) const override;
    bool leadsAway(const SceneObject& object) const override;
    void used(Engine& engine) override;
};

// Puts the rules into the engine's run state, once per run; the camera
// manager does it as it is created.
void installHotspotRules(Engine& engine);

}  // namespace vostrel
