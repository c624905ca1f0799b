#pragma once
// The push-notification client with the game's own permission prompt: a
// yes/no dialog in the active scene. Every request gets its answer exactly
// once, when the player taps one of the two buttons. A prompt whose scene is
// unloaded before the answer comes back in the next scene, so the answer
// always belongs to the scene in which it is given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/services/platform_services.h"
#include "presentation/modal_dialog.h"

namespace vostrel {

class Engine;
class SceneObject;

class GamePushClient : public PushClient {
public:
    static constexpr const char* kRootName = "PushPrompt";

    GamePushClient(Engine& engine, DialogLook look = {});

    // Keeps the application's identifier for the service; it is never
    // written to a report.
    void initialize(const std::string& appId) override;
    void promptForPermission(std::function<void(bool)> answer) override;

    bool initialized() const { return state_->initialized; }
    bool isPrompting() const { return state_->root.alive(); }

private:
    struct State {
        Engine* engine = nullptr;
        DialogLook look;
        std::string appId;
        bool initialized = false;
        Ref<SceneObject> root;
        std::vector<std::function<void(bool)>> waiting;
    };
    static void build(const std::shared_ptr<State>& state);
    static void answer(const std::shared_ptr<State>& state, bool allowed);
    std::shared_ptr<State> state_;
};

}  // namespace vostrel
