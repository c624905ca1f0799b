#pragma once
// A small game scene for the inventory, toggle and navigation tests:
//
//   CameraRig (CameraManager)   Saver (StateSaver)   Sound (SoundManager)
//   Rooms / Kitchen (Room)  / Drawer, Key, Door
//         / Hall (Room, ReturnTo Kitchen)
//   Bar (Items) / Effect (the first child: the new-item effect)
//               / KeyItem (picked up from Kitchen/Key)
//               / OilItem, LampItem (combine into LitLampItem)
//               / LitLampItem
//   Selection, Caption, Flying
//
// The rooms lie 200 units apart; the bar and the kitchen are in view of the
// rig's starting position. Every item starts hidden.
#include <string>

#include "core/sound_manager.h"
#include "interaction/item.h"
#include "interaction/items.h"
#include "interaction/toggle_objects_on_click.h"
#include "platform/engine.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel::spine_test {

inline constexpr float kSlot = 10;            // the bar's offset
inline constexpr Vec3 kBarAt{0, -30, 0};
inline constexpr Vec3 kKeyAt{30, 10, 0};      // the found key in the kitchen
inline constexpr Vec3 kHallAt{200, 0, 0};

inline Ref<SceneObject> ref(SceneObject* o) { return refTo(o); }

inline SceneObject& clickable(Scene& s, const std::string& name, SceneObject* parent, Vec3 at) {
    SceneObject& o = s.createObject(name, parent);
    o.setPosition(at);
    o.addClickArea().size = {8, 8};
    o.addSprite();
    return o;
}

inline Item& addItem(Scene& s, SceneObject& bar, const std::string& name) {
    SceneObject& o = clickable(s, name, &bar, {});
    o.setActive(false);
    Item& item = o.addScript<Item>();
    item.enableSound = testClip(name + "-on");
    item.disableSound = testClip(name + "-off");
    return item;
}

inline void buildSpine(Scene& s) {
    addCameraRig(s, 100);
    addStateSaver(s);
    s.createObject("Sound").addScript<SoundManager>();

    SceneObject& rooms = s.createObject("Rooms");
    Room& kitchen = addRoom(s, rooms, "Kitchen", {0, 0, 0});
    Room& hall = addRoom(s, rooms, "Hall", kHallAt);
    hall.ReturnTo = ref(&kitchen.object());

    SceneObject& key = clickable(s, "Key", &kitchen.object(), kKeyAt);
    auto picture = std::make_shared<PictureData>();
    picture->name = "key.png";
    key.sprite()->picture = picture;

    SceneObject& bar = s.createObject("Bar");
    bar.setPosition(kBarAt);
    SceneObject& effect = s.createObject("Effect", &bar);
    effect.setActive(false);
    Item& keyItem = addItem(s, bar, "KeyItem");
    keyItem.obtainedFrom = ref(&key);
    Item& oil = addItem(s, bar, "OilItem");
    Item& lamp = addItem(s, bar, "LampItem");
    Item& lit = addItem(s, bar, "LitLampItem");
    lamp.mixWith = ref(&oil.object());
    lamp.mixResult = ref(&lit.object());

    SceneObject& selection = s.createObject("Selection");
    selection.setActive(false);
    SceneObject& caption = s.createObject("Caption");
    caption.addTextLabel();
    SceneObject& flying = s.createObject("Flying");
    flying.addSprite();
    flying.setActive(false);

    Items& items = bar.addScript<Items>();
    items.offset = kSlot;
    items.selectionBackground = ref(&selection);
    items.newItemEffect = ref(&effect);
    items.selectedItemText = refTo(caption.textLabel());
    items.FlyingItem = ref(&flying);

    // Picking up the key: it leaves the kitchen and joins the bar.
    auto& pickUp = key.addScript<ToggleObjectsOnClick>();
    pickUp.toDisable = {ref(&key)};
    pickUp.toEnable = {ref(&keyItem.object())};
}

// The fixture over that scene; `extra` adds to it after the spine is built.
class SpineTest : public GameFixture {
public:
    void loadSpine(std::function<void(Scene&)> extra = {}) {
        addScene("Menu", [](Scene&) {});
        loadGame([extra](Scene& s) {
            buildSpine(s);
            if (extra) extra(s);
        });
    }
    SceneObject& at(std::string_view path) {
        SceneObject* o = find(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    Items& bar() { return *at("Bar").getScript<Items>(); }
    CameraManager& camera() { return *CameraManager::Instance(engine()); }
    SceneObject* selected() { return bar().Selected.get(); }
    // The events that reached the design-event service, in order.
    std::vector<std::string> events() { return analytics().names(AnalyticsCall::Design); }
    // Puts items straight into the bar, as if picked up earlier.
    void give(std::initializer_list<std::string_view> items) {
        for (auto name : items) at("Bar/" + std::string(name)).setActive(true);
        step();
    }
};

}  // namespace vostrel::spine_test
