#include "rooms/room.h"

#include "platform/engine.h"
#include "platform/tween.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_return_to_menu.h"

namespace vostrel {

namespace {
constexpr float kMusicFadeSeconds = 1;

// Offers the menu button or the back button. A scene without one of them
// simply has nothing to switch.
void offerButtons(Engine& engine, bool menuButton) {
    if (ReturnToMenu* menu = ReturnToMenu::Instance(engine)) menu->selfEnabled = menuButton;
    if (BackButton* back = BackButton::Instance(engine)) back->selfEnabled = !menuButton;
}
}  // namespace

void Room::Activate() {
    Engine& e = engine();
    offerButtons(e, !_isCogButtonHidden);
    TweenManager& tweens = e.tweens();
    for (const MusicSet& set : musics) {
        AudioSource* source = set.music.get();
        if (!source) continue;
        tweens.complete(TweenTarget::of(*source).key);
        tweens.volume(*source, set.volume, kMusicFadeSeconds).setEase(kDefaultEase);
    }
}

void Room::Disactivate() { offerButtons(engine(), _isCogButtonHidden); }

}  // namespace vostrel
