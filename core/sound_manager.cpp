#include "core/sound_manager.h"

#include "core/game_settings.h"
#include "platform/engine.h"
#include "platform/parts.h"
#include "platform/scene_object.h"

namespace vostrel {

namespace {
// The current player of this run.
struct SoundPlayerSlot {
    Ref<SoundManager> instance;
};
}  // namespace

SoundManager* SoundManager::Current(Engine& engine) {
    auto* slot = engine.runState().get<SoundPlayerSlot>();
    return slot ? slot->instance.get() : nullptr;
}

void SoundManager::created() {
    auto self = std::static_pointer_cast<SoundManager>(shared_from_this());
    engine().runState().getOrCreate<SoundPlayerSlot>().instance = Ref<SoundManager>(self);
    // The player's volumes reach the mixer before the scene's first sound.
    GameSettings::Apply(engine());
    // A source of the player's own: one already on the object (the music,
    // say) keeps its volume to itself, and effects keep theirs.
    if (!object().audioSource()) {
        source_ = refTo(&object().addAudioSource());
    } else {
        own_ = std::make_shared<AudioSource>();
    }
}

AudioSource* SoundManager::source() const { return own_ ? own_.get() : source_.get(); }

void SoundManager::Play(Engine& engine, const SoundClip& sound) {
    if (!sound) return;
    SoundManager* player = Current(engine);
    // A scene that is being left is gone for all its unloading does, however
    // its objects are ordered: nothing of it plays on the way out.
    if (!player || player->object().scene().leaving()) return;
    AudioSource* source = player->source();
    if (!source) return;
    if (auto* out = engine.services().get<AudioOutput>()) out->playOneShot(sound, source->volume);
}

}  // namespace vostrel
