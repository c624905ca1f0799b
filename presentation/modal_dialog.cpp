/*
 * Builds a dialog piece by piece under one inactive root: the constructor lays down the shade and
 * the panel, the caller adds texts, links and buttons, and finish() switches the root on.
 * Everything hangs on root_: without an active scene it stays null, child() returns null, and
 * text(), link() and button() pass that null on. Draw orders rise from kOrderBase, from shade to
 * panel to button pictures and plain texts to button captions. A tap reaches the caller's action
 * through DialogButton, while DialogHolder on the root reports a dialog that went away unclosed.
 */
#include "presentation/modal_dialog.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace vostrel {

namespace {

constexpr float kShadeSize = 8000;  // reference pixels; covers any screen
constexpr float kMargin = 40;       // reference pixels kept free around the panel
constexpr Color kShadeColor{0, 0, 0, 0.65f};
constexpr Color kPanelColor{0.96f, 0.93f, 0.86f, 1};
constexpr Color kTextColor{0.16f, 0.12f, 0.10f, 1};
constexpr Color kLinkColor{0.12f, 0.35f, 0.70f, 1};
constexpr Color kButtonColor{0.30f, 0.52f, 0.36f, 1};
constexpr Color kButtonTextColor{1, 1, 1, 1};

}  // namespace

void DialogButton::clicked() {
    // A copy: the action may close the dialog that holds this button.
    if (auto run = action) run();
}

// An owner that closes the dialog itself must set closed before it destroys the root, or it is
// told of a loss. The flag is also set here before lost runs, so the loss is reported once at
// most.
void DialogHolder::destroyed() {
    if (!closed && lost) {
        closed = true;
        lost();
    }
}

DialogBuilder::DialogBuilder(Engine& engine, const DialogLook& look, const std::string& rootName,
                             Vec2 panelSize)
    : engine_(engine), look_(look) {
    Scene* scene = engine.scene();
    if (!scene) {
        logError("dialog '" + rootName + "': there is no active scene to show it in");
        return;
    }
    // The last configured layer, so three layers give index 2. The empty check keeps the unsigned
    // size() - 1 from wrapping round at zero.
    layer_ = int(engine.config().layers.empty() ? 0 : engine.config().layers.size() - 1);
    root_ = &scene->createObject(rootName);
    root_->setActive(false);
    root_->setPassing(true);  // the game's own dialogs are no part of the saved game
    // The panel and a margin around it stay whole on any screen: a portrait
    // phone scales the dialog to its width instead of cutting the sides off.
    UiLayer& layer = root_->addUiLayer();
    layer.sortOrder = kSortOrder;
    // A panel of 700 by 360 asks for 780 by 440, the margin being counted on both sides.
    layer.keepWhole = {panelSize.x + 2 * kMargin, panelSize.y + 2 * kMargin};
    holder_ = &root_->addScript<DialogHolder>();

    SceneObject* shade = child("Shade", {0, 0});
    Sprite& shadeSprite = shade->addSprite();
    shadeSprite.picture = look_.shade;
    shadeSprite.color = kShadeColor;
    shadeSprite.size = {kShadeSize, kShadeSize};
    shadeSprite.draw = {layer_, kOrderBase};
    shade->addClickArea().size = {kShadeSize, kShadeSize};

    SceneObject* panel = child("Panel", {0, 0});
    Sprite& panelSprite = panel->addSprite();
    panelSprite.picture = look_.panel;
    panelSprite.color = look_.panel ? Color{} : kPanelColor;
    panelSprite.size = panelSize;
    panelSprite.draw = {layer_, kOrderBase + 1};
    panel->addClickArea().size = panelSize;
}

SceneObject* DialogBuilder::child(const std::string& name, Vec2 at) {
    if (!root_) return nullptr;
    SceneObject& object = engine_.scene()->createObject(name, root_);
    object.setLocalPosition({at.x, at.y, 0});
    return &object;
}

SceneObject* DialogBuilder::text(const std::string& name, const std::string& caption, Vec2 at,
                                 float fontSize, float wrapWidth) {
    SceneObject* object = child(name, at);
    if (!object) return nullptr;
    TextLabel& label = object->addTextLabel();
    engine_.texts().show(label, caption);
    label.color = kTextColor;
    label.fontSize = fontSize;
    label.wrapWidth = wrapWidth;
    label.draw = {layer_, kOrderBase + 2};
    return object;
}

// A button is a link with a picture: link() makes the caption, click area and action. The caption
// is then recoloured and raised one order, since text() put it at the order the picture now takes.
SceneObject* DialogBuilder::button(const std::string& name, const std::string& caption, Vec2 at,
                                   Vec2 size, std::function<void()> action, float fontSize) {
    SceneObject* object = link(name, caption, at, size, std::move(action), fontSize);
    if (!object) return nullptr;
    Sprite& sprite = object->addSprite();
    sprite.picture = look_.button;
    sprite.color = look_.button ? Color{} : kButtonColor;
    sprite.size = size;
    sprite.draw = {layer_, kOrderBase + 2};
    object->textLabel()->color = kButtonTextColor;
    object->textLabel()->draw = {layer_, kOrderBase + 3};
    return object;
}

SceneObject* DialogBuilder::link(const std::string& name, const std::string& caption, Vec2 at,
                                 Vec2 size, std::function<void()> action, float fontSize) {
    // Without a font size the caption takes half the height, so a button 76 high gets 38.
    SceneObject* object = text(name, caption, at, fontSize > 0 ? fontSize : size.y * 0.5f, 0);
    if (!object) return nullptr;
    object->textLabel()->color = kLinkColor;
    object->addClickArea().size = size;
    object->addScript<DialogButton>().action = std::move(action);
    return object;
}

SceneObject* DialogBuilder::finish() {
    if (!root_) return nullptr;
    root_->setActive(true);
    return root_;
}

}  // namespace vostrel
