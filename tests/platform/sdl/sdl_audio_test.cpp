/*
 * Checks how SdlAudio carries the state of scene audio sources over to SDL_mixer channels. Tests
 * set fields on an AudioSource or call play() and stop(), and a step then runs the engine and lets
 * SdlAudio::update act on what it finds; one-shots skip the scene and go straight to SdlAudio.
 * Results are read back from both sides: the source's own flags and channelOf, and the mixer's
 * state for that channel number. The last test runs the same calls with no device open.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL_mixer.h>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/sdl/sdl_media_loader.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

// Audio sources in a scene, brought up to date by SdlAudio after each engine
// step as the backend's frame does. SDL's dummy driver plays in real time.
class AudioSources : public ::testing::Test {
protected:
    // A skip here still leads to TearDown, so TearDown must cope with an engine that has no scene
    // loaded.
    void SetUp() override {
        // These tests want a mixer that works without a sound card.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The hint has to be set before this line, because SDL reads it when the audio device is
        // opened.
        audio_ = std::make_unique<SdlAudio>(true);
        if (!audio_->isOpen()) GTEST_SKIP() << "no audio driver at all";
        auto dir = scratchDir("sounds");
        // Two seconds outlast the few steps a test takes, so a channel found stopped was stopped
        // by the code and did not simply run out.
        writeFile(dir / "long.wav", wavBytes(2.0));
        writeFile(dir / "short.wav", wavBytes(0.05));
        std::string error;
        long_ = loader_.loadSound(dir / "long.wav", "long.wav", error);
        short_ = loader_.loadSound(dir / "short.wav", "short.wav", error);
        ASSERT_TRUE(long_ && short_) << error;
        // Later tests compare a channel's chunk with this one; a null here would make such a
        // comparison meaningless.
        ASSERT_NE(SdlMediaLoader::chunkOf(*long_), nullptr);
        // The builder runs again for each load of the scene, giving new sources that hold the long
        // clip and have not been told to play.
        engine_.registerScene("Sounds", [this](Scene& scene) {
            for (const char* name : {"Music", "Effect"}) {
                auto& source = scene.createObject(name).addAudioSource();
                source.clip = long_;
            }
            return true;
        });
        engine_.loadScene("Sounds");
        step();
    }
    void TearDown() override {
        if (audio_) audio_->stopAll();
        engine_.shutdown();
    }
    // The 1/60 s is the engine's time, not the clock's: a step does not wait, while the mixer
    // plays on in real time. The update comes second so that it sees the scene as the engine step
    // left it.
    void step() {
        engine_.step(1.0 / 60, {});
        audio_->update(engine_);
    }
    // Looked up afresh on each call, since a reload replaces the objects and a reference kept from
    // before it would dangle.
    SceneObject& object(const char* name) { return *engine_.scene()->findByPath(name); }
    AudioSource& source(const char* name) { return *object(name).audioSource(); }

    // Members are destroyed from the bottom up: the engine, then the mixer, then the clips and the
    // loader. The clips are thus still held while SdlAudio goes away.
    SdlMediaLoader loader_;
    SoundClip long_, short_;
    std::unique_ptr<SdlAudio> audio_;
    Engine engine_{EngineConfig{}};
};

TEST_F(AudioSources, APlayingSourcePlaysAtItsVolumeUntilStopped) {
    AudioSource& music = source("Music");
    EXPECT_EQ(audio_->channelOf(music), -1);
    music.loop = true;
    music.volume = 0.5f;
    music.play();
    step();
    int channel = audio_->channelOf(music);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_GetChunk(channel), SdlMediaLoader::chunkOf(*long_));
    // A volume of -1 asks without setting. MIX_MAX_VOLUME is 128, so 0.5 gives 64, and 0.25
    // further down gives 32.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_FALSE(music.restart) << "the backend clears restart once it started over";

    music.volume = 0.25f;  // as a volume tween does, frame by frame
    step();
    EXPECT_EQ(audio_->channelOf(music), channel) << "a volume change does not restart the clip";
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);

    music.stop();
    step();
    EXPECT_EQ(audio_->channelOf(music), -1);
    // The number was kept from before the stop, as the source no longer leads to its channel.
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(AudioSources, ThePlayersVolumesScaleTheMusicAndTheEffectsAtOnce) {
    AudioSource& music = source("Music");
    music.loop = true;
    music.volume = 0.5f;
    music.play();
    AudioSource& effect = source("Effect");
    effect.volume = 1;
    effect.play();
    auto volumes = std::make_shared<AudioVolumes>();
    volumes->music = 0.5f;
    volumes->sound = 0.25f;
    // The service shares this object with the test, so later changes through the pointer reach the
    // next update without another set.
    engine_.services().set(volumes);
    step();
    const int musicChannel = audio_->channelOf(music), effectChannel = audio_->channelOf(effect);
    ASSERT_GE(musicChannel, 0);
    ASSERT_GE(effectChannel, 0);
    EXPECT_EQ(Mix_Volume(musicChannel, -1), MIX_MAX_VOLUME / 4) << "the music's own 0.5 times the player's 0.5";
    // 1 times 0.25 gives 32, the same as the music's 0.5 times 0.5. Swapped player volumes would
    // still show: the music would get 16 and the effect 64.
    EXPECT_EQ(Mix_Volume(effectChannel, -1), MIX_MAX_VOLUME / 4);

    volumes->music = 0;  // the player turns the music off while it plays
    step();
    EXPECT_EQ(audio_->channelOf(music), musicChannel) << "it plays on, unheard";
    EXPECT_EQ(Mix_Volume(musicChannel, -1), 0);
    EXPECT_EQ(Mix_Volume(effectChannel, -1), MIX_MAX_VOLUME / 4);

    audio_->playOneShot(long_, 1);
    int oneShot = -1;
    // Passing -1 returns the number of channels and changes nothing. The one-shot belongs to no
    // source, so it is found as the playing channel that neither source holds.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (c != musicChannel && c != effectChannel && Mix_Playing(c)) oneShot = c;
    ASSERT_GE(oneShot, 0);
    EXPECT_EQ(Mix_Volume(oneShot, -1), MIX_MAX_VOLUME / 4) << "a one-shot effect takes the sound volume";
}

TEST_F(AudioSources, ASourceStopsWithItsObject) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> end;
    };
    const Case cases[] = {
        {"deactivated", [](SceneObject& o) { o.setActive(false); }},
        {"destroyed", [](SceneObject& o) { o.destroy(); }},
    };
    for (const Case& c : cases) {
        // Each case needs a new scene, because the one before left its Music object inactive or
        // destroyed.
        engine_.loadScene("Sounds");
        step();
        AudioSource& music = source("Music");
        music.loop = true;
        music.play();
        step();
        // Taken before the object ends: after a destroy there is no source left to ask for its
        // channel.
        int channel = audio_->channelOf(music);
        ASSERT_GE(channel, 0) << c.what;
        c.end(object("Music"));
        step();
        EXPECT_FALSE(Mix_Playing(channel)) << c.what;
    }
    engine_.loadScene("Sounds");
    step();
    source("Music").play();
    step();
    object("Music").setActive(false);
    step();
    EXPECT_FALSE(source("Music").playing) << "a stopped source says so";
    object("Music").setActive(true);
    step();
    EXPECT_EQ(audio_->channelOf(source("Music")), -1) << "reactivation does not resume it";
}

TEST_F(AudioSources, LeavingTheSceneSilencesItsSources) {
    source("Music").loop = true;
    source("Music").play();
    step();
    int channel = audio_->channelOf(source("Music"));
    ASSERT_GE(channel, 0);
    // An empty scene, so the old source is gone and its channel can be checked just by number.
    engine_.registerScene("Quiet", [](Scene&) { return true; });
    engine_.loadScene("Quiet");
    step();
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(AudioSources, PlayStartsOverAndASecondSourceMixesAlongside) {
    AudioSource& music = source("Music");
    AudioSource& effect = source("Effect");
    music.play();
    effect.play();
    step();
    int a = audio_->channelOf(music), b = audio_->channelOf(effect);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    music.play();
    step();
    // The restarted clip may land on another channel, so the number itself is not compared; the
    // effect must keep its own.
    EXPECT_GE(audio_->channelOf(music), 0);
    EXPECT_EQ(audio_->channelOf(effect), b);
}

TEST_F(AudioSources, AClipThatEndsClearsPlaying) {
    AudioSource& effect = source("Effect");
    effect.clip = short_;
    effect.play();
    step();
    ASSERT_GE(audio_->channelOf(effect), 0);
    // The dummy driver mixes in real time; the clip lasts 0.05 s.
    for (Uint64 give_up = SDL_GetTicks64() + 5000; effect.playing && SDL_GetTicks64() < give_up;) {
        // Real time has to pass for the clip to end, and the step after it lets update notice the
        // end and clear playing. The five second limit keeps a stuck clip from hanging the test.
        SDL_Delay(10);
        step();
    }
    EXPECT_FALSE(effect.playing);
    EXPECT_EQ(audio_->channelOf(effect), -1);
}

// Sounds loaded ahead of a scene's build are converted after its first
// frame. Until then a looping source (the music) waits, silent, and starts
// once its sound is converted; a one-shot, or a source that plays once,
// converts its sound at once and plays it.
TEST_F(AudioSources, SoundsLoadedAheadPlayOnceConverted) {
    auto dir = scratchDir("sounds-ahead");
    writeFile(dir / "music.wav", wavBytes(2.0));
    writeFile(dir / "effect.wav", wavBytes(0.5));
    std::string error;
    SoundClip music = loader_.loadSoundAhead(dir / "music.wav", "music.wav", error);
    SoundClip effect = loader_.loadSoundAhead(dir / "effect.wav", "effect.wav", error);
    ASSERT_TRUE(music && effect) << error;
    bool waiting = false;
    // Unlike chunkOf, readyChunkOf does not convert: it returns null and sets waiting while the
    // conversion is outstanding.
    EXPECT_EQ(SdlMediaLoader::readyChunkOf(*music, waiting), nullptr);
    EXPECT_TRUE(waiting) << "nothing is converted before a frame is presented";

    AudioSource& looping = source("Music");
    looping.clip = music;
    looping.loop = true;
    looping.play();
    AudioSource& once = source("Effect");
    once.clip = effect;
    once.play();
    step();
    EXPECT_EQ(audio_->channelOf(looping), -1) << "the music waits for its sound";
    EXPECT_TRUE(looping.playing);
    const int channel = audio_->channelOf(once);
    ASSERT_GE(channel, 0) << "a source that plays once converts its sound and plays";
    EXPECT_EQ(Mix_GetChunk(channel), SdlMediaLoader::chunkOf(*effect));

    // Converted (here by asking for it, as the frames after the first do
    // beside the game), the music starts.
    Mix_Chunk* converted = SdlMediaLoader::chunkOf(*music);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(SdlMediaLoader::readyChunkOf(*music, waiting), converted);
    EXPECT_FALSE(waiting);
    // No second play() is needed: playing stayed true during the wait, so this update starts the
    // music.
    step();
    const int musicChannel = audio_->channelOf(looping);
    ASSERT_GE(musicChannel, 0);
    EXPECT_EQ(Mix_GetChunk(musicChannel), converted);
    // Both files come from wavBytes(2.0), so length and bytes must match whichever way they were
    // loaded.
    EXPECT_EQ(converted->alen, SdlMediaLoader::chunkOf(*long_)->alen) << "the same samples as loaded at once";
    EXPECT_EQ(std::memcmp(converted->abuf, SdlMediaLoader::chunkOf(*long_)->abuf, converted->alen), 0);

    // A broken file fails when it is loaded ahead, naming it, as it fails when loaded at once.
    writeFile(dir / "broken.wav", "RIFF and nothing more");
    // Emptied so that the name found below comes from this failure.
    error.clear();
    EXPECT_FALSE(loader_.loadSoundAhead(dir / "broken.wav", "broken.wav", error));
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
}

TEST_F(AudioSources, OneShotsMixOverEachOtherAndHoldWhilePaused) {
    // One-shots start at the call, without a step, so the mixer's count can be compared directly.
    int before = Mix_Playing(-1);
    audio_->playOneShot(long_, 1);
    audio_->playOneShot(long_, 1);
    EXPECT_EQ(Mix_Playing(-1), before + 2);
    audio_->setPaused(true);
    audio_->playOneShot(long_, 1);
    // SDL_mixer counts a paused channel as playing too, so equal counts mean that each sounding
    // channel is held, the third one-shot included.
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "a sound started while minimised waits too";
    audio_->setPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    // The clips are far too long to end during the loop, so more than 64 at once shows that the
    // set of channels grows with demand.
    for (int i = 0; i < 100; ++i) audio_->playOneShot(long_, 1);
    EXPECT_GT(Mix_Playing(-1), 64) << "busy channels make room rather than dropping sounds";
}

TEST(SilentAudio, WithoutADeviceEverythingStillWorks) {
    SdlAudio audio(false);
    EXPECT_FALSE(audio.isOpen());
    auto clip = std::make_shared<SoundData>();
    clip->name = "nothing.wav";
    audio.playOneShot(clip, 1);
    // A null clip must be accepted as well.
    audio.playOneShot(nullptr, 1);
    Engine engine{EngineConfig{}};
    engine.registerScene("Sounds", [&](Scene& scene) {
        auto& source = scene.createObject("Music").addAudioSource();
        source.clip = clip;
        source.play();
        return true;
    });
    engine.loadScene("Sounds");
    engine.step(1.0 / 60, {});
    // Two updates, so the source is met both when newly started and when already seen; neither may
    // take the lack of a channel for the end of the clip.
    audio.update(engine);
    audio.update(engine);
    AudioSource& source = *engine.scene()->findByPath("Music")->audioSource();
    EXPECT_TRUE(source.playing) << "silence is not an end of the clip";
    EXPECT_EQ(audio.channelOf(source), -1);
    audio.setPaused(true);
    audio.stopAll();
    engine.shutdown();
}

}  // namespace
}  // namespace vostrel
