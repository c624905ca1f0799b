#pragma once
// Ambient motion made of tweens, each started once before its object's first
// frame: things that float, hover, tremble or pulse for as long as the scene
// lasts, and the dragon that flies off once. None of them touches the game's
// state; tweens keep running while their object is inactive and end only with
// the object (normally when the scene is left).
#include "core/click_toggles.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/tween.h"

namespace vostrel {

// Bobs down by _height and back up, endlessly (a negative height goes up first).
class Floater : public ObjectScript, public IgnoresTaps {
public:
    float _height = 5;
    float _duration = 2.5f;  // seconds each way
    static void declareSettings(SettingsDecl<Floater>& d);
    void firstFrame() override;
};

// Hovers up 5 units and back over 2 s each way, endlessly.
class SunStone : public ObjectScript, public IgnoresTaps {
public:
    static void declareSettings(SettingsDecl<SunStone>&) {}
    void firstFrame() override;
};

// Pulses a light's intensity to _endIntensity and back, endlessly.
class LightChanger : public ObjectScript, public IgnoresTaps {
public:
    Ref<Light> _light;
    float _endIntensity = 1.5f;
    float _duration = 1;  // seconds each way
    Ease _ease = kDefaultEase;
    static void declareSettings(SettingsDecl<LightChanger>& d);
    void firstFrame() override;
};

// Trembles around its place, each _duration a fresh shake that fades out.
class Shaking : public ObjectScript, public IgnoresTaps {
public:
    float _duration = 1;
    static void declareSettings(SettingsDecl<Shaking>& d);
    void firstFrame() override;
};

// Flies off to local x -100 over 15 s, then deactivates its own object; the
// next save records that, so later starts show no dragon.
class Dragon : public ObjectScript, public IgnoresTaps {
public:
    static void declareSettings(SettingsDecl<Dragon>&) {}
    void firstFrame() override;
};

}  // namespace vostrel
