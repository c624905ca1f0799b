#include "interaction/refuse_on_click.h"

#include <cmath>
#include <vector>

#include "core/click_toggles.h"
#include "core/sound_manager.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "rooms/camera_manager.h"

namespace vostrel {

void RefuseOnClick::declareSettings(SettingsDecl<RefuseOnClick>& d) {
    d.add("sound", &RefuseOnClick::sound, "the refusal, played when a tap here does nothing");
    d.add("shakeStrength", &RefuseOnClick::shakeStrength,
          "how far the tapped thing shakes when a tap without an item does nothing, in world units");
    d.add("wobbleStrength", &RefuseOnClick::wobbleStrength,
          "how much the selected item's size wobbles in the bar when it does not fit here");
}

void RefuseOnClick::checkContent(const RefuseOnClick& refusal, ContentCheck& check) {
    const SceneObject& object = refusal.object();
    if (!object.clickArea()) check.fault("", "the refusal needs a click area to be tapped");
    const auto scripts = object.scripts();
    if (!scripts.empty() && scripts.front() != &refusal)
        check.fault("", "the refusal must be the object's first script, so that it asks the others before they hear the tap");
    for (const ObjectScript* other : scripts) {
        if (other == &refusal || dynamic_cast<const AnswersTaps*>(other)) continue;
        check.fault("", "the refusal cannot tell whether a tap on " + other->kindName() +
                            " does anything; it belongs beside ToggleObjectsOnClick, MoveToRoomOnClick, "
                            "RainbowStone, Drum and the motions that take no tap, or alone");
    }
}

void RefuseOnClick::clicked() {
    const CameraManager* camera = CameraManager::Instance(engine());
    if (!camera || !camera->IsMovementEnabled()) return;
    const auto& read = itemSelection(engine()).Selected;
    const Ref<SceneObject> selected = read ? read() : Ref<SceneObject>();
    bool acts = false, usesItem = false;
    for (ObjectScript* other : object().scripts()) {
        if (other == this || !other->isActiveAndEnabled()) continue;
        const auto* answers = dynamic_cast<const AnswersTaps*>(other);
        // A kind that cannot say is taken to answer (check reports it).
        const TapAnswer answer = answers ? answers->answerToTap() : TapAnswer::UsesItem;
        acts = acts || answer != TapAnswer::Ignores;
        usesItem = usesItem || answer == TapAnswer::UsesItem;
    }
    if (SceneObject* item = selected.get()) {
        // The item does not fit here, whatever else the tap does.
        if (usesItem) return;
        shake(*item, true);
    } else {
        if (acts) return;
        shake(object(), false);
    }
    SoundManager::Play(engine(), sound);
}

void RefuseOnClick::shake(SceneObject& target, bool scale) {
    TweenManager& tweens = engine().tweens();
    // A shake still running is finished first, so the next one starts from
    // where the thing rests and it never creeps away.
    if (auto running = shake_.lock(); running && running->isActive()) running->complete();
    if (scale) {
        shake_ = tweens.shakeScale(target, WobbleTime, {wobbleStrength, wobbleStrength, 0}, 6, 0).weak_from_this();
        return;
    }
    // Sideways by the full strength: a shake of the position goes in a
    // random direction, whose sideways part may be next to nothing. Two
    // swings out and back, smaller each time; only x moves, so a motion of
    // the thing's own up and down goes on.
    SceneObject* thing = &target;
    const float rest = target.localPosition().x, strength = shakeStrength;
    Tween& t = tweens.to(
        TweenTarget::of(target), [] { return std::vector<float>{0}; },
        [thing, rest, strength](const std::vector<float>& v) {
            const float p = v.at(0);
            Vec3 at = thing->localPosition();
            at.x = rest + strength * (1 - p) * std::sin(p * 4 * 3.14159265f);
            thing->setLocalPosition(at);
        },
        {1}, ShakeTime);
    t.setEase(Ease::Linear);
    shake_ = t.weak_from_this();
}

}  // namespace vostrel
