#pragma once
// The mini-games' tests: the game fixture with a camera rig, a saver and a
// sound player, and a pointer that presses, drags and lets go at world points.
#include <functional>
#include <string>

#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/frames_animator.h"
#include "rooms/navigation_back_button.h"
#include "platform/engine.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {

class MinigameTest : public GameFixture {
public:
    // The rig at the origin sees 2 x 50 units high (about 178 wide), so the
    // puzzles can be laid out in plain numbers.
    static constexpr float kViewHalfHeight = 50;

    void loadPuzzle(std::function<void(Scene&)> build) {
        loadGame([build = std::move(build)](Scene& s) {
            CameraManager& camera = addCameraRig(s);
            camera.object().child(0)->camera()->orthographicSize = kViewHalfHeight;
            addStateSaver(s);
            s.createObject("Sound").addScript<SoundManager>();
            s.createObject("Back").addScript<BackButton>().selfEnabled = true;
            build(s);
        });
    }
    CameraManager& camera() { return *CameraManager::Instance(engine()); }
    BackButton& backButton() { return *BackButton::Instance(engine()); }
    // Before building the puzzle again for the next case of a table: no
    // saved state, sounds or events of the last case.
    void forgetLastCase() {
        // Leaving the game scene carries out its last save; only then is the
        // store emptied.
        if (!betweenCases_) addScene("BetweenCases", [](Scene&) {});
        betweenCases_ = true;
        switchTo("BetweenCases");
        StateSaver::Reset(engine());
        sounds().played.clear();
        analytics().calls.clear();
    }

    // One frame each: the pointer goes down at, moves (held) to, and lets go at.
    void press(Vec3 world) { pointerFrame(world, true, false); }
    void moveTo(Vec3 world) { pointerFrame(world, false, false); }
    void release() { pointerFrame(at_, false, true); }
    void releaseAt(Vec3 world) { pointerFrame(world, false, true); }
    // A drag from `from` to `to` in `steps` moves, held all the way.
    void dragAlong(Vec3 from, Vec3 to, int steps) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0});
        }
    }
    // A frame in which the key goes down.
    void key(const std::string& name) {
        InputState input = steady();
        input.keysDown = {name};
        engine().step(kFrame, input);
    }
    // Frames with the pointer as it is.
    void hold(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().step(kFrame, steady());
    }

    // How often the event went out (every event reaches each service once).
    int events(const std::string& name) {
        int n = 0;
        for (const auto& sent : analytics().names(AnalyticsCall::Design)) n += sent == name;
        return n;
    }
    int played(const std::string& sound) {
        int n = 0;
        for (const auto& name : sounds().names()) n += name == sound;
        return n;
    }

private:
    InputState steady() const {
        InputState input;
        input.pointerHeld = held_;
        input.pointerPosition = engine_->worldToScreen(at_);
        return input;
    }
    void pointerFrame(Vec3 world, bool pressed, bool released) {
        at_ = world;
        held_ = !released;
        InputState input = steady();
        input.pointerPressed = pressed;
        input.pointerReleased = released;
        engine().step(kFrame, input);
    }
    Vec3 at_;
    bool held_ = false;
    bool betweenCases_ = false;
};

inline Ref<SceneObject> ref(SceneObject& o) { return refTo(&o); }

// A switched-off animator of two frames on its own sprite, as the puzzles'
// animations wait in the scene data until they are started.
inline FramesAnimator& addWaitingAnimator(SceneObject& o) {
    o.addSprite();
    FramesAnimator& animator = o.addScript<FramesAnimator>();
    for (const char* name : {"a.png", "b.png"}) {
        auto picture = std::make_shared<PictureData>();
        picture->name = name;
        animator.framesAnimation.frames.push_back(picture);
    }
    animator.setEnabled(false);
    return animator;
}

// An object at a world position, under `parent` when given.
inline SceneObject& placed(Scene& s, const std::string& name, Vec3 at, SceneObject* parent = nullptr,
                           bool active = true) {
    SceneObject& o = s.createObject(name, parent);
    o.setPosition(at);
    o.setActive(active);
    return o;
}

}  // namespace vostrel
