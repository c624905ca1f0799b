#pragma once
// Ambient motion made of endless routines, each started once before its
// object's first frame: a chest that shakes now and then, clouds drifting
// across the sky, an object bobbing in steps and a flickering fire light.
// Like every routine they stop when their object is deactivated, and since
// they start only before the first frame, they stay stopped when it comes
// back: a reactivated chest no longer shakes, a cloud stays where it was.
#include "core/click_toggles.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/tween.h"

namespace vostrel {

// A scale shake, then a random pause, again and again; the pause does not
// wait for the shake.
class Chest : public ObjectScript, public IgnoresTaps {
public:
    float _shakeDuration = 1;
    float _shakeStrength = 0.05f;
    int _shakeVibrato = 10;
    Ease _ease = Ease::OutQuad;
    float _delayDurationMin = 3;
    float _delayDurationMax = 7;
    static void declareSettings(SettingsDecl<Chest>& d);
    void firstFrame() override;

private:
    Routine Shake();
    TweenRef shake_;
};

// Crosses the sky from one side (local x -100 or 100) to the other at a
// random height from 25 to 44, in 25 to 34 s, after a pause of 0 to 2 s;
// each crossing picks its side, height and time anew.
class Cloud : public ObjectScript, public IgnoresTaps {
public:
    static void declareSettings(SettingsDecl<Cloud>&) {}
    void firstFrame() override;

private:
    Routine Drift();
};

// Jumps between local (0, -1), (0, -2), (0, -1) and (0, 0) every half second.
class UpDown : public ObjectScript, public IgnoresTaps {
public:
    static void declareSettings(SettingsDecl<UpDown>&) {}
    void firstFrame() override;

private:
    Routine Bob();
};

// Sets the light to a random intensity, waits a random moment, again and
// again. Disabled, the light falls to _minLightIntensity.
class DancingFire : public ObjectScript, public IgnoresTaps {
public:
    Ref<Light> _light;
    float _minLightIntensity = 0.8f;
    float _maxLightIntensity = 1.5f;
    float _maxTimeToChangeLight = 0.5f;
    static void declareSettings(SettingsDecl<DancingFire>& d);
    void firstFrame() override;
    void disabled() override;

private:
    Routine Flicker();
};

}  // namespace vostrel
