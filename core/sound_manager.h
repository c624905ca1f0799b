#pragma once
// The one-shot sound player through which every script plays its effects.
//
// The player is the SoundManager created last in this run; each new one takes
// over, whether or not an earlier one still exists. While there is none (or
// its object has been destroyed), sounds are skipped silently.
#include <memory>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class AudioSource;
class Engine;

class SoundManager : public ObjectScript {
public:
    // Plays `sound` once on the current player's audio source, mixed over
    // whatever plays already. No player or no clip: nothing happens.
    static void Play(Engine& engine, const SoundClip& sound);

    // The current player, or null.
    static SoundManager* Current(Engine& engine);

    // Takes over as the player and adds (or takes) its object's audio source.
    void created() override;

    // The player's own audio source: the object's when it had none before,
    // else one that belongs to the player alone.
    AudioSource* source() const;

    static void declareSettings(SettingsDecl<SoundManager>&) {}

private:
    Ref<AudioSource> source_;
    std::shared_ptr<AudioSource> own_;
};

}  // namespace vostrel
