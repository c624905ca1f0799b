// Game pads: SDL's controller events turned into the keys of play without
// a pointer.
#include "platform/sdl/game_pads.h"

#include <algorithm>

#include "platform/log.h"

namespace vostrel {

namespace {

// A stick counts as pushed past half way, and as let go below a third, so
// that a stick held near the line does not flicker between the two.
constexpr int kStickPushed = 16384;
constexpr int kStickLetGo = 10923;
// Sources past the buttons: the stick's four directions.
constexpr int kStickSource = 1000;

}  // namespace

GamePads::~GamePads() {
    for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamePads::start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning(std::string("game pads: none can be used here: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

const char* GamePads::keyOf(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Return";
    case SDL_CONTROLLER_BUTTON_B: return "Escape";
    case SDL_CONTROLLER_BUTTON_Y: return "I";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    default: return "";
    }
}

void GamePads::press(SDL_JoystickID pad, int source, const char* key, std::vector<std::string>& keysDown) {
    if (!*key) return;
    auto [it, added] = held_.emplace(std::make_pair(pad, source), key);
    if (!added) return;  // already down
    if (std::find(keysDown.begin(), keysDown.end(), key) == keysDown.end()) keysDown.emplace_back(key);
}

void GamePads::release(SDL_JoystickID pad, int source) { held_.erase({pad, source}); }

void GamePads::stick(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value,
                     std::vector<std::string>& keysDown) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
    // Down and right are the positive ends of the axes.
    const int negative = kStickSource + (across ? 2 : 0), positive = negative + 1;
    const char* negativeKey = across ? "Left" : "Up";
    const char* positiveKey = across ? "Right" : "Down";
    const int v = value;
    if (v <= -kStickPushed) press(pad, negative, negativeKey, keysDown);
    else if (v > -kStickLetGo) release(pad, negative);
    if (v >= kStickPushed) press(pad, positive, positiveKey, keysDown);
    else if (v < kStickLetGo) release(pad, positive);
}

void GamePads::forget(SDL_JoystickID pad) {
    for (auto it = held_.begin(); it != held_.end();)
        it = it->first.first == pad ? held_.erase(it) : std::next(it);
    if (auto it = open_.find(pad); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
    }
}

bool GamePads::handle(const SDL_Event& e, std::vector<std::string>& keysDown) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is the device's index here; later events name its instance.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            logWarning(std::string("game pads: a pad was connected but cannot be opened: ") + SDL_GetError());
            return true;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (open_.count(id)) SDL_GameControllerClose(pad);  // reported twice: it is open already
        else open_[id] = pad;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: forget(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        press(e.cbutton.which, e.cbutton.button, keyOf(SDL_GameControllerButton(e.cbutton.button)), keysDown);
        return true;
    case SDL_CONTROLLERBUTTONUP: release(e.cbutton.which, e.cbutton.button); return true;
    case SDL_CONTROLLERAXISMOTION:
        stick(e.caxis.which, SDL_GameControllerAxis(e.caxis.axis), e.caxis.value, keysDown);
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED: return true;
    default: return false;
    }
}

void GamePads::addHeld(std::vector<std::string>& keysHeld) const {
    for (const auto& [source, key] : held_)
        if (std::find(keysHeld.begin(), keysHeld.end(), key) == keysHeld.end()) keysHeld.push_back(key);
}

}  // namespace vostrel
