/*
 * Runs ambient motion as coroutines: each firstFrame() starts one endless routine that changes its
 * object or light and then waits for a time or for a tween to end. The waits inside the loops hand
 * control back to the engine. Random values are drawn anew on each round from the engine's
 * generator, and references to lights and tweens are looked up again before use, since their
 * targets may be gone after a wait.
 */
#include "presentation/ambient_routines.h"

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace vostrel {

void Chest::declareSettings(SettingsDecl<Chest>& d) {
    d.add("_shakeDuration", &Chest::_shakeDuration, "seconds of each shake; 1 when not given");
    d.add("_shakeStrength", &Chest::_shakeStrength, "largest change of scale on each axis; 0.05 when not given");
    d.add("_shakeVibrato", &Chest::_shakeVibrato, "how many shakes in one; 10 when not given");
    d.add("_ease", &Chest::_ease, "ease of each shake; OutQuad when not given");
    d.add("_delayDurationMin", &Chest::_delayDurationMin, "shortest pause between starts, seconds; 3 when not given");
    d.add("_delayDurationMax", &Chest::_delayDurationMax, "longest pause between starts, seconds; 7 when not given");
}

void Chest::firstFrame() { startRoutine(Shake()); }

Routine Chest::Shake() {
    for (;;) {
        // A shake still running (a pause shorter than a shake) is finished
        // first: a shake returns to the scale it began at, and one begun in
        // the middle of another would leave the chest at a shaken scale.
        if (Tween* running = shake_.get(); running && running->isActive()) running->complete();
        const float s = _shakeStrength;
        shake_ = refTo(&engine()
                            .tweens()
                            .shakeScale(object(), _shakeDuration, {s, s, s}, _shakeVibrato, 90, true)
                            .setEase(_ease));
        // Counted from the start of the shake, not its end. With the defaults a 1 s shake is long
        // over after 3 to 7 s; a 5 s shake with a 3 s pause would still be running and is
        // completed at the top of the loop.
        co_await seconds(engine().random().range(_delayDurationMin, _delayDurationMax));
    }
}

void Cloud::firstFrame() { startRoutine(Drift()); }

Routine Cloud::Drift() {
    Random& random = engine().random();
    for (;;) {
        co_await seconds(random.range(0, 2));
        // An even chance for each side. The start and the target both follow this flag, so a
        // crossing is always 200 units long: at 25 s that is 8 units a second.
        const bool fromLeft = random.range(0.0f, 1.0f) < 0.5f;
        const float y = float(random.range(25, 44));
        object().setLocalPosition({fromLeft ? -100.0f : 100.0f, y, 0});
        const float duration = float(random.range(25, 34));
        Tween& move = engine().tweens().moveLocalAxis(object(), 0, fromLeft ? 100.0f : -100.0f, duration).setSnapping(true);
        // Waits for the tween itself, so the jump to a new start cannot cut a crossing short.
        co_await tweenDone(refTo(&move));
    }
}

void UpDown::firstFrame() { startRoutine(Bob()); }

Routine UpDown::Bob() {
    static constexpr float kSteps[] = {-1, -2, -1, 0};
    co_await seconds(0.5);
    for (;;)
        for (float y : kSteps) {
            // Sets the whole local position: x and z become 0 whatever the scene gave them, so
            // only the parent can place the object elsewhere.
            object().setLocalPosition({0, y, 0});
            co_await seconds(0.5);
        }
}

void DancingFire::declareSettings(SettingsDecl<DancingFire>& d) {
    d.add("_light", &DancingFire::_light, Need::Required, "the light that flickers");
    d.add("_minLightIntensity", &DancingFire::_minLightIntensity, "lowest intensity; 0.8 when not given");
    d.add("_maxLightIntensity", &DancingFire::_maxLightIntensity, "highest intensity; 1.5 when not given");
    d.add("_maxTimeToChangeLight", &DancingFire::_maxTimeToChangeLight,
          "longest wait between changes, seconds; 0.5 when not given");
}

void DancingFire::firstFrame() { startRoutine(Flicker()); }

void DancingFire::disabled() {
    // Leaves the fire at its lowest intensity instead of at whichever random value came last.
    if (Light* light = _light.get()) light->intensity = _minLightIntensity;
}

Routine DancingFire::Flicker() {
    Random& random = engine().random();
    for (;;) {
        if (Light* light = _light.get()) light->intensity = random.range(_minLightIntensity, _maxLightIntensity);
        co_await seconds(random.range(0.0f, _maxTimeToChangeLight));
    }
}

}  // namespace vostrel
