#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/sdl_media_loader.h"

namespace vostrel {
namespace {

constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 128;
#ifdef __EMSCRIPTEN__
// A page mixes on its main thread, at every buffer its audio asks for:
// longer buffers wake it less often (about 20 times a second, 46 ms each,
// still quick enough for a tap's click).
constexpr int kBuffer = 2048;
#else
constexpr int kBuffer = 1024;             // samples per mixing pass
#endif
constexpr int kSilentDriverBuffer = 256;

// Maps 0..1 onto the mixer's 0..128 scale, rounding to the nearest step: 0.3 gives 38.4, so 38.
int mixVolume(float volume) {
    if (!(volume > 0)) return 0;  // also NaN
    if (volume >= 1) return MIX_MAX_VOLUME;
    return int(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio(bool enabled) {
    if (!enabled) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("audio: no audio device, the game runs silent: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // SDL's dummy driver (headless runs and replays) plays nothing, and its
    // thread sleeps a buffer's length at a time: closing the mixer waits for
    // it, at every exit. Short buffers there keep that wait to milliseconds.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool silentDriver = driver && std::string_view(driver) == "dummy";
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, silentDriver ? kSilentDriverBuffer : kBuffer) != 0) {
        logWarning(std::string("audio: cannot open the mixer, the game runs silent: ") + Mix_GetError());
        // Given back here because the destructor does nothing while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    owner_.assign(size_t(Mix_AllocateChannels(kStartChannels)), nullptr);
}

SdlAudio::~SdlAudio() {
    SdlMediaLoader::stopConvertingSounds();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::play(Mix_Chunk* chunk, bool loop, float volume, const void* owner) {
    if (!open_ || !chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The pool doubles from 32 to 64 to 128; at 128, a sound that finds no free channel is
    // dropped.
    if (channel < 0 && int(owner_.size()) < kMaxChannels) {
        // Every channel busy: mix on more of them rather than dropping the sound.
        owner_.resize(size_t(Mix_AllocateChannels(int(owner_.size()) * 2)), nullptr);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return -1;
    if (size_t(channel) >= owner_.size()) owner_.resize(size_t(channel) + 1, nullptr);
    // A channel keeps the volume of its previous sound, so it is set at every start.
    Mix_Volume(channel, mixVolume(volume));
    owner_[size_t(channel)] = owner;
    // A sound started during a pause would otherwise be heard; held here, it begins when
    // setPaused(false) resumes all channels.
    if (paused_) Mix_Pause(channel);
    return channel;
}

void SdlAudio::playOneShot(const SoundClip& clip, float volume) {
    if (!clip) return;
    play(SdlMediaLoader::chunkOf(*clip), false, volume * volumes_.sound, nullptr);
}

// A stored channel number may be stale, since the mixer reuses finished channels, so the owner
// entry must match too. Mix_Playing also counts paused channels, so a pause does not look like the
// end of a clip.
bool SdlAudio::owns(const SourceState& state, const void* source) const {
    return open_ && state.channel >= 0 && size_t(state.channel) < owner_.size() &&
           owner_[size_t(state.channel)] == source && Mix_Playing(state.channel);
}

// Silences the channel only while the source still owns it; halting a stale number would cut off
// another sound. The state is reset either way.
void SdlAudio::halt(SourceState& state, const void* source) {
    if (owns(state, source)) {
        Mix_HaltChannel(state.channel);
        owner_[size_t(state.channel)] = nullptr;
    }
    state.channel = -1;
    state.started = false;
}

void SdlAudio::update(Engine& engine) {
    ++frame_;
    const AudioVolumes* volumes = engine.services().get<AudioVolumes>();
    volumes_ = volumes ? *volumes : AudioVolumes{};
    // Looping sources are the music; the player's volume for it or for the
    // effects scales the source's own.
    auto heard = [this](const AudioSource& source) {
        return source.volume * (source.loop ? volumes_.music : volumes_.sound);
    };
    if (engine.scene()) {
        auto visit = [&](SceneObject& object) {
            AudioSource* source = object.audioSource();
            if (!source) return;
            SourceState& state = sources_[source];
            std::shared_ptr<Part> self = source->weak_from_this().lock();
            if (state.alive.lock() != self) state = SourceState{self};  // a new part at a reused address
            state.lastSeen = frame_;

            if (!object.activeInHierarchy()) {
                halt(state, source);
                source->playing = false;
                source->restart = false;
                return;
            }
            if (!source->playing) {
                halt(state, source);
                source->restart = false;
                return;
            }
            // A looping source (the music) whose sound is still converting
            // starts once it is converted, rather than holding up the frame.
            bool waiting = false;
            Mix_Chunk* chunk = !source->clip ? nullptr
                               : source->loop ? SdlMediaLoader::readyChunkOf(*source->clip, waiting)
                                              : SdlMediaLoader::chunkOf(*source->clip);
            if (waiting) {
                halt(state, source);
                return;
            }
            bool mine = owns(state, source);
            auto start = [&] {
                halt(state, source);
                state.channel = play(chunk, source->loop, heard(*source), source);
                state.chunk = chunk;
                state.loop = source->loop;
                state.started = true;
                source->restart = false;
            };
            if (source->restart || !state.started || state.chunk != chunk) {
                start();
            } else if (state.channel >= 0 && !mine) {
                if (state.loop) {
                    start();  // a looping source lost its channel: pick it up again
                } else {
                    source->playing = false;  // the clip played to its end
                    state.channel = -1;
                    state.started = false;
                }
            } else if (mine) {
                Mix_Volume(state.channel, mixVolume(heard(*source)));
            }
        };
        for (SceneObject* object : engine.audioSourceObjects()) visit(*object);
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.lastSeen != frame_) {
            halt(it->second, it->first);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// A source whose playing flag is still set starts from the beginning at the next update, because
// its state is gone.
void SdlAudio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
    std::fill(owner_.begin(), owner_.end(), nullptr);
    sources_.clear();
}

int SdlAudio::channelOf(const AudioSource& source) const {
    auto it = sources_.find(&source);
    if (it == sources_.end() || !owns(it->second, &source)) return -1;
    return it->second.channel;
}

}  // namespace vostrel
