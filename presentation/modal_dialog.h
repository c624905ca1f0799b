#pragma once
// The game's own modal dialogs (consent, push permission): a shaded screen,
// a panel, texts and buttons, built in the active scene under a UI layer of
// their own that draws over everything else. The shade takes every press
// that misses the dialog's buttons, so nothing behind a dialog can be tapped.
//
// Layout is in reference-screen pixels, origin at the screen's centre, y up.
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"

namespace vostrel {

class Engine;
class SceneObject;

// The pictures of the dialogs; any of them may be missing, then that part
// is drawn as a plain tinted box of its size.
struct DialogLook {
    Picture shade;   // stretched over the whole screen, tinted dark
    Picture panel;
    Picture button;
};

// Runs its action when its object is clicked.
class DialogButton : public ObjectScript {
public:
    std::function<void()> action;
    void clicked() override;
};

// Sits on a dialog's root; tells its owner when the dialog goes away without
// having been closed by the player (its scene was unloaded, say).
class DialogHolder : public ObjectScript {
public:
    std::function<void()> lost;
    // Set once the player closed the dialog; then losing it is no news.
    bool closed = false;
    void destroyed() override;
};

class DialogBuilder {
public:
    static constexpr int kSortOrder = 1000;
    static constexpr int kOrderBase = 1000;

    // Starts a dialog as the last root of the active scene (inactive until
    // finish()). Without an active scene nothing is built and every call is
    // ignored; finish() then returns null.
    DialogBuilder(Engine& engine, const DialogLook& look, const std::string& rootName,
                  Vec2 panelSize);

    SceneObject* text(const std::string& name, const std::string& caption, Vec2 at,
                      float fontSize, float wrapWidth);
    // A button with a picture behind its caption. The caption is half the
    // button's height unless `fontSize` is given: a tap area may be taller
    // than its words need.
    SceneObject* button(const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                        std::function<void()> action, float fontSize = 0);
    // A caption that opens something when tapped (no picture behind it).
    SceneObject* link(const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                      std::function<void()> action, float fontSize = 0);

    // Activates the dialog and returns its root (null when nothing was built).
    SceneObject* finish();
    DialogHolder* holder() const { return holder_; }

private:
    SceneObject* child(const std::string& name, Vec2 at);
    Engine& engine_;
    const DialogLook& look_;
    SceneObject* root_ = nullptr;
    DialogHolder* holder_ = nullptr;
    int layer_ = 0;
};

}  // namespace vostrel
