#include "interaction/frames_animator.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace vostrel {

void FramesAnimation::declareFields(RecordDecl<FramesAnimation>& d) {
    d.add("FPS", &FramesAnimation::FPS, "frames per second; 12 when not given; below 0: a frame every game frame");
    d.add("frames", &FramesAnimation::frames,
          "the pictures in play order: a list of files, or frames cut from one picture");
}

// --- waiters -------------------------------------------------------------------

bool WaitForLoopEndYield::keepWaiting() {
    if (!ended) return true;
    if (auto waiters = list.lock())
        std::erase_if(*waiters, [this](const std::weak_ptr<WaitForLoopEndYield>& w) {
            auto held = w.lock();
            return !held || held.get() == this;
        });
    return false;
}

// --- the frame event -----------------------------------------------------------

FrameDisplayedEvent::Subscription FrameDisplayedEvent::add(Listener listener) {
    const Subscription id = next_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void FrameDisplayedEvent::remove(Subscription id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void FrameDisplayedEvent::invoke(int frame) const {
    if (listeners_.empty()) return;
    // A copy: a listener may add or remove listeners (even destroy the
    // animator's object) while the others are still to be called.
    const auto listeners = listeners_;
    for (const auto& entry : listeners)
        if (entry.second) entry.second(frame);
}

// --- the animator --------------------------------------------------------------

void FramesAnimator::declareSettings(SettingsDecl<FramesAnimator>& d) {
    d.add("framesAnimation", &FramesAnimator::framesAnimation, "the animation to play: {FPS, frames}");
    d.add("oneTime", &FramesAnimator::oneTime, "play a single loop and stay on the last frame instead of looping");
    d.add("randomFrameAtStart", &FramesAnimator::randomFrameAtStart,
          "begin each play at a random frame instead of the first");
    d.add("_isDestroyedAtAnimationEnd", &FramesAnimator::_isDestroyedAtAnimationEnd,
          "destroy the animator's object when a loop ends");
}

void FramesAnimator::created() { sprite_ = object().sprite(); }

void FramesAnimator::enabled() { SetAnimation(framesAnimation); }

void FramesAnimator::firstFrame() { SetAnimation(framesAnimation); }

void FramesAnimator::disabled() {
    // Disabling only the script leaves the play running; a deactivated object stops it.
    if (!object().activeInHierarchy()) playing_ = false;
}

void FramesAnimator::SetAnimation(FramesAnimation animation) {
    stopAllRoutines();
    framesAnimation = std::move(animation);
    playing_ = false;
    const uint64_t play = ++play_;
    if (isRemoved() || !object().activeInHierarchy()) return;
    startRoutine(PlayAnimation(framesAnimation, play));
}

std::shared_ptr<WaitForLoopEndYield> FramesAnimator::WaitForLoopEnd() {
    auto waiter = std::make_shared<WaitForLoopEndYield>(waiters_);
    // Waiters whose routine stopped have gone; an animator that ends no loop
    // (a finished one-time play) must not gather them for ever.
    std::erase_if(*waiters_, [](const std::weak_ptr<WaitForLoopEndYield>& w) { return w.expired(); });
    waiters_->push_back(waiter);
    mayHaveWaiters_ = true;
    return waiter;
}

size_t FramesAnimator::waiterCount() const { return waiters_->size(); }

void FramesAnimator::showFrame(const FramesAnimation& animation, int frame) {
    const uint64_t play = play_;
    currentFrame_ = frame;
    Event_FrameDisplayed.invoke(frame);
    // A listener that started another play has shown that play's frame already.
    if (play != play_) return;
    // Also at a loop end that destroyed the object: the next frame is still
    // set on the sprite before the object goes away.
    if (sprite_) sprite_->picture = animation.frames[size_t(frame)];
}

void FramesAnimator::DoLoopEnded() {
    if (!mayHaveWaiters_) return;
    // Marked, not removed: each waiter leaves the list when its test next runs.
    // Waiters whose routine has gone are dropped here.
    std::erase_if(*waiters_, [](const std::weak_ptr<WaitForLoopEndYield>& w) {
        auto held = w.lock();
        if (held) held->ended = true;
        return !held;
    });
    mayHaveWaiters_ = !waiters_->empty();
}

Routine FramesAnimator::PlayAnimation(FramesAnimation animation, uint64_t play) {
    if (!animation.playable() || !sprite_) co_return;
    playing_ = true;
    Engine& game = engine();
    const int count = int(animation.frames.size());
    int current = randomFrameAtStart ? game.random().range(0, count - 1) : 0;
    // Frames are due on a steady schedule from the start, so a rate that
    // does not divide the game's frame rate keeps its pace on average.
    double due = game.time();
    for (;;) {
        showFrame(animation, current);
        const double now = game.time();
        if (animation.FPS > 0) {
            const double frameTime = 1.0 / double(animation.FPS);
            due += frameTime;
            // After a stall of more than a frame the schedule starts afresh
            // rather than hurry through the frames it missed.
            if (due + frameTime < now) due = now + frameTime;
            co_await seconds(due - now);
        } else {
            due = now;
            co_await nextFrame();
        }
        if (++current >= count) {
            DoLoopEnded();
            if (_isDestroyedAtAnimationEnd) object().destroy();
            if (oneTime) {
                if (play == play_) playing_ = false;
                co_return;
            }
            current = 0;
        }
    }
}

std::string animatorNeverAdvances(const SceneObject& object, const std::string& what) {
    const FramesAnimator* animator = object.getScript<FramesAnimator>();
    if (!animator) return "its object carries no FramesAnimator: " + what + " never comes";
    const FramesAnimation& animation = animator->framesAnimation;
    if (animation.frames.empty()) return "the FramesAnimator of its object has no frames: " + what + " never comes";
    if (animation.FPS == 0) return "the FramesAnimator of its object has an FPS of 0: " + what + " never comes";
    if (!object.sprite()) return "its object has no sprite for the FramesAnimator to play on: " + what + " never comes";
    return {};
}

}  // namespace vostrel
