/*
 * Opens the two covers by shrinking their y scale from 1 to 0 in one tween sequence, with a blink
 * before it while the store's first-time key reads 1. The last step records the intro as seen and
 * switches the click areas on.
 */
#include "presentation/awaking.h"

#include <memory>

#include "platform/engine.h"

namespace vostrel {

void Awaking::Scale(Sequence& sequence, float value, float duration) {
    TweenManager& tweens = engine().tweens();
    if (SceneObject* upper = top.get()) sequence.append(tweens.scaleAxis(*upper, 1, value, duration).setEase(Ease::OutQuad));
    // join() starts this beside the upper cover's tween, so the pair takes one `duration`.
    if (SceneObject* lower = bottom.get()) sequence.join(tweens.scaleAxis(*lower, 1, value, duration).setEase(Ease::OutQuad));
}

void Awaking::firstFrame() {
    for (SceneObject* cover : {top.get(), bottom.get()})
        if (cover) cover->setLocalScale({1, 1, 1});
    Engine& e = engine();
    Sequence& sequence = e.tweens().sequence();
    // A missing key reads as 1, so a new store gets the blink: five steps of 0.5 s, then 1 s of
    // opening.
    if (e.store().getInt(kFirstTimeKey, 1) == 1) {
        sequence.appendInterval(0.5f);
        Scale(sequence, 0.8f, 0.5f);
        sequence.appendInterval(0.5f);
        Scale(sequence, 1, 0.5f);
        sequence.appendInterval(0.5f);
    }
    Scale(sequence, 0, 1);
    // Held weakly, since the script may be gone before the sequence ends.
    std::weak_ptr<ObjectScript> self = weak_from_this();
    sequence.appendCallback([self, &e] {
        auto alive = std::static_pointer_cast<Awaking>(self.lock());
        if (!alive || alive->isRemoved()) return;
        e.store().setInt(kFirstTimeKey, 0);
        for (const Ref<ClickArea>& area : alive->toEnable)
            if (ClickArea* a = area.get()) a->enabled = true;
    });
}

}  // namespace vostrel
