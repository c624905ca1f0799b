#pragma once
// The unlock button of the hint room: a press spends a coin on the next hint
// of the current stage and shows the pressed look for PressedTime. The
// pressed look also shows for as long as no coin is available; presses then,
// and presses while the pressed look of an earlier one shows, are ignored.
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class BuyHintBtn : public ObjectScript {
public:
    static constexpr float PressedTime = 0.25f;

    Picture upSprite;
    Picture downSprite;
    SoundClip hintBuySound;
    // True while the pressed look of an accepted press shows.
    bool onAnim = false;

    static void declareSettings(SettingsDecl<BuyHintBtn>& d) {
        d.add("upSprite", &BuyHintBtn::upSprite, "the button's normal look");
        d.add("downSprite", &BuyHintBtn::downSprite,
              "the pressed look, also shown while no coin is available");
        d.add("hintBuySound", &BuyHintBtn::hintBuySound, "played on every accepted press");
    }

    // The button's object needs a sprite and a click area.
    static void checkContent(const BuyHintBtn& button, ContentCheck& check);

    void firstFrame() override;
    void everyFrame() override;
    void clicked() override;

private:
    void show(const Picture& picture);
    // Down while no coin is available, else up unless a press is showing.
    void refreshLook();
    Ref<Sprite> sprite_;
};

}  // namespace vostrel
