// Play without a pointer: the highlight, its moves between tap targets, and
// the pointer it stands in for.
#include "platform/key_navigation.h"

#include <algorithm>
#include <utility>

#include "platform/engine.h"

namespace vostrel {

namespace {

bool enterDown(const InputState& input) { return input.keyDown("Return") || input.keyDown("Keypad Enter"); }
bool enterHeld(const InputState& input) {
    return enterDown(input) || input.keyHeld("Return") || input.keyHeld("Keypad Enter");
}

Vec2 screenMiddle(const Engine& engine) {
    const Screen& s = engine.config().screen;
    return {float(s.width) / 2, float(s.height) / 2};
}

Vec2 way(TapDirection d) {
    switch (d) {
    case TapDirection::Up: return {0, -1};
    case TapDirection::Down: return {0, 1};
    case TapDirection::Left: return {-1, 0};
    case TapDirection::Right: return {1, 0};
    }
    return {};
}

}  // namespace

void KeyNavigation::setBar(SceneObject* bar) { bar_ = refTo(bar); }

bool KeyNavigation::inBar(const SceneObject& object) const {
    const SceneObject* bar = bar_.get();
    return bar && (&object == bar || object.isDescendantOf(*bar));
}

void KeyNavigation::moveTo(const TapTarget& target) {
    target_ = refTo(target.object);
    highlighted_ = target;
    lastPoint_ = target.point;
    pointer_ = target.point;
}

std::optional<TapTarget> KeyNavigation::nearest(Engine& engine, Vec2 at, int barSide) const {
    std::vector<TapTarget> targets = engine.tapTargets();
    if (barSide >= 0)
        std::erase_if(targets, [&](const TapTarget& t) { return inBar(*t.object) != (barSide == 1); });
    std::vector<Vec2> points;
    for (const TapTarget& t : targets) points.push_back(t.point);
    const int i = nearestTo(at, points);
    if (i < 0) return std::nullopt;
    return targets[size_t(i)];
}

void KeyNavigation::show(Engine& engine, bool intoBar) {
    shown_ = true;
    const Vec2 from = lastPoint_.value_or(screenMiddle(engine));
    pointer_ = from;
    if (auto t = nearest(engine, from, -1)) moveTo(*t);
    else {
        target_.reset();
        highlighted_.reset();
    }
    if (intoBar) toggleBar(engine);
}

void KeyNavigation::step(Engine& engine, TapDirection direction) {
    std::vector<TapTarget> targets = engine.tapTargets();
    SceneObject* current = target_.get();
    std::erase_if(targets, [&](const TapTarget& t) { return t.object == current; });
    std::vector<Vec2> points;
    for (const TapTarget& t : targets) points.push_back(t.point);
    const Vec2 from = highlighted_ ? highlighted_->point : lastPoint_.value_or(screenMiddle(engine));
    const int i = nearestInDirection(from, direction, points);
    if (i >= 0) moveTo(targets[size_t(i)]);
}

void KeyNavigation::toggleBar(Engine& engine) {
    if (!bar_) return;
    if (highlighted_ && inBar(*highlighted_->object)) {
        // Back to where it came from, or the nearest target outside the bar.
        if (SceneObject* before = beforeBar_.get())
            if (auto t = engine.tapTargetOf(*before)) {
                moveTo(*t);
                return;
            }
        if (auto t = nearest(engine, highlighted_->point, 0)) moveTo(*t);
        return;
    }
    std::vector<TapTarget> targets = engine.tapTargets();
    std::erase_if(targets, [&](const TapTarget& t) { return !inBar(*t.object); });
    if (targets.empty()) return;
    // The bar's first slot: the leftmost target, the upper of equals.
    const auto first = std::min_element(targets.begin(), targets.end(), [](const TapTarget& a, const TapTarget& b) {
        return a.point.x != b.point.x ? a.point.x < b.point.x : a.point.y < b.point.y;
    });
    beforeBar_ = target_;
    moveTo(*first);
}

void KeyNavigation::apply(Engine& engine, InputState& input) {
    // The real pointer, used, takes over at once.
    const bool moved = realPointer_ && !(input.pointerPosition == *realPointer_);
    realPointer_ = input.pointerPosition;
    if (input.pointerPressed || input.pointerReleased || moved) {
        shown_ = false;
        highlighted_.reset();
        if (pressing_ && !input.pointerPressed) input.pointerReleased = true;
        pressing_ = false;
        return;
    }

    const double dt = engine.deltaTime();
    bool fired[4] = {};
    for (int i = 0; i < 4; ++i) {
        Arrow& a = arrows_[i];
        if (input.keyDown(a.key)) {
            fired[i] = true;
            a.held = 0;
            a.nextRepeat = kRepeatAfter;
        } else if (input.keyHeld(a.key) && a.held >= 0) {
            a.held += dt;
            if (a.held + 1e-9 >= a.nextRepeat) {
                fired[i] = true;
                a.nextRepeat += kRepeatEvery;
            }
        } else {
            a.held = -1;
        }
    }
    const bool anyArrow = fired[0] || fired[1] || fired[2] || fired[3];
    const bool barKey = input.keyDown("I");

    if (!shown_) {
        if (!anyArrow && !barKey && !enterDown(input)) return;
        // The first key shows where the highlight stands; it moves nothing.
        show(engine, barKey);
        input.pointerPosition = pointer_;
        return;
    }

    // A release is reported where the pointer was held; a move of the
    // highlight in the same frame shows from the next frame on.
    std::optional<Vec2> releasedAt;
    const bool queuedPress = std::exchange(pressAgain_, false);
    if (pressing_) {
        // Return let go, or pressed anew (a second tap within one frame of the first).
        if (!enterHeld(input) || enterDown(input)) {
            pressing_ = false;
            pressAgain_ = enterDown(input);
            input.pointerReleased = true;
            releasedAt = pointer_;
        } else {
            const Screen& s = engine.config().screen;
            const float h = float(s.height);
            for (int i = 0; i < 4; ++i) {
                const Arrow& a = arrows_[i];
                float by = 0;
                if (input.keyDown(a.key)) by = kDragStep * h;
                else if (a.held > kDragGlideAfter) by = kDragSpeed * h * float(dt);
                pointer_ = pointer_ + way(a.direction) * by;
            }
            pointer_.x = std::clamp(pointer_.x, 0.0f, float(std::max(s.width, 1) - 1));
            pointer_.y = std::clamp(pointer_.y, 0.0f, float(std::max(s.height, 1) - 1));
        }
    }
    if (!pressing_) {
        // The target may have moved or gone since the last frame was drawn.
        follow(engine);
        if (!releasedAt && (queuedPress || enterDown(input))) {
            if (highlighted_) {
                pointer_ = highlighted_->point;
                pressing_ = true;
                input.pointerPressed = true;
            }
        } else if (barKey) {
            toggleBar(engine);
        } else {
            for (int i = 0; i < 4; ++i)
                if (fired[i]) step(engine, arrows_[i].direction);
        }
    }
    input.pointerPosition = releasedAt.value_or(pointer_);
    input.pointerHeld = pressing_;
}

void KeyNavigation::follow(Engine& engine) {
    if (!shown_) return;
    SceneObject* current = target_.get();
    std::optional<TapTarget> now = current ? engine.tapTargetOf(*current) : std::nullopt;
    if (pressing_) {
        // A drag keeps its target; where it cannot be reached now, the ring stays where it was.
        if (now) highlighted_ = now;
        return;
    }
    if (now) {
        moveTo(*now);
        return;
    }
    if (auto t = nearest(engine, lastPoint_.value_or(screenMiddle(engine)), -1)) moveTo(*t);
    else {
        target_.reset();
        highlighted_.reset();
    }
}

}  // namespace vostrel
