#pragma once
// The ending: the caption fades in, the room music gives way to the ending
// music, the score board rises and counts the player's coins into a score.
// A marker object (the finish insurance) records that the count has begun
// once; with it active the whole ending plays at once and silently, so a
// finished game simply shows its result.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "platform/texts.h"

namespace vostrel {

class Engine;

// The coins as the hint system keeps them.
struct CoinCounts {
    int found = 0;      // coins found in the whole game
    int available = 0;  // found and not yet spent on hints
    int total = 0;      // coins hidden in the game
};
CoinCounts currentCoinCounts(Engine& engine);
// The number of coins hidden in the game as the scene data of a file
// declares it (its hint system's setting), when the file has one.
std::optional<int> declaredTotalCoins(const ContentCheck& check);

class ScoreBoard : public ObjectScript {
public:
    std::vector<Ref<Sprite>> coins;  // the coin slots, in display order
    Picture CoinYellow;
    Picture CoinRed;
    SoundClip yellowCoinSound;
    SoundClip redCoinSound;
    Ref<TextLabel> scoreTxt;
    int _scoreForCoinFound = 5;
    int _scoreDecreaseForCoinUsed = 3;
    Ref<SceneObject> _scoreBoardFinishInsurance;

    static void declareSettings(SettingsDecl<ScoreBoard>& d);
    // A board needs a slot for every coin of the game.
    // The score at its largest fits its label in every language.
    static void checkContent(const ScoreBoard& board, ContentCheck& check);
    static inline const char* const kScoreText = builtInText("ending.score", "Score: {0}/{1}");
    // The score's text in the language shown now.
    static std::string ScoreText(const ContentCheck::TextLookup& lookup, int score, int maxScore);
    // A score on show is written again in a new language.
    void everyFrame() override;

    // Starts the count: a yellow slot and points for each coin found, a
    // pause, then a slot turned back to red and points taken for each coin
    // spent; then the return-to-menu button is usable again. The insurance
    // is set at once.
    void Go();

private:
    struct Count {
        int count = 0;
        int score = 0;
        int maxScore = 0;
        bool isAnimate = true;
    };
    void foundCoin(Count& c);
    void spentCoin(Count& c);
    void showScore(const Count& c);
    void setSlot(int index, const Picture& picture);
    // The score last shown, and in which language.
    std::optional<std::pair<int, int>> shownScore_;
    uint64_t shownLanguage_ = 0;
};

class End : public ObjectScript {
public:
    std::vector<Ref<AudioSource>> musics;           // faded out
    std::vector<Ref<AudioSource>> musicsToEnables;  // faded up to full volume
    Ref<ScoreBoard> scoreBoard;
    Ref<SceneObject> _scoreBoardFinishInsurance;

    static void declareSettings(SettingsDecl<End>& d);
    // The caption is the text label on the ending's own object.
    static void checkContent(const End& end, ContentCheck& check);
    // The opening runs once, before the ending's first frame.
    void firstFrame() override;
};

// Prize and score constants that the game keeps for its levels of play.
class Consts : public ObjectScript {
public:
    static constexpr int EASY_PRIZE = 500;
    static constexpr int NORMAL_PRIZE = 1000;
    static constexpr int HARD_PRIZE = 3000;
    static constexpr int EASY_SCORE = 1;
    static constexpr int NORMAL_SCORE = 3;
    static constexpr int HARD_SCORE = 5;
    static void declareSettings(SettingsDecl<Consts>&) {}
};

}  // namespace vostrel
