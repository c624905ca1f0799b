// The refusal: a tap that does nothing shakes the thing (or wobbles the item
// used in vain) with a sound, and changes, saves and sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "core/state_saver.h"
#include "interaction/refuse_on_click.h"
#include "minigames/drum.h"
#include "tests/interaction/spine_scene.h"

namespace vostrel::spine_test {
namespace {

// In the kitchen: Door (refusal, then a toggle that needs the key), Chest
// (refusal, then a toggle that needs no item), Bed (the refusal alone) and
// Drum (refusal, then the drum).
class RefusalTest : public SpineTest {
public:
    void SetUp() override {
        loadSpine([](Scene& s) {
            SceneObject& kitchen = *s.findByPath("Rooms/Kitchen");
            auto refusing = [&](const char* name, Vec3 at) -> SceneObject& {
                SceneObject& o = clickable(s, name, &kitchen, at);
                o.addScript<RefuseOnClick>().sound = testClip("no");
                return o;
            };
            SceneObject& door = refusing("Door", {-30, 10, 0});
            SceneObject& doorOpen = s.createObject("DoorOpen", &kitchen);
            doorOpen.setActive(false);
            auto& unlock = door.addScript<ToggleObjectsOnClick>();
            unlock.withItem = ref(s.findByPath("Bar/KeyItem"));
            unlock.toDisable = {ref(&door), ref(s.findByPath("Bar/KeyItem"))};
            unlock.toEnable = {ref(&doorOpen)};
            unlock.sound = testClip("unlock");
            SceneObject& chest = refusing("Chest", {-10, 10, 0});
            SceneObject& chestOpen = s.createObject("ChestOpen", &kitchen);
            chestOpen.setActive(false);
            auto& open = chest.addScript<ToggleObjectsOnClick>();
            open.toDisable = {ref(&chest)};
            open.toEnable = {ref(&chestOpen)};
            open.sound = testClip("open");
            refusing("Bed", {10, 10, 0});
            refusing("Drum", {-30, -10, 0}).addScript<Drum>()._drumSound = testClip("drum");
        });
        give({"KeyItem", "OilItem"});
        runFor(3.1);  // past the first, complete save
        settle();
    }
    void settle() {
        writes().clearWrites();
        analytics().clear();
        sounds().played.clear();
    }
    void select(const char* item) {
        if (item) bar().Selected = ref(&at(std::string("Bar/") + item));
        step();
        settle();
    }
    // Taps `name` and follows the next half second: how far the thing moved
    // from where it rests, and how far the selected item's scale strayed.
    struct Seen {
        float moved = 0, wobbled = 0;
    };
    Seen tapAndWatch(const char* name) {
        SceneObject& thing = at(std::string("Rooms/Kitchen/") + name);
        const Vec3 rest = thing.localPosition();
        SceneObject* item = selected();
        Seen seen;
        tap(thing);
        for (int i = 0; i < 30; ++i) {
            seen.moved = std::max(seen.moved, std::abs(thing.localPosition().x - rest.x));
            if (item) seen.wobbled = std::max(seen.wobbled, std::abs(item->localScale().x - 1));
            step();
        }
        EXPECT_EQ(thing.localPosition().x, rest.x) << name << " is back where it rests";
        if (item) EXPECT_EQ(item->localScale().x, 1) << "the item is back to its size";
        return seen;
    }
};

struct RefusalCase {
    const char* name;
    const char* thing;
    const char* selected;  // none: nothing selected
    bool shakes, wobbles;
    std::vector<std::string> sounds;
};

class Refusals : public RefusalTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ATapThatDoesNothingSaysNo) {
    const RefusalCase& c = GetParam();
    select(c.selected);
    const bool refuses = c.shakes || c.wobbles;
    const auto before = engine().store().values();
    const Seen seen = tapAndWatch(c.thing);
    EXPECT_EQ(seen.moved > 0.1f, c.shakes);
    EXPECT_EQ(seen.wobbled > 0.05f, c.wobbles);
    EXPECT_EQ(sounds().names(), c.sounds);
    if (refuses) {
        // The refusal itself leaves the game as it was: no object switched,
        // nothing written, no save asked for, no event.
        EXPECT_TRUE(at(std::string("Rooms/Kitchen/") + c.thing).activeSelf());
        EXPECT_EQ(engine().store().values(), before);
        EXPECT_TRUE(writes().written.empty());
        EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
        EXPECT_TRUE(events().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, Refusals,
    ::testing::Values(
        RefusalCase{"LockedDoorWithoutItsKey", "Door", nullptr, true, false, {"no"}},
        RefusalCase{"LockedDoorWithTheWrongItem", "Door", "OilItem", false, true, {"no"}},
        RefusalCase{"LockedDoorWithItsKey", "Door", "KeyItem", false, false, {"KeyItem-off", "unlock"}},
        RefusalCase{"ContainerWithNothingSelected", "Chest", nullptr, false, false, {"open"}},
        RefusalCase{"ContainerWithAnItem", "Chest", "KeyItem", false, true, {"no"}},
        RefusalCase{"ThingThatDoesNothing", "Bed", nullptr, true, false, {"no"}},
        RefusalCase{"ThingThatDoesNothingWithAnItem", "Bed", "OilItem", false, true, {"no"}},
        RefusalCase{"DrumSounds", "Drum", nullptr, false, false, {"drum"}},
        RefusalCase{"DrumTakesNoItem", "Drum", "KeyItem", false, true, {"no", "drum"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefusalTest, SaysNothingWhileTheCameraIsHeld) {
    camera().DisableMovement(true);
    step();
    const Seen seen = tapAndWatch("Bed");
    EXPECT_EQ(seen.moved, 0);
    EXPECT_TRUE(sounds().played.empty());
}

TEST_F(RefusalTest, TapsInQuickSuccessionNeverLeaveTheThingAwayFromItsPlace) {
    SceneObject& bed = at("Rooms/Kitchen/Bed");
    const Vec3 rest = bed.localPosition();
    for (int i = 0; i < 4; ++i) {
        tap(bed);
        step(2);
    }
    runFor(1);
    EXPECT_EQ(bed.localPosition().x, rest.x);
    EXPECT_EQ(sounds().names(), std::vector<std::string>(4, "no"));
}

}  // namespace
}  // namespace vostrel::spine_test
