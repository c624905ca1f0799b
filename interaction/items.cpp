#include "interaction/items.h"

#include <algorithm>
#include <memory>

#include "core/click_toggles.h"
#include "interaction/item.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace vostrel {

void Items::declareSettings(SettingsDecl<Items>& d) {
    d.add("Selected", &Items::Selected, "the selected item; none when nothing is selected");
    d.add("offset", &Items::offset, "the distance between neighbouring slots along the bar, in the bar's units");
    d.add("selectionBackground", &Items::selectionBackground, Need::Required, "the highlight put at the selected item");
    d.add("newItemEffect", &Items::newItemEffect, Need::Required,
          "shown on the slot of an item that joins the bar for the first time in this run");
    d.add("selectedItemText", &Items::selectedItemText, Need::Required, "the caption naming the selected item");
    d.add("FlyingItem", &Items::FlyingItem, Need::Required,
          "the picture that flies from the pick-up spot into the bar; inactive otherwise");
}

void Items::checkContent(const Items& bar, ContentCheck& check) {
    for (const auto& child : bar.object().children())
        if (child->getScript<Item>())
            check.shownText("selectedItemText", bar.selectedItemText.get(),
                            [item = child.get()](const ContentCheck::TextLookup& lookup) {
                                return CaptionOf(*item, lookup);
                            });
}

std::string Items::CaptionOf(const SceneObject& item, const ContentCheck::TextLookup& lookup) {
    const Item* script = item.getScript<Item>();
    if (script && !script->caption.empty()) return lookup(script->caption);
    return CaptionFor(item.name());
}

void Items::AfterAwake() {
    Engine& e = engine();
    itemSelection(e).Selected = [&e] {
        const Items* bar = Instance(e);
        return bar ? bar->Selected : Ref<SceneObject>();
    };
}

std::string Items::CaptionFor(const std::string& itemName) {
    // Four characters, not four bytes: names are UTF-8, and a cut inside a
    // character would leave the caption with a broken letter.
    constexpr int suffix = 4;  // the length of "Item"
    size_t end = itemName.size();
    for (int removed = 0; removed < suffix; ++removed) {
        if (end == 0) return std::string();
        do --end;
        while (end > 0 && (static_cast<unsigned char>(itemName[end]) & 0xC0) == 0x80);
    }
    return itemName.substr(0, end);
}

void Items::SetSelected(SceneObject* item) {
    Selected = refTo(item);
    StartCooldown();
}

void Items::StartCooldown() { startRoutine(Cooldown()); }

Routine Items::Cooldown() {
    // A cooldown that is stopped on the way (the bar is deactivated on the
    // way into the hint room) ends like one that runs out: otherwise the
    // flag would stay raised and no later press could clear the selection.
    struct ClearOnEnd {
        std::weak_ptr<ObjectScript> bar;
        ~ClearOnEnd() {
            if (auto alive = bar.lock()) static_cast<Items&>(*alive).justSelected = false;
        }
    } clearOnEnd{weak_from_this()};
    justSelected = true;
    co_await nextFrame();
    co_await nextFrame();
}

bool Items::isCollected(const SceneObject& child) const {
    return std::any_of(collectedObjects.begin(), collectedObjects.end(),
                       [&](const Ref<SceneObject>& r) { return r.get() == &child; });
}

void Items::OrderChildren() {
    SceneObject& bar = object();
    int count = 0;
    for (size_t index = 1; index < bar.childCount(); ++index) {
        SceneObject* child = bar.child(index);
        if (!child || !child->activeSelf()) continue;
        // The children between the target and the current index are all
        // inactive, so moving this one down keeps the scan correct.
        const int target = count + 1;
        if (child->siblingIndex() != target) child->setSiblingIndex(target);
        child->setLocalPosition({offset * float(count), 0, 0});
        if (!isCollected(*child)) {
            collectedObjects.push_back(refTo(child));
            if (SceneObject* effect = newItemEffect.get()) {
                effect->setLocalPosition(child->localPosition());
                const Item* item = child->getScript<Item>();
                if (item && item->IsObtained()) {
                    // The effect starts when the picture has flown in.
                    Ref<SceneObject> effectRef = newItemEffect;
                    engine().tweens().sequence().appendInterval(Item::AppearTime).appendCallback(
                        [effectRef] {
                            if (SceneObject* e = effectRef.get()) e->setActive(true);
                        });
                } else {
                    effect->setActive(true);
                }
            }
        }
        ++count;
    }
}

void Items::firstFrame() {
    // The key that takes the highlight into the bar (I, or a pad's Y) goes here.
    engine().keys().setBar(&object());
    // Items restored as active are already in the bar: they never show the
    // new-item effect.
    for (const auto& child : object().children())
        if (child->activeSelf() && !isCollected(*child)) collectedObjects.push_back(refTo(child.get()));
    // A game saved in the middle of a flight restores the flying picture as
    // shown; the flight itself is over, so the picture goes.
    if (SceneObject* flying = FlyingItem.get(); flying && flightsRunning == 0 && flying->activeSelf())
        flying->setActive(false);
}

void Items::everyFrame() {
    if (TextLabel* caption = selectedItemText.get()) {
        const SceneObject* selected = Selected.get();
        const Texts& texts = engine().texts();
        caption->textId.clear();
        caption->text = selected ? CaptionOf(*selected, [&texts](std::string_view t) { return texts.resolve(t); })
                                 : std::string();
    }
    OrderChildren();
}

void Items::afterEveryFrame() {
    if (SceneObject* background = selectionBackground.get()) {
        if (const SceneObject* selected = Selected.get()) {
            background->setActive(true);
            background->setPosition(selected->position());
        } else {
            background->setActive(false);
        }
    }
    // Runs after the press's click handlers: an action tapped with an item
    // selected has seen the item, and the item is deselected right after.
    if (engine().input().pointerPressed && !justSelected) Selected = nullptr;
}

void Items::disabled() {
    // The highlight and the caption live outside the bar, so they would stay
    // on screen over the hint room, round an empty place. Shown again, the
    // bar puts them back for the item it still holds.
    if (SceneObject* background = selectionBackground.get(); background && !background->isDestroyed())
        background->setActive(false);
    if (TextLabel* caption = selectedItemText.get()) caption->text.clear();
}

}  // namespace vostrel
