/*
 * Plays the ending as two chained tween sequences. End::firstFrame turns the return-to-menu button
 * off, fades the music and the caption, raises the board and then calls ScoreBoard::Go, which
 * queues a step per coin found and per coin spent and turns the button on again. Both read the
 * same marker object before Go activates it; when it is already active, all durations are 0 and
 * the coin sounds are left out.
 */
#include "ending/score_board.h"

#include <string>

#include "core/sound_manager.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "rooms/navigation_return_to_menu.h"

namespace vostrel {

namespace {

constexpr float kCoinStep = 0.25f;
constexpr float kPauseBeforeSpent = 0.5f;

// Does nothing when there is no ReturnToMenu instance.
void setReturnToMenu(Engine& engine, bool enabled) {
    if (ReturnToMenu* menu = ReturnToMenu::Instance(engine)) menu->SetEnabled(enabled);
}

}  // namespace

void ScoreBoard::declareSettings(SettingsDecl<ScoreBoard>& d) {
    d.add("coins", &ScoreBoard::coins, "the coin slots in display order; one for every coin of the game");
    d.add("CoinYellow", &ScoreBoard::CoinYellow, Need::Required, "picture of a slot for a coin found");
    d.add("CoinRed", &ScoreBoard::CoinRed, Need::Required, "picture of a slot for a coin spent on hints");
    d.add("yellowCoinSound", &ScoreBoard::yellowCoinSound, "played for each coin found");
    d.add("redCoinSound", &ScoreBoard::redCoinSound, "played for each coin spent");
    d.add("scoreTxt", &ScoreBoard::scoreTxt, Need::Required, "the label that shows the running score");
    d.add("_scoreForCoinFound", &ScoreBoard::_scoreForCoinFound, "points for each coin found");
    d.add("_scoreDecreaseForCoinUsed", &ScoreBoard::_scoreDecreaseForCoinUsed,
          "points taken for each coin spent");
    d.add("_scoreBoardFinishInsurance", &ScoreBoard::_scoreBoardFinishInsurance, Need::Required,
          "the marker set once the count has begun; the same object as the ending's");
}

void ScoreBoard::checkContent(const ScoreBoard& board, ContentCheck& check) {
    const std::optional<int> total = declaredTotalCoins(check);
    if (total && int(board.coins.size()) < *total)
        check.fault("coins", "the board has " + std::to_string(board.coins.size()) + " coin slots for the " +
                                 std::to_string(*total) + " coins of the game; it needs one for each");
    // The widest text is the full score with nothing spent: 10 coins at 5 points give 50 for both
    // numbers. Without a declared total the number of slots stands in for it.
    const int most = total.value_or(int(board.coins.size())) * board._scoreForCoinFound;
    check.shownText("scoreTxt", board.scoreTxt.get(), [&board, most](const ContentCheck::TextLookup& lookup) {
        return ScoreText(lookup, most, most);
    });
}

// The lookup is passed in so that the content check and the live label build the text the same
// way; a score of 17 out of 50 reads "Score: 17/50" in the built-in wording.
std::string ScoreBoard::ScoreText(const ContentCheck::TextLookup& lookup, int score, int maxScore) {
    return Texts::format(lookup(kScoreText), {std::to_string(score), std::to_string(maxScore)});
}

void ScoreBoard::everyFrame() {
    // Nothing is rewritten before a first score has been shown. showScore stores the new revision,
    // so one change of language causes one rewrite.
    if (!shownScore_ || shownLanguage_ == engine().texts().revision()) return;
    Count c;
    c.score = shownScore_->first;
    c.maxScore = shownScore_->second;
    showScore(c);
}

void ScoreBoard::Go() {
    Engine& e = engine();
    const CoinCounts coinsNow = currentCoinCounts(e);
    // One count's state, shared by its steps; the sequence keeps it alive.
    auto c = std::make_shared<Count>();
    // Must be read before the marker is activated at the end of this method, or the first count
    // would also run without pauses and sounds. An unset marker means an animated count.
    c->isAnimate = !(_scoreBoardFinishInsurance && _scoreBoardFinishInsurance->activeInHierarchy());
    c->maxScore = coinsNow.total * _scoreForCoinFound;
    const float step = c->isAnimate ? kCoinStep : 0;

    Sequence& sequence = e.tweens().sequence();
    // The steps reach the board through a Ref: a board gone before its count
    // ends takes the rest of the count with it.
    Ref<ScoreBoard> self = refTo(this);
    // The coin numbers were read once above, so later changes do not affect a count under way. For
    // 4 found, 3 available and 10 in total the score runs 5, 10, 15, 20 and then drops to 17, out
    // of 50.
    for (int i = 0; i < coinsNow.found; ++i) {
        sequence.appendCallback([self, c] {
            if (ScoreBoard* board = self.get()) board->foundCoin(*c);
        });
        sequence.appendInterval(step);
    }
    sequence.appendInterval(c->isAnimate ? kPauseBeforeSpent : 0);
    // Found minus available is the number spent. These steps must follow all the found ones,
    // because they walk back from the last yellow slot.
    for (int i = 0; i < coinsNow.found - coinsNow.available; ++i) {
        sequence.appendCallback([self, c] {
            if (ScoreBoard* board = self.get()) board->spentCoin(*c);
        });
        sequence.appendInterval(step);
    }
    // Captures the engine and not the board, so this step does not depend on the board still being
    // there.
    sequence.appendCallback([&e] { setReturnToMenu(e, true); });

    // Set while the steps are merely queued; this count keeps its pace because isAnimate and step
    // were fixed above.
    if (_scoreBoardFinishInsurance) _scoreBoardFinishInsurance->setActive(true);
}

void ScoreBoard::setSlot(int index, const Picture& picture) {
    // A board with fewer slots than coins still counts every coin; only the
    // slots it lacks show nothing.
    if (index < 0 || index >= int(coins.size())) return;
    if (Sprite* slot = coins[size_t(index)].get()) slot->picture = picture;
}

// The score and the language are stored even when there is no label, so everyFrame does not call
// this again until the language changes.
void ScoreBoard::showScore(const Count& c) {
    const Texts& texts = engine().texts();
    shownScore_ = std::pair{c.score, c.maxScore};
    shownLanguage_ = texts.revision();
    if (TextLabel* label = scoreTxt.get())
        texts.show(*label, ScoreText([&texts](std::string_view t) { return texts.resolve(t); }, c.score, c.maxScore));
}

// count is the index of the next slot to fill, so the slot is set before the increment.
void ScoreBoard::foundCoin(Count& c) {
    setSlot(c.count, CoinYellow);
    ++c.count;
    c.score += _scoreForCoinFound;
    showScore(c);
    if (c.isAnimate) SoundManager::Play(engine(), yellowCoinSound);
}

// count is one past the last yellow slot, so it is lowered first: after 4 coins found, the first
// one spent turns index 3 red and the next one index 2.
void ScoreBoard::spentCoin(Count& c) {
    --c.count;
    setSlot(c.count, CoinRed);
    c.score -= _scoreDecreaseForCoinUsed;
    showScore(c);
    if (c.isAnimate) SoundManager::Play(engine(), redCoinSound);
}

void End::declareSettings(SettingsDecl<End>& d) {
    d.add("musics", &End::musics, "music playing before the ending; faded out");
    d.add("musicsToEnables", &End::musicsToEnables,
          "the ending's music; only its volume changes (faded up to 1), so it plays as the scene sets it up");
    d.add("scoreBoard", &End::scoreBoard, Need::Required, "the score board to raise and start");
    d.add("_scoreBoardFinishInsurance", &End::_scoreBoardFinishInsurance, Need::Required,
          "the marker of a count begun before; while it is active the ending plays at once");
}

void End::checkContent(const End& end, ContentCheck& check) {
    if (!end.object().textLabel()) check.fault("", "the ending's object needs a text label for its caption");
    // The ending and the count must read the same marker, or a finished game
    // would open at once and then count again with sounds (or the reverse).
    if (const ScoreBoard* board = end.scoreBoard.get();
        board && board->_scoreBoardFinishInsurance != end._scoreBoardFinishInsurance)
        check.fault("_scoreBoardFinishInsurance", "must be the same object as the score board's "
                                                  "_scoreBoardFinishInsurance");
}

void End::firstFrame() {
    Engine& e = engine();
    const bool instant = _scoreBoardFinishInsurance && _scoreBoardFinishInsurance->activeInHierarchy();
    setReturnToMenu(e, false);

    // The music fades are not appended to the sequence below, so they run beside it and do not
    // delay the caption.
    const float fade = instant ? 0 : 3;
    for (const auto& music : musics)
        if (AudioSource* source = music.get()) e.tweens().volume(*source, 0, fade);
    for (const auto& music : musicsToEnables)
        if (AudioSource* source = music.get()) e.tweens().volume(*source, 1, fade);

    // An animated ending reaches the count after 3 + 1 + 2 + 0.5 + 1 = 7.5 s. The else branches
    // below append an interval of the same length, which keeps that timing when the caption or the
    // board is absent.
    auto time = [instant](float seconds) { return instant ? 0.0f : seconds; };
    Sequence& sequence = e.tweens().sequence();
    sequence.appendInterval(time(3));
    if (TextLabel* caption = object().textLabel())
        sequence.append(e.tweens().textColor(*caption, Color{1, 1, 1, 1}, time(1)));
    else
        sequence.appendInterval(time(1));
    sequence.appendInterval(time(2));
    if (ScoreBoard* board = scoreBoard.get())
        sequence.append(e.tweens().moveLocalAxis(board->object(), 1, 10, time(0.5f)));
    else
        sequence.appendInterval(time(0.5f));
    sequence.appendInterval(time(1));
    Ref<ScoreBoard> board = scoreBoard;
    sequence.appendCallback([board] {
        if (ScoreBoard* b = board.get()) b->Go();
    });
}

}  // namespace vostrel
