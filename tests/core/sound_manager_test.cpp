#include "core/sound_manager.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

class SoundManagerTest : public GameFixture {
protected:
    SceneObject& addPlayer(const char* name, float volume) {
        SceneObject& o = scene().createObject(name);
        o.addAudioSource().volume = volume;
        o.addScript<SoundManager>();
        return o;
    }
};

TEST_F(SoundManagerTest, WithoutAPlayerOrAClipNothingPlays) {
    loadGame([](Scene& s) { s.createObject("Empty"); });
    SoundManager::Play(engine(), testClip("sounds/click.wav"));
    addPlayer("Player", 1);
    SoundManager::Play(engine(), nullptr);
    EXPECT_TRUE(sounds().played.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SoundManagerTest, TheLastCreatedPlayerPlaysOnItsOwnSource) {
    loadGame([](Scene& s) { s.createObject("Empty"); });
    SceneObject& first = addPlayer("First", 0.5f);
    SoundManager::Play(engine(), testClip("a.wav"));
    ASSERT_EQ(sounds().played.size(), 1u);
    EXPECT_EQ(sounds().played[0].name, "a.wav");
    EXPECT_FLOAT_EQ(sounds().played[0].volume, 0.5f);

    addPlayer("Second", 0.25f);
    SoundManager::Play(engine(), testClip("b.wav"));
    ASSERT_EQ(sounds().played.size(), 2u);
    EXPECT_FLOAT_EQ(sounds().played[1].volume, 0.25f) << "the newer player took over";

    // A new source is added on an object that has none.
    first.destroy();
    SceneObject& bare = scene().createObject("Bare");
    bare.addScript<SoundManager>();
    EXPECT_NE(bare.audioSource(), nullptr);
    find("Bare")->destroy();
    SoundManager::Play(engine(), testClip("c.wav"));
    EXPECT_EQ(sounds().played.size(), 2u) << "a destroyed player plays nothing";
}

}  // namespace
}  // namespace vostrel
