#include "core/sound_manager.h"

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
    source_ = refTo(&object().addAudioSource());
}

void SoundManager::Play(Engine& engine, const SoundClip& sound) {
    if (!sound) return;
    SoundManager* player = Current(engine);
    if (!player) return;
    if (AudioSource* source = player->source()) source->playOneShot(sound);
}

}  // namespace vostrel
