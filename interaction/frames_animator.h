#pragma once
// Sprite frame animation: a FramesAnimator shows the pictures of a
// FramesAnimation one after another on its object's sprite, at a fixed rate,
// looping or once.
//
// Others follow it in two ways: Event_FrameDisplayed names every frame as it
// is shown, and a routine can wait until the current loop ends:
//
//   Routine OpenWhenDone(FramesAnimator& animator) {
//       co_await waitOn(animator.WaitForLoopEnd());
//       ...
//   }
//
// Switching the script on (or activating its object) starts the animation
// from its start frame; that is how the coin prize and the mini-games start
// their animators. On the first activation the play starts twice in a row:
// once when enabled and again before the first frame, once every script of
// the scene has been created, so a listener that subscribed in its own
// created step still sees the start frame.
//
// A play is one routine, woken only when a frame is due. It stops when the
// object is deactivated or destroyed (not when only the script is disabled);
// the next activation starts again from the start frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/click_toggles.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

// The pictures of one animation and their rate.
struct FramesAnimation {
    float FPS = 12;                // frames per second
    std::vector<Picture> frames;   // in play order

    // Whether a play of it shows anything: frames, at a rate other than 0.
    bool playable() const { return !frames.empty() && FPS != 0; }

    static void declareFields(RecordDecl<FramesAnimation>& d);
};

class WaitForLoopEndYield;
// The waiters of one animator. Shared with the waiters themselves, so a
// waiter that outlives its animator simply waits on.
using LoopEndWaiters = std::vector<std::weak_ptr<WaitForLoopEndYield>>;

// Released by the next loop end of the animator that made it. A marked waiter
// leaves its animator's list when its test next runs.
class WaitForLoopEndYield : public WaitCondition {
public:
    explicit WaitForLoopEndYield(std::weak_ptr<LoopEndWaiters> list) : list(std::move(list)) {}
    bool keepWaiting() override;

    std::weak_ptr<LoopEndWaiters> list;
    bool ended = false;
};

// Listeners of the frames shown, called in the order they were added with the
// 0-based frame index. Listeners added or removed by a listener take effect
// from the next frame shown.
class FrameDisplayedEvent {
public:
    using Listener = std::function<void(int frame)>;
    using Subscription = uint64_t;
    // Returns the id that remove takes.
    Subscription add(Listener listener);
    // Unknown or already removed ids are ignored.
    void remove(Subscription id);
    void invoke(int frame) const;
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::pair<Subscription, Listener>> listeners_;
    Subscription next_ = 1;
};

class FramesAnimator : public ObjectScript, public IgnoresTaps {
public:
    FramesAnimation framesAnimation;
    bool oneTime = false;             // one loop, then stay on the last frame
    bool randomFrameAtStart = false;  // each play begins at a random frame
    bool _isDestroyedAtAnimationEnd = false;

    FrameDisplayedEvent Event_FrameDisplayed;

    static void declareSettings(SettingsDecl<FramesAnimator>& d);

    // Stops the running play, keeps `animation` as framesAnimation and plays
    // it; the start frame is shown (and announced) before this returns. On an
    // object that is not active the animation is only kept: it plays from the
    // next activation.
    void SetAnimation(FramesAnimation animation);
    // A waiter released at this animator's next loop end (for one made while
    // nothing plays: the first loop end of a later play).
    std::shared_ptr<WaitForLoopEndYield> WaitForLoopEnd();

    // The frame shown last (-1 before any) and whether a play is running.
    int currentFrame() const { return currentFrame_; }
    bool isPlaying() const { return playing_; }
    // The sprite the frames go to, looked up when the script is created.
    Sprite* sprite() const { return sprite_ && !object().isDestroyed() ? sprite_ : nullptr; }
    // The waiters the animator keeps: marked ones until they leave, and those
    // whose routine stopped until the list is next tidied.
    size_t waiterCount() const;

    void created() override;
    void enabled() override;
    void firstFrame() override;
    void disabled() override;

private:
    Routine PlayAnimation(FramesAnimation animation, uint64_t play);
    void showFrame(const FramesAnimation& animation, int frame);
    void DoLoopEnded();

    // A part of this script's own object: parts are never taken off, so it
    // lives as long as this script does.
    Sprite* sprite_ = nullptr;
    std::shared_ptr<LoopEndWaiters> waiters_ = std::make_shared<LoopEndWaiters>();
    // False only while the list is surely empty, so a loop end with no one
    // waiting does not even look at it.
    bool mayHaveWaiters_ = false;
    int currentFrame_ = -1;
    bool playing_ = false;
    uint64_t play_ = 0;  // the latest play; an older routine that ends leaves playing_ alone
};

// For the checks of the scripts that wait on the animator of `object`: why
// `what` (their loop end, their frame) would never come, as the data shows
// it (no animator, no frames, a rate of 0, no sprite to play on); empty when
// it can come.
std::string animatorNeverAdvances(const SceneObject& object, const std::string& what);

}  // namespace vostrel
