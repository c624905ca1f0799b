/*
 * Runs the main menu's start, reset and exit buttons. Whether StateSaver has a saved game decides
 * the start button's label and event and whether the reset button is shown at all. Starting goes
 * through a fade whose last step loads the game, while resetting takes two clicks and loads the
 * menu afresh. A missing label or click area is logged and the click carries on.
 */
#include "core/menu_buttons.h"

#include <memory>
#include <string>

#include "core/analytics.h"
#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace vostrel {

namespace {

TextLabel* labelOf(const ObjectScript& script, const char* kind) {
    TextLabel* label = script.object().textLabel();
    if (!label)
        logError(std::string(kind) + " on object '" + script.object().name() +
                 "': the object has no text label");
    return label;
}

void checkOwnLabel(const ObjectScript& script, const char* text, ContentCheck& check) {
    check.shownText("", script.object().textLabel(),
                    [text](const ContentCheck::TextLookup& lookup) { return lookup(text); });
}

}  // namespace

void StartBtn::checkContent(const StartBtn& button, ContentCheck& check) {
    checkOwnLabel(button, kContinueText, check);
}

void ResetBtn::declareSettings(SettingsDecl<ResetBtn>& d) {
    d.add("confirmHeight", &ResetBtn::confirmHeight,
          "the height of the confirmation's click area, in the object's own units (it is 130 wide)");
}

void ResetBtn::checkContent(const ResetBtn& button, ContentCheck& check) {
    // Written as a negated comparison so that a NaN is reported along with 0 and negative heights.
    if (!(button.confirmHeight > 0))
        check.fault("confirmHeight", "the confirmation's click area must be higher than 0");
    checkOwnLabel(button, kConfirmText, check);
}

void StartBtn::firstFrame() {
    Engine& e = engine();
    // One pass takes 0.5 seconds, so with Yoyo a full pulse to 1.1 and back lasts one second.
    e.tweens()
        .scale(object(), {kPulseScale, kPulseScale, kPulseScale}, kPulseSeconds)
        .setEase(Ease::OutQuad)
        .setLoops(-1, LoopType::Yoyo);
    if (StateSaver::StateAvailable(e))
        if (TextLabel* label = labelOf(*this, "StartBtn")) e.texts().show(*label, kContinueText);
}

void StartBtn::clicked() {
    Engine& e = engine();
    Analytics::SendEvent(e, StateSaver::StateAvailable(e) ? "Menu:Continue" : "Menu:Start");

    // The two tweens are joined and run side by side, so the callback comes after 0.5 seconds, not
    // 1. A reference without a target just leaves its tween out.
    Sequence& fade = e.tweens().sequence();
    if (Sprite* sprite = black.get()) fade.join(e.tweens().fade(*sprite, 1, kFadeSeconds));
    if (AudioSource* source = music.get()) fade.join(e.tweens().volume(*source, 0, kFadeSeconds));
    // The fade belongs to the menu: once the menu is gone (an earlier click's
    // fade has already loaded the game), a later one loads nothing.
    std::weak_ptr<ObjectScript> self = weak_from_this();
    fade.appendCallback([self, &e] {
        auto alive = self.lock();
        if (alive && !alive->isRemoved() && !alive->object().isDestroyed()) e.loadScene("Game");
    });
}

void ResetBtn::created() {
    if (!StateSaver::StateAvailable(engine())) object().setActive(false);
}

void ResetBtn::clicked() {
    Engine& e = engine();
    if (waitingForSecondClick_) {
        // The saved game is gone before the menu loads again, so the new ResetBtn finds none and
        // hides itself.
        StateSaver::Reset(e);
        Analytics::SendEvent(e, "Menu:Reset:SecondClick");
        e.loadScene("Menu");
        return;
    }
    // Set before the label and the click area are looked up, so the next click confirms even if
    // one of them is missing.
    waitingForSecondClick_ = true;
    if (TextLabel* label = labelOf(*this, "ResetBtn")) e.texts().show(*label, kConfirmText);
    if (ClickArea* area = object().clickArea())
        area->size = {kConfirmWidth, confirmHeight};
    else
        logError("ResetBtn on object '" + object().name() + "': the object has no click area");
    Analytics::SendEvent(e, "Menu:Reset:FirstClick");
}

void ExitBtn::created() {
    if (!engine().config().canQuit) object().setActive(false);
}

void ExitBtn::everyFrame() {
    if (engine().input().backKeyDown()) exit();
}

void ExitBtn::clicked() { exit(); }

// A platform that does not let applications end themselves ignores the
// request; the menu then stays as it is.
void ExitBtn::exit() {
    // The event is sent before the quit request, while the run is still going on.
    Analytics::SendEvent(engine(), "Menu:Exit");
    engine().quit();
}

}  // namespace vostrel
