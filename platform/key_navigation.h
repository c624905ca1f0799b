#pragma once
// Play without a pointer: keys (and a pad, which the backend reports as the
// same keys) move a highlight between the tap targets of the screen and tap
// the highlighted one. The engine runs it in step 2 of every frame, before
// the press is delivered:
//
//   Up Down Left Right  the highlight goes to the nearest tap target that way
//                       (nearestInDirection in tap_targets.h); held, it goes
//                       on every kRepeatEvery seconds after kRepeatAfter
//   Return              a press at the highlighted target's point, held for
//                       as long as the key is; arrows while it is held move
//                       the pressed pointer instead (the drags of the puzzles)
//   I                   the highlight goes into the inventory bar, and back
//
// The first such key only shows the highlight (on the target nearest to
// where it was last, or to the middle of the screen). A press or a move of
// the real pointer hides it, and the pointer is the player's again. While
// it shows, the frame's pointer is the highlight's: a key's tap is exactly a
// pointer tap at that point, so every script and the click rule see what a
// pointer would have done. Nothing of it is saved.
#include <optional>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tap_targets.h"

namespace vostrel {

class Engine;
class SceneObject;

class KeyNavigation {
public:
    static constexpr double kRepeatAfter = 0.4;   // seconds an arrow is held before it repeats
    static constexpr double kRepeatEvery = 0.15;
    // A pressed pointer moved by arrows: one step a press, in screen heights,
    // and the speed once the arrow is held past kDragGlideAfter.
    static constexpr float kDragStep = 1.0f / 20;
    static constexpr float kDragSpeed = 0.6f;     // screen heights a second
    static constexpr double kDragGlideAfter = 0.25;

    // The object whose descendants are the inventory bar's targets (I moves
    // there); none when the scene has no bar.
    void setBar(SceneObject* bar);

    // Whether the highlight shows now.
    bool shown() const { return shown_; }
    // The highlighted target as it stands at the end of the last frame; none
    // while the highlight is hidden or nothing can be tapped.
    // Its object pointer is only for this frame; target() is safe at any time.
    const std::optional<TapTarget>& highlighted() const { return highlighted_; }
    SceneObject* target() const { return highlighted_ ? target_.get() : nullptr; }
    // Whether Return holds the highlight's pointer down now, and where it is.
    bool pressing() const { return pressing_; }
    Vec2 pointer() const { return pointer_; }

    // Step 2 of the frame: reads the keys and the real pointer of `input`
    // and, while the highlight shows, puts the highlight's pointer in its place.
    void apply(Engine& engine, InputState& input);
    // End of the frame: the highlight follows its target (it may have moved or
    // gone; then the nearest target takes its place) for the frame's drawing.
    void follow(Engine& engine);

private:
    struct Arrow {
        const char* key;
        TapDirection direction;
        double held = 0;      // seconds since it went down
        double nextRepeat = 0;
    };
    void show(Engine& engine, bool intoBar);
    void moveTo(const TapTarget& target);
    void step(Engine& engine, TapDirection direction);
    void toggleBar(Engine& engine);
    bool inBar(const SceneObject& object) const;
    // The target nearest to `at`, among the bar's or the others' (or all).
    std::optional<TapTarget> nearest(Engine& engine, Vec2 at, int barSide) const;

    Arrow arrows_[4] = {{"Up", TapDirection::Up},
                        {"Down", TapDirection::Down},
                        {"Left", TapDirection::Left},
                        {"Right", TapDirection::Right}};
    bool shown_ = false;
    bool pressing_ = false;
    bool pressAgain_ = false;  // Return went down again while it held the pointer
    Ref<SceneObject> target_;
    Ref<SceneObject> beforeBar_;   // where I goes back to from the bar
    Ref<SceneObject> bar_;
    std::optional<TapTarget> highlighted_;
    std::optional<Vec2> lastPoint_;   // the highlight's last point, kept when its target goes
    Vec2 pointer_;
    std::optional<Vec2> realPointer_;  // the real pointer's last position
};

}  // namespace vostrel
