#include "hints/buy_hint_btn.h"

#include <memory>

#include "core/sound_manager.h"
#include "hints/hints_system.h"
#include "platform/engine.h"
#include "platform/tween.h"

namespace vostrel {

namespace {
int availableCoins(Engine& engine) {
    const HintsSystem* hints = HintsSystem::Instance(engine);
    return hints ? hints->AvailableCoins : 0;
}
}  // namespace

void BuyHintBtn::checkContent(const BuyHintBtn& button, ContentCheck& check) {
    if (!button.object().sprite() || !button.object().clickArea())
        check.fault("", "the unlock button's object needs a sprite and a click area");
}

void BuyHintBtn::firstFrame() { sprite_ = refTo(object().sprite()); }

void BuyHintBtn::show(const Picture& picture) {
    if (Sprite* s = sprite_.get()) s->picture = picture;
}

void BuyHintBtn::everyFrame() { refreshLook(); }

void BuyHintBtn::refreshLook() {
    if (availableCoins(engine()) <= 0)
        show(downSprite);
    else if (!onAnim)
        show(upSprite);
}

void BuyHintBtn::clicked() {
    Engine& e = engine();
    HintsSystem* hints = HintsSystem::Instance(e);
    if (!hints || hints->AvailableCoins <= 0 || onAnim) return;
    hints->RevealHint();
    SoundManager::Play(e, hintBuySound);

    // The sequence belongs to no object: the button comes back up even when
    // the last hint hides it meanwhile.
    auto self = Ref<BuyHintBtn>(std::static_pointer_cast<BuyHintBtn>(shared_from_this()));
    Sequence& press = e.tweens().sequence();
    press.appendCallback([self] {
        if (BuyHintBtn* b = self.get()) {
            b->show(b->downSprite);
            b->onAnim = true;
        }
    });
    press.appendInterval(PressedTime);
    // Back up, unless that was the last coin: then the button stays down
    // rather than coming up for one frame.
    press.appendCallback([self] {
        if (BuyHintBtn* b = self.get()) {
            b->onAnim = false;
            b->refreshLook();
        }
    });
}

}  // namespace vostrel
