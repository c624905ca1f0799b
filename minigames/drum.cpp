/*
 * Answers each tap with a sound, a bounce and a colour flash. created() keeps the sprite's resting
 * colour, and clicked() stops running tweens and resets size and colour before starting new ones,
 * so quick taps do not add up.
 */
#include "minigames/drum.h"

#include "core/sound_manager.h"
#include "platform/engine.h"

namespace vostrel {

void Drum::declareSettings(SettingsDecl<Drum>& d) {
    d.add("_drumSound", &Drum::_drumSound, "played on every tap");
}

void Drum::checkContent(const Drum& drum, ContentCheck& check) {
    if (!drum.object().sprite()) check.fault("", "the drum needs a sprite to bounce and flash");
    if (!drum.object().clickArea()) check.fault("", "the drum needs a click area to be tapped");
}

void Drum::created() {
    sprite_ = refTo(object().sprite());
    if (sprite_) _originalColor = sprite_->color;
}

void Drum::clicked() {
    SoundManager::Play(engine(), _drumSound);
    TweenManager& tweens = engine().tweens();
    tweens.kill(&object());
    if (sprite_) tweens.kill(sprite_.get());
    object().setLocalScale({1, 1, 1});
    // Two yoyo loops make one bounce: 1 to 1.2 in 0.1 seconds, then back to 1 in another 0.1.
    tweens.scale(object(), {BounceScale, BounceScale, BounceScale}, BounceTime).setLoops(2, LoopType::Yoyo);
    if (Sprite* sprite = sprite_.get()) {
        sprite->color = _originalColor;
        tweens.color(*sprite, Flash, FlashTime).setLoops(2, LoopType::Yoyo);
    }
}

}  // namespace vostrel
