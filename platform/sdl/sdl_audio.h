#pragma once
// Sound through SDL2_mixer: one-shot clips mixed over each other, and the
// scene's audio sources kept in step with their parts once per frame.
//
// Without an audio device (or with SDL's dummy driver refusing to open) every
// call still works and plays nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/media.h"

struct Mix_Chunk;

namespace vostrel {

class Engine;
class AudioSource;
class Part;

class SdlAudio {
public:
    // Opens the mixer when `enabled`; a failure is reported and means silence.
    explicit SdlAudio(bool enabled);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isOpen() const { return open_; }
    void playOneShot(const SoundClip& clip, float volume);
    // Brings every audio source of the active scene up to date: a source
    // plays its clip while `playing` is set and its object is effectively
    // active; `restart` starts it over; a non-looping clip that ended clears
    // `playing`; the volume follows the part every frame (the engine itself
    // sets a `playOnStart` source playing on its object's first activation). Sources that are gone,
    // or whose object is inactive, stop.
    void update(Engine& engine);
    // Minimised window or app in the background: everything holds.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Halts every sound and forgets the sources.
    void stopAll();
    // The channel a source plays on, or -1: for tests.
    int channelOf(const AudioSource& source) const;

private:
    struct SourceState {
        std::weak_ptr<Part> alive;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        bool started = false;
        bool loop = false;
        uint64_t lastSeen = 0;
    };
    int play(Mix_Chunk* chunk, bool loop, float volume, const void* owner);
    bool owns(const SourceState& state, const void* source) const;
    void halt(SourceState& state, const void* source);

    bool open_ = false;
    bool paused_ = false;
    uint64_t frame_ = 0;
    AudioVolumes volumes_;  // the player's, as the engine's services held them at the last update
    std::vector<const void*> owner_;  // per channel: the source playing there, or null
    std::unordered_map<const AudioSource*, SourceState> sources_;
};

// The engine's AudioOutput service; a no-op once the backend is gone.
class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(std::weak_ptr<SdlAudio> audio) : audio_(std::move(audio)) {}
    void playOneShot(const SoundClip& clip, float volume) override {
        if (auto audio = audio_.lock()) audio->playOneShot(clip, volume);
    }

private:
    std::weak_ptr<SdlAudio> audio_;
};

}  // namespace vostrel
