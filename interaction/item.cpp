/*
 * Turns a tap on an inventory item into selection, deselection or a combination, and gives an item
 * that becomes active its sound and fly-in. The selection, the flying picture and the count of
 * running flights belong to the bar, so items work through it and hold only settings.
 */
#include "interaction/item.h"

#include <string>

#include "core/sound_manager.h"
#include "core/state_saver.h"
#include "interaction/items.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "rooms/hint_room_passage.h"

namespace vostrel {

void Item::declareSettings(SettingsDecl<Item>& d) {
    d.add("mixWith", &Item::mixWith, "the partner item: selected and tapped on this one, the two combine");
    d.add("mixResult", &Item::mixResult, "the item the combination switches on");
    d.add("enableSound", &Item::enableSound, "played when the item joins the bar");
    d.add("disableSound", &Item::disableSound, "played when the item leaves the bar");
    d.add("obtainedFrom", &Item::obtainedFrom, "the scene object picked up for this item; its picture flies into the bar");
    d.add("caption", &Item::caption,
          "the caption shown while the item is selected: a text, or \"@id\" of the string tables; "
          "empty: the object's name without its last four letters (\"KeyItem\" shows \"Key\")");
}

void Item::clicked() {
    Items* bar = Items::Instance(engine());
    if (!bar) return;
    SceneObject& self = object();
    if (bar->Selected == &self) {
        bar->Selected = nullptr;
        bar->StartCooldown();
        return;
    }
    // Only the tapped item's partner is looked at: with A selected and B tapped, B must name A.
    // The pair combines in either order only when each names the other.
    if (mixWith && bar->Selected == mixWith) {
        // Both partners are used up by a combination; without a result to
        // take their place the player would lose them for good.
        SceneObject* result = mixResult.get();
        if (!result) {
            logError("item '" + StateSaver::GetObjectName(self) +
                     "': setting 'mixResult' is missing, so it cannot combine with '" +
                     mixWith->name() + "'");
            return;
        }
        // Selected still names the partner here. No cooldown is started, so the bar clears it
        // after this press, unless an earlier cooldown is still running.
        self.setActive(false);
        if (SceneObject* partner = mixWith.get()) partner->setActive(false);
        result->setActive(true);
        return;
    }
    // SetSelected also starts the cooldown; without it the bar's afterEveryFrame would drop the
    // new selection on this same press.
    bar->SetSelected(&self);
}

void Item::enabled() {
    // Items restored at startup or shown again with the bar are not new, so they stay silent and
    // do not fly.
    if (StateSaver::IsOnStartup(engine()) || backFromHints(engine())) return;
    SoundManager::Play(engine(), enableSound);
    if (!IsObtained()) return;  // the bar's next layout shows the new-item effect at once
    Items* ownBar = object().findScriptInParents<Items>();
    if (!ownBar) {
        logError("item '" + StateSaver::GetObjectName(object()) +
                 "' does not lie below an inventory bar");
        return;
    }
    // Stand on the final slot before the picture flies there.
    ownBar->OrderChildren();
    if (Items* bar = Items::Instance(engine())) flyIn(*bar);
}

void Item::flyIn(Items& bar) {
    SceneObject* flying = bar.FlyingItem.get();
    SceneObject* from = obtainedFrom.get();
    if (!flying || !from) return;
    const Sprite* fromSprite = from->sprite();
    Sprite* flyingSprite = flying->sprite();
    if (flyingSprite && fromSprite) flyingSprite->picture = fromSprite->picture;
    flying->setPosition(from->position());
    // The previous flight shrank this shared picture to nothing.
    flying->setLocalScale({1, 1, 1});
    flying->setActive(true);

    // The sequence belongs to no object: it runs to its end even when the
    // item or the bar is deactivated meanwhile.
    Ref<Sprite> icon = refTo(object().sprite());
    Ref<SceneObject> flyingRef = bar.FlyingItem;
    std::weak_ptr<ObjectScript> barRef = bar.weak_from_this();
    // Items::firstFrame hides an active flying picture only while this count is 0, so a flight
    // already under way keeps its picture.
    ++bar.flightsRunning;
    TweenManager& tweens = engine().tweens();
    Sequence& sequence = tweens.sequence();
    sequence.appendCallback([icon] {
        if (Sprite* s = icon.get()) s->visible = false;
    });
    // Both tweens last 0.5 s, but the shrinking lags: at 0.25 s the picture has covered a quarter
    // of the way and lost only about 3% of its size.
    sequence.join(tweens.move(*flying, object().position(), AppearTime).setEase(Ease::InQuad));
    sequence.join(tweens.scale(*flying, {0, 0, 0}, AppearTime).setEase(Ease::InQuint));
    sequence.appendCallback([icon, flyingRef, barRef] {
        if (auto b = barRef.lock()) --static_cast<Items&>(*b).flightsRunning;
        if (SceneObject* f = flyingRef.get()) f->setActive(false);
        if (Sprite* s = icon.get()) s->visible = true;
    });
}

void Item::disabled() {
    if (goingToHints(engine())) return;
    SoundManager::Play(engine(), disableSound);
}

}  // namespace vostrel
