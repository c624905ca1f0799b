#pragma once
// A small game scene for the ending:
//
//   Menu (ReturnToMenu), Sound (SoundManager)
//   HintsManager (HintsSystem: one stage that never completes, `total` coins)
//   Insurance (the finish-insurance marker; inactive unless `finished`)
//   Music, EndMusic (audio sources at volume 1 and 0)
//   Board (ScoreBoard at local y -50) / Slot0 .. Slot<slots-1> (sprites), Score (label "Score")
//   Ending (End with its caption, alpha 0; inactive until the test shows it)
#include <string>

#include "core/sound_manager.h"
#include "ending/score_board.h"
#include "hints/hints_system.h"
#include "platform/engine.h"
#include "rooms/navigation_return_to_menu.h"
#include "tests/support/game_fixture.h"

namespace vostrel::ending_test {

inline Picture namedPicture(const std::string& name) {
    auto data = std::make_shared<PictureData>();
    data->name = name;
    return data;
}

struct EndingSetup {
    int total = 10;
    int slots = 10;
    bool finished = false;
};

inline void buildEnding(Scene& s, const EndingSetup& setup) {
    s.createObject("Menu").addScript<ReturnToMenu>();
    s.createObject("Sound").addScript<SoundManager>();

    SceneObject& never = s.createObject("Never");
    never.setActive(false);
    HintsSystem& hints = s.createObject("HintsManager").addScript<HintsSystem>();
    HintStage stage;
    stage.Name = "Only";
    stage.Hints = {"Look around."};
    stage.CompleteConditions.Object = refTo(&never);
    stage.CompleteConditions.IsActive = true;
    hints.hintStages.push_back(stage);
    hints.totalCoinsInGame = setup.total;

    SceneObject& insurance = s.createObject("Insurance");
    insurance.setActive(setup.finished);
    AudioSource& music = s.createObject("Music").addAudioSource();
    music.volume = 1;
    AudioSource& endMusic = s.createObject("EndMusic").addAudioSource();
    endMusic.volume = 0;

    SceneObject& boardObject = s.createObject("Board");
    boardObject.setLocalPosition({0, -50, 0});
    ScoreBoard& board = boardObject.addScript<ScoreBoard>();
    for (int i = 0; i < setup.slots; ++i)
        board.coins.push_back(refTo(&s.createObject("Slot" + std::to_string(i), &boardObject).addSprite()));
    TextLabel& score = s.createObject("Score", &boardObject).addTextLabel();
    score.text = "Score";
    board.scoreTxt = refTo(&score);
    board.CoinYellow = namedPicture("yellow.png");
    board.CoinRed = namedPicture("red.png");
    board.yellowCoinSound = testClip("yellow");
    board.redCoinSound = testClip("red");
    board._scoreBoardFinishInsurance = refTo(&insurance);

    SceneObject& ending = s.createObject("Ending");
    ending.setActive(false);
    ending.addTextLabel().color = {1, 1, 1, 0};
    End& end = ending.addScript<End>();
    end.musics = {refTo(&music)};
    end.musicsToEnables = {refTo(&endMusic)};
    end.scoreBoard = refTo(&board);
    end._scoreBoardFinishInsurance = refTo(&insurance);
}

}  // namespace vostrel::ending_test
