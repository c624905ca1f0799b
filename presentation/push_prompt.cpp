/*
 * Asks the player one yes/no question and gives the answer to everyone waiting for it. Requests
 * that arrive while the prompt is up join the queue and share it. The buttons lead to answer(),
 * which closes the prompt and empties the queue; a prompt lost with its scene leads back to
 * build(). The callbacks hold the shared State only weakly, so they do nothing once the client is
 * gone.
 */
#include "presentation/push_prompt.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "presentation/dialog_texts.h"

namespace vostrel {


GamePushClient::GamePushClient(Engine& engine, DialogLook look)
    : state_(std::make_shared<State>()) {
    state_->engine = &engine;
    state_->look = std::move(look);
}

void GamePushClient::initialize(const std::string& appId) {
    state_->appId = appId;
    state_->initialized = true;
}

void GamePushClient::promptForPermission(std::function<void(bool)> answer) {
    if (answer) state_->waiting.push_back(std::move(answer));
    if (!state_->root.alive()) build(state_);
}

void GamePushClient::build(const std::shared_ptr<State>& state) {
    Engine& engine = *state->engine;
    std::weak_ptr<State> weak = state;
    DialogBuilder dialog(engine, state->look, kRootName, {700, 360});
    dialog.text("Text", dialog_text::kPushQuestion, {0, 60}, 30, 620);
    dialog.button("YesButton", dialog_text::kAllow, {-150, -110}, {240, 76}, [weak] {
        if (auto s = weak.lock()) answer(s, true);
    });
    dialog.button("NoButton", dialog_text::kNotNow, {150, -110}, {240, 76}, [weak] {
        if (auto s = weak.lock()) answer(s, false);
    });
    if (DialogHolder* holder = dialog.holder()) {
        // The scene went away with the question still open: ask again in the
        // next one. The callback step runs once the new scene has started.
        holder->lost = [weak, &engine] {
            auto s = weak.lock();
            if (!s || s->waiting.empty()) return;
            engine.tweens().sequence().appendCallback([weak] {
                auto again = weak.lock();
                // Another request may have put up a prompt in the meantime, so the root is checked
                // again to avoid a second one.
                if (again && !again->waiting.empty() && !again->root.alive()) build(again);
            });
        };
    }
    state->root = refTo(dialog.finish());
}

void GamePushClient::answer(const std::shared_ptr<State>& state, bool allowed) {
    SceneObject* root = state->root.get();
    if (!root) return;
    // Marked first, or destroying the root would count as a loss.
    if (auto* holder = root->getScript<DialogHolder>()) holder->closed = true;
    root->destroy();
    state->root.reset();
    // The queue is emptied and the root reset before any callback runs, so a callback that asks
    // again gets a new prompt and does not grow the list being walked.
    auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (auto& callback : waiting) callback(allowed);
}

}  // namespace vostrel
