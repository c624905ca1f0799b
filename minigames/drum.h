#pragma once
// The drum: every tap sounds it and makes it bounce and flash yellow once.
// A tap during the bounce starts it again from its own size and colour.
#include "core/click_toggles.h"
#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Drum : public ObjectScript, public AnswersTaps {
public:
    SoundClip _drumSound;

    static constexpr float BounceScale = 1.2f;
    static constexpr float BounceTime = 0.1f;  // to full size; as long again back
    static constexpr float FlashTime = 0.05f;  // to yellow; as long again back
    static constexpr Color Flash{1, 235.0f / 255, 4.0f / 255, 1};

    static void declareSettings(SettingsDecl<Drum>& d);
    static void checkContent(const Drum& drum, ContentCheck& check);

    void created() override;
    void clicked() override;
    // Every tap sounds the drum; it never takes an item.
    TapAnswer answerToTap() const override { return TapAnswer::Acts; }

private:
    Ref<Sprite> sprite_;
    Color _originalColor;
};

}  // namespace vostrel
