#pragma once
// The main menu's buttons: start or continue, reset the saved game, leave.
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/texts.h"

namespace vostrel {

// Starts a new game or continues the saved one. The button pulses; a click
// fades the view to black and the music out, then loads "Game". Its object
// carries a text label, which reads "Continue" while a saved game exists.
class StartBtn : public ObjectScript {
public:
    static inline const char* const kContinueText = builtInText("menu.continue", "Continue");
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    Ref<Sprite> black;       // over the whole view, faded in before the game loads
    Ref<AudioSource> music;  // the menu music, faded out before the game loads

    static void declareSettings(SettingsDecl<StartBtn>& d) {
        d.add("black", &StartBtn::black, Need::Required, "a black sprite over the view, faded in before the game loads");
        d.add("music", &StartBtn::music, Need::Required, "the menu music, faded out with it");
    }
    // "Continue" fits the button's label in every language.
    static void checkContent(const StartBtn& button, ContentCheck& check);
    void firstFrame() override;
    // Every click sends its event and starts its own fade.
    void clicked() override;
};

// Deletes the saved game after a confirming second click. Without a saved
// game the button is not there at all: it hides as it is created, before
// any press can reach it.
class ResetBtn : public ObjectScript {
public:
    static inline const char* const kConfirmText = builtInText("menu.resetConfirm", "Reset? Are you sure?");
    // The confirmation text is wider than the button's own; the click area
    // grows with it (in the object's own units).
    static constexpr float kConfirmWidth = 130;
    static constexpr float kConfirmHeight = 9;

    // The confirmation's click area's height, in the object's own units: a
    // button drawn small (scaled down) keeps a finger-tall question.
    float confirmHeight = kConfirmHeight;

    static void declareSettings(SettingsDecl<ResetBtn>& d);
    // The confirmation fits the button's label in every language.
    static void checkContent(const ResetBtn& button, ContentCheck& check);
    void created() override;
    // The confirmation waits as long as the player stays in the menu.
    void clicked() override;
    bool waitingForSecondClick() const { return waitingForSecondClick_; }

private:
    bool waitingForSecondClick_ = false;
};

// Leaves the application, on a click or on the back key. Where the platform
// cannot end the game (a web page), the button takes itself out of the menu.
class ExitBtn : public ObjectScript {
public:
    static void declareSettings(SettingsDecl<ExitBtn>&) {}
    void created() override;
    void everyFrame() override;
    void clicked() override;

private:
    void exit();
};

}  // namespace vostrel
