// The desktop backend's events: the window's own (closed, hidden, resized,
// the pointer in or out), keys, the mouse, touches and pads become the
// engine's input for a frame; the authors' keys and the inspector's clicks
// are taken out on the way.
#include <SDL.h>

#include <algorithm>

#include "platform/sdl/sdl_backend_internal.h"

namespace vostrel {
namespace {

std::string keyName(SDL_Keycode key) {
    if (key == SDLK_AC_BACK) return "Escape";  // the phone's back button
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

}  // namespace

std::string windowKeyName(const std::string& name) {
    if (name == "Escape") return name;  // also the phone's back button
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key == SDLK_UNKNOWN ? "" : keyName(key);
}

namespace sdl_detail {

Vec2 SdlBackendImpl::toPixels(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Screen s = screen();
    float sx = ww > 0 ? float(s.width) / float(ww) : 1, sy = wh > 0 ? float(s.height) / float(wh) : 1;
    return {windowX * sx, windowY * sy};
}

InputState SdlBackendImpl::pollEvents() {
    InputState input;
    bool pressedThisFrame = false;
    // A press keeps its own spot for the frame, so the click goes where
    // the player pressed, not where the pointer went afterwards; later
    // moves show from the next frame on.
    Vec2 pressedAt;
    auto press = [&](Vec2 at) {
        input.pointerPressed = true;
        pointerHeld_ = true;
        if (!pressedThisFrame) pressedAt = at;
        pressedThisFrame = true;
        latestPosition_ = at;
    };
    auto move = [&](Vec2 at) { latestPosition_ = at; };
    auto release = [&] {
        input.pointerReleased = true;
        pointerHeld_ = false;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                audio_->setPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                redraw_ = true;
                minimized_ = false;
                audio_->setPaused(paused_);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
            case SDL_WINDOWEVENT_RESIZED:
                redraw_ = true;
                keepWithinPixelBudget(e.window.data1, e.window.data2);
                break;
            case SDL_WINDOWEVENT_ENTER: mouseInside_ = true; break;
            case SDL_WINDOWEVENT_LEAVE: mouseInside_ = false; break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            minimized_ = true;
            audio_->setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            redraw_ = true;
            minimized_ = false;
            audio_->setPaused(paused_);
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Keycode key = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F3) {
                overlay_.setShown(!overlay_.shown());
                break;  // the authors' key, not the game's
            }
            if (key == SDLK_TAB && overlay_.shown()) {
                overlay_.inspectNext();
                break;  // the inspector's, while the overlay is shown
            }
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                toggleFullscreen();
                if (key != SDLK_F11) break;  // Alt+Enter is the window's, not the game's
            }
            std::string name = keyName(key);
            if (name.empty()) break;
            if (std::find(keysHeld_.begin(), keysHeld_.end(), name) == keysHeld_.end()) keysHeld_.push_back(name);
            if (!input.keyDown(name)) input.keysDown.push_back(std::move(name));
            break;
        }
        case SDL_KEYUP: std::erase(keysHeld_, keyName(e.key.keysym.sym)); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // With the overlay shown, a right click or Ctrl and a click
            // inspects; the game sees neither the press nor its release.
            if (overlay_.shown() && (e.button.button == SDL_BUTTON_RIGHT ||
                                     (e.button.button == SDL_BUTTON_LEFT && (SDL_GetModState() & KMOD_CTRL)))) {
                overlay_.inspectAt(toPixels(float(e.button.x), float(e.button.y)));
                if (e.button.button == SDL_BUTTON_LEFT) inspectingClick_ = true;
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mouseInside_ = true;
            press(toPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (inspectingClick_) {
                inspectingClick_ = false;
                break;
            }
            move(toPixels(float(e.button.x), float(e.button.y)));
            release();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseInside_ = true;
            move(toPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            fingers_.insert(e.tfinger.fingerId);
            if (finger_) break;  // one pointer: further fingers are ignored
            finger_ = e.tfinger.fingerId;
            press(fingerPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId) move(fingerPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            fingers_.erase(e.tfinger.fingerId);
            if (!finger_ || *finger_ != e.tfinger.fingerId) break;
            finger_.reset();
            move(fingerPixels(e.tfinger.x, e.tfinger.y));
            release();
            break;
        default: pads_.handle(e, input.keysDown); break;
        }
    }
    input.keysHeld = keysHeld_;
    pads_.addHeld(input.keysHeld);
    input.pointerHeld = pointerHeld_;
    input.touches = int(fingers_.size());
    mousePosition_ = pressedThisFrame ? pressedAt : latestPosition_;
    input.pointerPosition = mousePosition_;
    return input;
}

Vec2 SdlBackendImpl::fingerPixels(float x, float y) const {
    Screen s = screen();
    return {std::clamp(x, 0.0f, 1.0f) * float(s.width), std::clamp(y, 0.0f, 1.0f) * float(s.height)};
}

}  // namespace sdl_detail
}  // namespace vostrel
