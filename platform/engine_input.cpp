// Input dispatch: contacts between areas, found once a frame, and the click
// on the topmost area.
#include "platform/engine_internal.h"
#include "platform/contact_pairs.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vostrel {

namespace {

struct Box {
    float cx, cy, hx, hy;
};

template <class AreaPart>
Box boxOf(const SceneObject& object, const AreaPart& area) {
    const Vec3 p = object.position();
    const Vec3 s = object.worldScale();
    return {p.x + area.offset.x * s.x, p.y + area.offset.y * s.y, std::abs(area.size.x * s.x) / 2,
            std::abs(area.size.y * s.y) / 2};
}

bool overlaps(const Box& a, const Box& b) {
    return std::abs(a.cx - b.cx) < a.hx + b.hx && std::abs(a.cy - b.cy) < a.hy + b.hy;
}

bool contains(const Box& b, Vec3 p) { return std::abs(p.x - b.cx) <= b.hx && std::abs(p.y - b.cy) <= b.hy; }

// Whether two boxes, each moving in a straight line from its previous
// centre to its current one over the frame, overlap at some moment: the
// path of one centre relative to the other against the box of both
// half-sizes, one axis at a time.
template <class L>
bool sweptOverlap(const L& a, const L& b) {
    const float start[2] = {a.from.x - b.from.x, a.from.y - b.from.y};
    const float end[2] = {a.box.cx - b.box.cx, a.box.cy - b.box.cy};
    const float half[2] = {a.box.hx + b.box.hx, a.box.hy + b.box.hy};
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float p = start[axis], v = end[axis] - start[axis], h = half[axis];
        if (v == 0) {
            if (!(std::abs(p) < h)) return false;
            continue;
        }
        float t0 = (-h - p) / v, t1 = (h - p) / v;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (!(enter < leave)) return false;  // also false for numbers that are not finite
    }
    return true;
}

}  // namespace
void Engine::Impl::notifyContact(SceneObject& self, SceneObject& other) {
    const auto ownScripts = self.scripts_;
    for (const auto& s : ownScripts)
        if (s->isActiveAndEnabled() && other.activeInHierarchy())
            guarded(*s, "contactBegan", [&] { s->contactBegan(other); });
}

void Engine::Impl::reportContacts() {
    struct Live {
        SceneObject* object;
        Box box;
        Vec2 from;  // the box's centre at the previous check
    };
    std::vector<std::pair<std::weak_ptr<Part>, std::weak_ptr<Part>>> now;
    std::vector<std::pair<SceneObject*, SceneObject*>> began;
    std::vector<Live> live;
    for (const Placed& p : contactables) {
        ContactArea& area = *p.object->contact_;
        if (!area.enabled || !p.object->activeInHierarchy()) {
            area.hasLast_ = false;  // comes back where it is, not swept from where it went away
            continue;
        }
        const Box box = boxOf(*p.object, area);
        // UI follows the camera; its jumps from room to room are no moves.
        const bool swept = area.hasLast_ && !p.object->uiRoot();
        live.push_back({p.object, box, swept ? area.lastCentre_ : Vec2{box.cx, box.cy}});
        area.lastCentre_ = {box.cx, box.cy};
        area.hasLast_ = true;
    }
    for (const auto& [i, j] : contactCandidates(live)) {
        {
            const bool overlapNow = overlaps(live[i].box, live[j].box);
            if (!overlapNow && !sweptOverlap(live[i], live[j])) continue;
            Part* a = live[i].object->contact_.get();
            Part* b = live[j].object->contact_.get();
            // The pair may have been seen in the other order before the tree changed.
            const bool known = std::any_of(contacts.begin(), contacts.end(), [&](const auto& c) {
                Part* x = c.first.lock().get();
                Part* y = c.second.lock().get();
                return (x == a && y == b) || (x == b && y == a);
            });
            // A pass right through begins and ends within the frame: reported, not kept.
            if (overlapNow) now.push_back({a->weak_from_this(), b->weak_from_this()});
            if (!known) began.push_back({live[i].object, live[j].object});
        }
    }
    contacts = std::move(now);
    for (auto [a, b] : began) {
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        notifyContact(*a, *b);
        notifyContact(*b, *a);
    }
}

SceneObject* Engine::Impl::topmostClickableAt(Vec3 point) {
    refreshCache();
    SceneObject* best = nullptr;
    std::tuple<int, int, int, int, size_t> bestKey{};
    for (const Placed& p : clickables) {
        SceneObject& o = *p.object;
        if (!o.click_->enabled || !o.activeInHierarchy()) continue;
        if (!contains(boxOf(o, *o.click_), point)) continue;
        SceneObject* ui = o.uiRoot();
        const DrawOrder d = o.sprite_ ? o.sprite_->draw : o.text_ ? o.text_->draw : DrawOrder{};
        auto key = std::make_tuple(ui ? 1 : 0, ui ? ui->ui_->sortOrder : 0, d.layer, d.order, p.treeIndex);
        if (!best || key > bestKey) {
            best = &o;
            bestKey = key;
        }
    }
    return best;
}

void Engine::Impl::dispatchClick() {
    engine.clickTarget_.reset();
    if (!engine.input_.pointerPressed) return;
    SceneObject* best = topmostClickableAt(engine.screenToWorld(engine.input_.pointerPosition));
    if (!best) return;
    engine.clickTarget_ = refTo(best);
    const auto ownScripts = best->scripts_;
    for (const auto& s : ownScripts)
        if (s->isActiveAndEnabled()) guarded(*s, "clicked", [&] { s->clicked(); });
}
SceneObject* Engine::clickableAt(Vec2 pixel) const {
    if (!impl_->scene) return nullptr;
    return impl_->topmostClickableAt(screenToWorld(pixel));
}

}  // namespace vostrel
