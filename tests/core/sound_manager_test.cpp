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
    SoundManager::Current(engine())->source()->volume = 0.5f;
    SoundManager::Play(engine(), testClip("a.wav"));
    ASSERT_EQ(sounds().played.size(), 1u);
    EXPECT_EQ(sounds().played[0].name, "a.wav");
    EXPECT_FLOAT_EQ(sounds().played[0].volume, 0.5f);

    addPlayer("Second", 0.25f);
    SoundManager::Current(engine())->source()->volume = 0.25f;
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

TEST_F(SoundManagerTest, ASourceAlreadyOnTheObjectKeepsItsVolumeToItself) {
    // The player shares its object with the music, which plays softly.
    loadGame([](Scene& s) { s.createObject("Empty"); });
    SceneObject& sound = addPlayer("Sound", 0.2f);
    AudioSource* music = sound.audioSource();
    SoundManager* player = SoundManager::Current(engine());
    ASSERT_NE(player->source(), nullptr);
    EXPECT_NE(player->source(), music);
    SoundManager::Play(engine(), testClip("click.wav"));
    ASSERT_EQ(sounds().played.size(), 1u);
    EXPECT_FLOAT_EQ(sounds().played[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
}

// Plays its sound when its disabled step runs, as an item leaving the bar does.
class SoundOnDisable : public ObjectScript {
public:
    void disabled() override { SoundManager::Play(engine(), testClip("leave.wav")); }
};

TEST_F(SoundManagerTest, NothingPlaysWhileAScenesObjectsGoAway) {
    // Whether the player comes before or after the objects that play as they
    // are switched off, leaving the scene or ending the run plays nothing.
    for (const bool playerFirst : {true, false}) {
        for (const bool endTheRun : {false, true}) {
            SCOPED_TRACE(std::string(playerFirst ? "player first" : "player last") +
                         (endTheRun ? ", the run ends" : ", another scene"));
            auto build = [playerFirst](Scene& s) {
                if (playerFirst) s.createObject("Sound").addScript<SoundManager>();
                SceneObject& bar = s.createObject("Bar");
                bar.addScript<SoundOnDisable>();
                s.createObject("Item", &bar).addScript<SoundOnDisable>();
                if (!playerFirst) s.createObject("Sound").addScript<SoundManager>();
            };
            loadGame(build);
            addScene("Menu", [](Scene& s) { s.createObject("Empty"); });
            // While the scene runs, switching an item off plays its sound.
            find("Bar")->setActive(false);
            EXPECT_EQ(sounds().names(), (std::vector<std::string>{"leave.wav", "leave.wav"}));
            find("Bar")->setActive(true);
            sounds().played.clear();
            if (endTheRun) engine().shutdown();
            else switchTo("Menu");
            EXPECT_TRUE(sounds().played.empty()) << ::testing::PrintToString(sounds().names());
            restart();
        }
    }
}

}  // namespace
}  // namespace vostrel
