// What the frame does besides scripts: the store's flush, UI placement after
// the camera moved, sounds that start with their object, and bad calls.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace vostrel {
namespace {

using testing::EngineTest;
using testing::LogRecorder;

// A store whose writes go nowhere: the test chooses through fail how each attempt ends, and
// attempts counts how often the engine tried.
class FlakyStore : public PreferenceStore {
public:
    bool fail = false;
    int attempts = 0;

protected:
    // Returning false tells the base class that the changes were not written, so they stay pending
    // and the next flush offers them again.
    bool writeChanges(const Changes&, const std::set<std::string>&, bool) override {
        ++attempts;
        return !fail;
    }
};

TEST(EngineStoreTest, StoreFlushesAtTheEndOfEveryFrameAndRetriesAfterAFailure) {
    // Declared before the engine and so destroyed after it, which keeps the recorder in place for
    // reports made during the engine's teardown.
    LogRecorder reports;
    auto owned = std::make_unique<FlakyStore>();
    // The reference is taken before the pointer is moved into the engine. The store itself stays
    // where it is on the heap, so the reference holds for as long as the engine lives.
    FlakyStore& store = *owned;
    Engine engine(EngineConfig{}, std::move(owned));
    engine.step(0.016, {});
    EXPECT_EQ(store.attempts, 0);  // nothing written, nothing to do

    store.setInt("SaveState", 1);
    store.fail = true;
    engine.step(0.016, {});
    engine.step(0.016, {});
    EXPECT_EQ(store.attempts, 2);
    EXPECT_EQ(reports.entries.size(), 1u) << "a failing store is reported once, not every frame";
    store.fail = false;
    engine.step(0.016, {});
    // Failed attempts do not count as writes: three attempts have been made, one of them
    // succeeded, and the step after it finds nothing pending.
    EXPECT_EQ(store.writeCount(), 1);
    engine.step(0.016, {});
    EXPECT_EQ(store.attempts, 3);
}

TEST_F(EngineTest, UiIsOnTheCameraWhenTheFrameIsDrawnEvenIfTheCameraMoved) {
    SceneObject *cam = nullptr, *ui = nullptr;
    start([&](Scene& s) {
        cam = &s.createObject("Camera");
        cam->addCamera();
        ui = &s.createObject("Ui");
        ui->addUiLayer();
    });
    // The tween lasts 0.01 seconds and the frame about 0.0167, so the camera arrives within this
    // one frame. The layer matches it only if it is placed after the tweens have run.
    engine.tweens().move(*cam, {40, 0, 0}, 0.01f);
    frame();
    EXPECT_EQ(cam->position().x, 40);
    EXPECT_EQ(ui->position().x, 40);
}

class RecordingOutput : public AudioOutput {
public:
    // The clip is dereferenced without a check, so a null clip must be stopped by the audio source
    // before it gets here.
    void playOneShot(const SoundClip& clip, float volume) override { played.push_back({clip->name, volume}); }
    std::vector<std::pair<std::string, float>> played;
};

TEST_F(EngineTest, SoundsStartWithTheirObjectAndOneShotsReachTheOutput) {
    auto output = std::make_shared<RecordingOutput>();
    engine.services().set<AudioOutput>(output);
    SceneObject *music = nullptr, *later = nullptr;
    start([&](Scene& s) {
        music = &s.createObject("Music");
        music->addAudioSource().playOnStart = true;
        later = &s.createObject("Later");
        later->addAudioSource().playOnStart = true;
        later->setActive(false);
    });
    EXPECT_TRUE(music->audioSource()->playing);
    EXPECT_FALSE(later->audioSource()->playing);
    later->setActive(true);
    EXPECT_TRUE(later->audioSource()->playing);
    later->audioSource()->stop();
    later->setActive(false);
    later->setActive(true);
    EXPECT_FALSE(later->audioSource()->playing) << "only the first activation starts it";

    auto click = std::make_shared<SoundData>();
    click->name = "sounds/click.wav";
    music->audioSource()->volume = 0.5f;
    music->audioSource()->playOneShot(click);
    music->audioSource()->playOneShot(nullptr);  // no clip, no sound
    ASSERT_EQ(output->played.size(), 1u);
    EXPECT_EQ(output->played[0], (std::pair<std::string, float>{"sounds/click.wav", 0.5f}));
}

TEST_F(EngineTest, BadFrameCallsAreHarmless) {
    LogRecorder reports;
    struct Nested : ObjectScript {
        void everyFrame() override { engine().step(1, {}); }
    };
    start([](Scene& s) { s.createObject("A").addScript<Nested>(); });
    EXPECT_TRUE(reports.contains("inside a frame"));
    const double before = engine.time();
    frame(-5);
    frame(std::nan(""));
    EXPECT_EQ(engine.time(), before);  // time never runs backwards
    // One frame from start() and the two bad ones: a negative or NaN step still counts as a frame
    // but adds no time. The nested steps count for neither, or the clock would have gained a
    // second from each.
    EXPECT_EQ(engine.frameCount(), 3u);
}

}  // namespace
}  // namespace vostrel
