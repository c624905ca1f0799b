/*
 * Starts tweens in firstFrame() and leaves them to the engine's tween manager, with no code of its
 * own running each frame. Yoyo loops travel to the target and back, the Restart loop begins afresh
 * each time, and only the dragon's tween has an end, with a callback that hides the object.
 */
#include "presentation/ambient_tweens.h"

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace vostrel {

void Floater::declareSettings(SettingsDecl<Floater>& d) {
    d.add("_height", &Floater::_height, "how far down it bobs, in units (negative: up first); 5 when not given");
    d.add("_duration", &Floater::_duration, "seconds each way; 2.5 when not given");
}

void Floater::firstFrame() {
    SceneObject& o = object();
    // The target is worked out once from the starting height: from y 12 a _height of 5 moves
    // between 12 and 7, and -5 between 12 and 17. A loop count of -1 never ends.
    engine().tweens().moveLocalAxis(o, 1, o.localPosition().y - _height, _duration).setLoops(-1, LoopType::Yoyo);
}

void SunStone::firstFrame() {
    SceneObject& o = object();
    engine()
        .tweens()
        .moveLocalAxis(o, 1, o.localPosition().y + 5, 2)
        .setEase(Ease::OutQuad)
        .setLoops(-1, LoopType::Yoyo);
}

void LightChanger::declareSettings(SettingsDecl<LightChanger>& d) {
    d.add("_light", &LightChanger::_light, Need::Required, "the light that pulses");
    d.add("_endIntensity", &LightChanger::_endIntensity, "the intensity it pulses to; 1.5 when not given");
    d.add("_duration", &LightChanger::_duration, "seconds each way; 1 when not given");
    d.add("_ease", &LightChanger::_ease, "ease of the pulse; OutQuad (the tweens' own) when not given");
}

void LightChanger::firstFrame() {
    // Asked only once, so without a light no tween starts. The pulse runs between the light's
    // present intensity and _endIntensity.
    if (Light* light = _light.get())
        engine().tweens().intensity(*light, _endIntensity, _duration).setEase(_ease).setLoops(-1, LoopType::Yoyo);
}

void Shaking::declareSettings(SettingsDecl<Shaking>& d) {
    d.add("_duration", &Shaking::_duration, "seconds of each shake; 1 when not given");
}

void Shaking::firstFrame() {
    engine()
        .tweens()
        .shakePosition(object(), _duration, {1, 1, 1}, 10, 90, true)
        .setLoops(-1, LoopType::Restart);
}

void Dragon::firstFrame() {
    // The callback holds a checked reference, so it does nothing if the object is gone after the
    // 15 s.
    const Ref<SceneObject> self = refTo(&object());
    engine().tweens().moveLocalAxis(object(), 0, -100, 15).setSnapping(true).onComplete([self] {
        if (SceneObject* o = self.get()) o->setActive(false);
    });
}

}  // namespace vostrel
