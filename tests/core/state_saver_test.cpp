#include "core/state_saver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/sound_manager.h"
#include "interaction/item.h"
#include "interaction/items.h"
#include "rooms/camera_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_scene.h"

namespace vostrel {
namespace {

// Notes whether the restore was running when its object became enabled.
class StartupProbe : public ObjectScript {
public:
    std::vector<bool> enabledDuringStartup;
    // Adds one entry for each enabling, so a test can check how often it happened as well as when.
    void enabled() override { enabledDuringStartup.push_back(StateSaver::IsOnStartup(engine())); }
};

// These keys start differently from the "SaveState:" of the objects, which keeps them out of
// objectKeysWritten(). They are compared as exact strings, so the spelling has to match what is
// stored.
const std::set<std::string> kCameraRecord = {
    "SaveSate-Camera",         "SaveSate-Camera-X",       "SaveSate-Camera-Y",
    "SaveSate-Camera-Z",       "SaveSate-Camera-CanMove", "SaveSate-Camera-Room",
};

// CameraRig(Camera), Saver, Rooms(Kitchen(Door, OpenDoor off, Drawer(Knob)), Hall).
class StateSaverTest : public GameFixture {
protected:
    // Read by build(), so it has to be set before loadTestGame(). It decides whether the saver's
    // root comes before or after the camera rig.
    bool saverFirst = false;

    void build(Scene& s) {
        if (saverFirst) addStateSaver(s);
        addCameraRig(s);
        if (!saverFirst) addStateSaver(s);
        SceneObject& rooms = s.createObject("Rooms");
        SceneObject& kitchen = s.createObject("Kitchen", &rooms);
        s.createObject("Door", &kitchen);
        SceneObject& open = s.createObject("OpenDoor", &kitchen);
        // Off before the probe is added, so the probe's list stays empty until something switches
        // the object on.
        open.setActive(false);
        open.addScript<StartupProbe>();
        SceneObject& drawer = s.createObject("Drawer", &kitchen);
        s.createObject("Knob", &drawer);
        s.createObject("Hall", &rooms);
    }
    void loadTestGame() {
        loadGame([this](Scene& s) { build(s); });
    }
    SceneObject& at(std::string_view path) {
        SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    CameraManager& camera() { return *CameraManager::Instance(engine()); }
    // One requested save, carried out after the next frame.
    void save() {
        StateSaver::ForceSave(engine());
        step();
    }
    void openTheDoor() {
        at("Rooms/Kitchen/Door").setActive(false);
        at("Rooms/Kitchen/OpenDoor").setActive(true);
    }
    // No test stores -99, so a missing key cannot pass for a stored 0 or 1.
    int stored(const std::string& key) { return store().getInt(key, -99); }
    std::set<std::string> objectKeysWritten() {
        std::set<std::string> keys;
        // The colon in the prefix leaves out the bare "SaveState" marker, and searching at
        // position 0 accepts the prefix only at the start of a key.
        for (const auto& k : writes().written)
            if (k.rfind("SaveState:", 0) == 0) keys.insert(k);
        return keys;
    }
};

// One key for each object, made of the names from the root down joined by ":". Objects that are
// switched off are listed too, because a first save has to record their 0.
const std::set<std::string> kEveryObjectKey = {
    "SaveState:CameraRig",
    "SaveState:CameraRig:Camera",
    "SaveState:Saver",
    "SaveState:Rooms",
    "SaveState:Rooms:Kitchen",
    "SaveState:Rooms:Kitchen:Door",
    "SaveState:Rooms:Kitchen:OpenDoor",
    "SaveState:Rooms:Kitchen:Drawer",
    "SaveState:Rooms:Kitchen:Drawer:Knob",
    "SaveState:Rooms:Hall",
};

TEST_F(StateSaverTest, FirstSaveWritesTheMarkerTheCameraRecordAndEveryObject) {
    loadTestGame();
    EXPECT_FALSE(StateSaver::StateAvailable(engine()));
    // Forgets what was written while loading, so the comparison below sees the save alone: 10
    // object keys, the marker and 6 camera keys, 17 in all.
    writes().clearWrites();
    save();

    std::set<std::string> expected = kEveryObjectKey;
    expected.insert("SaveState");
    expected.insert(kCameraRecord.begin(), kCameraRecord.end());
    EXPECT_EQ(writes().written, expected);
    EXPECT_TRUE(StateSaver::StateAvailable(engine()));
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:OpenDoor"), 0);
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
}

TEST_F(StateSaverTest, LaterSavesWriteOnlyTheFlagsThatChanged) {
    loadTestGame();
    save();
    writes().clearWrites();
    save();
    EXPECT_TRUE(objectKeysWritten().empty());
    EXPECT_TRUE(writes().written.count("SaveState"));        // the marker, at every save
    EXPECT_TRUE(writes().written.count("SaveSate-Camera-X"));  // the record, at every save

    // Flips two flags, Door from 1 to 0 and OpenDoor from 0 to 1, so exactly two object keys are
    // due in the next save.
    openTheDoor();
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(),
              (std::set<std::string>{"SaveState:Rooms:Kitchen:Door", "SaveState:Rooms:Kitchen:OpenDoor"}));
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 0);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:OpenDoor"), 1);
}

// Saves that find nothing changed may skip the objects altogether; each step
// below must still write exactly the flags that differ from the last written.
TEST_F(StateSaverTest, SavesAfterUnchangedOnesStillSeeEveryChange) {
    loadTestGame();
    save();
    save();  // nothing changed
    struct Step {
        const char* what;
        std::function<void()> change;
        std::set<std::string> written;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, {}},
        {"the door opened", [this] { openTheDoor(); },
         {"SaveState:Rooms:Kitchen:Door", "SaveState:Rooms:Kitchen:OpenDoor"}},
        {"the knob off and on again", [this] {
             at("Rooms/Kitchen/Drawer/Knob").setActive(false);
             at("Rooms/Kitchen/Drawer/Knob").setActive(true);
         }, {}},
        {"the hall off", [this] { at("Rooms/Hall").setActive(false); }, {"SaveState:Rooms:Hall"}},
        {"nothing again", [] {}, {}},
        // More changes than the engine's log of changed flags holds: every
        // flag is looked at again, and still only the changed are written.
        {"the hall on and the knob off, past the log's length", [this] {
             SceneObject& hall = at("Rooms/Hall");
             for (size_t i = 0; i <= Engine::kFlagLogSize; ++i) hall.setActive(!hall.activeSelf());
             at("Rooms/Kitchen/Drawer/Knob").setActive(false);
         }, {"SaveState:Rooms:Hall", "SaveState:Rooms:Kitchen:Drawer:Knob"}},
        {"the knob on, the log short again", [this] { at("Rooms/Kitchen/Drawer/Knob").setActive(true); },
         {"SaveState:Rooms:Kitchen:Drawer:Knob"}},
        // A flag changed on an object on its way out: it is still there when
        // the frame's save runs, and once it is gone the next save walks the
        // changed tree and leaves its key as written.
        {"the door shut and the knob off on its way out", [this] {
             at("Rooms/Kitchen/Door").setActive(true);
             SceneObject& knob = at("Rooms/Kitchen/Drawer/Knob");
             knob.setActive(false);
             knob.destroy();
         }, {"SaveState:Rooms:Kitchen:Door", "SaveState:Rooms:Kitchen:Drawer:Knob"}},
        {"the drawer off, the knob gone", [this] { at("Rooms/Kitchen/Drawer").setActive(false); },
         {"SaveState:Rooms:Kitchen:Drawer"}},
    };
    for (const Step& s : steps) {
        s.change();
        writes().clearWrites();
        save();
        EXPECT_EQ(objectKeysWritten(), s.written) << s.what;
    }
    EXPECT_EQ(stored("SaveState:Rooms:Hall"), 1);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:OpenDoor"), 1);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Drawer:Knob"), 0);
}

TEST_F(StateSaverTest, KeysFollowRenamesMovesAndNewObjects) {
    loadTestGame();
    save();
    // Of the four changes, three make a key the cache has not met: the new name, the new parent
    // and the new object. The new sibling index leaves OpenDoor's path, and so its key, as it was.
    at("Rooms/Kitchen/Door").setName("Gate");
    at("Rooms/Kitchen/Drawer/Knob").setParent(&at("Rooms/Hall"));
    at("Rooms/Kitchen/OpenDoor").setSiblingIndex(0);
    scene().createObject("Spark", &at("Rooms/Hall")).setActive(false);
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(), (std::set<std::string>{"SaveState:Rooms:Kitchen:Gate", "SaveState:Rooms:Hall:Knob",
                                                          "SaveState:Rooms:Hall:Spark"}));
    EXPECT_EQ(stored("SaveState:Rooms:Hall:Spark"), 0);
    // Keys of objects that are gone stay as they were.
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1);
}

// A save after a frame with one change of the tree alone, so that no other
// change gives the saver a reason to look again.
struct TreeChange {
    const char* name;
    std::function<void(StateSaverTest&, Scene&)> change;
    std::set<std::string> keysWritten;
};

class StateSaverTreeChangeTest : public StateSaverTest, public ::testing::WithParamInterface<TreeChange> {};

TEST_P(StateSaverTreeChangeTest, TheNextSaveWritesTheKeysItMakes) {
    loadTestGame();
    save();
    // This save finds nothing changed, so the tree change that follows is the one thing that can
    // make the saver visit the objects again.
    save();
    GetParam().change(*this, scene());
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(), GetParam().keysWritten);
    writes().clearWrites();
    // The new keys are in the cache by now. Were they written but not remembered, they would turn
    // up again here.
    save();
    EXPECT_TRUE(objectKeysWritten().empty());
}

// The name field becomes part of the test's name, so it must be unique and hold only letters and
// digits. RenamedParent expects five keys, because the new name is part of Kitchen's own path and
// of the paths of Door, OpenDoor, Drawer and Knob.
INSTANTIATE_TEST_SUITE_P(
    Changes, StateSaverTreeChangeTest,
    ::testing::Values(
        TreeChange{"Rename", [](StateSaverTest& t, Scene&) { t.find("Rooms/Kitchen/Door")->setName("Gate"); },
                   {"SaveState:Rooms:Kitchen:Gate"}},
        TreeChange{"Move",
                   [](StateSaverTest& t, Scene&) {
                       t.find("Rooms/Kitchen/Drawer/Knob")->setParent(t.find("Rooms/Hall"));
                   },
                   {"SaveState:Rooms:Hall:Knob"}},
        TreeChange{"NewObject",
                   [](StateSaverTest& t, Scene& s) { s.createObject("Spark", t.find("Rooms/Hall")); },
                   {"SaveState:Rooms:Hall:Spark"}},
        // New places among the same siblings keep every key.
        TreeChange{"Reorder", [](StateSaverTest& t, Scene&) { t.find("Rooms/Kitchen/Drawer")->setSiblingIndex(0); }, {}},
        TreeChange{"RenamedParent", [](StateSaverTest& t, Scene&) { t.find("Rooms/Kitchen")->setName("Pantry"); },
                   {"SaveState:Rooms:Pantry", "SaveState:Rooms:Pantry:Door", "SaveState:Rooms:Pantry:OpenDoor",
                    "SaveState:Rooms:Pantry:Drawer", "SaveState:Rooms:Pantry:Drawer:Knob"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two paths of names can make one key string: they share its cache entry, as
// they share the key in the store.
class StateSaverSameKeyTest : public StateSaverTest, public ::testing::WithParamInterface<bool> {};

// Either path may come first in the tree; `GetParam()`: the one with ":" in a name.
TEST_P(StateSaverSameKeyTest, PathsThatMakeTheSameKeyShareItsCacheEntry) {
    const bool colonFirst = GetParam();
    loadGame([colonFirst](Scene& s) {
        addCameraRig(s);
        addStateSaver(s);
        // The path met first is active, the one met last is not.
        if (colonFirst) s.createObject("A:B");
        s.createObject("B", &s.createObject("A")).setActive(!colonFirst);
        if (!colonFirst) s.createObject("A:B").setActive(false);
    });
    const char* last = colonFirst ? "A/B" : "A:B";
    const char* first = colonFirst ? "A:B" : "A/B";
    save();
    EXPECT_EQ(stored("SaveState:A:B"), 0) << "the path visited last decides";
    // While the two disagree, each save finds the other's flag in the cache.
    writes().clearWrites();
    // With the cache at 0, the path met first has flag 1 and writes 1, then the last one has flag
    // 0 and writes 0. The key is therefore written in each such save and ends at 0.
    save();
    EXPECT_TRUE(writes().written.count("SaveState:A:B"));
    EXPECT_EQ(stored("SaveState:A:B"), 0);
    // Now both flags are 1. The first path replaces the cached 0 with 1 and the last one agrees,
    // so the save after this one has nothing to write for the key.
    find(last)->setActive(true);
    save();
    EXPECT_EQ(stored("SaveState:A:B"), 1);
    writes().clearWrites();
    save();
    EXPECT_FALSE(writes().written.count("SaveState:A:B"));
    // The reverse disagreement: the first path writes 0, then the last one writes its 1 over it.
    find(first)->setActive(false);
    save();
    EXPECT_EQ(stored("SaveState:A:B"), 1) << "the path visited last still decides";
}

INSTANTIATE_TEST_SUITE_P(Orders, StateSaverSameKeyTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ColonNameFirst" : "ColonNameLast"); });

TEST_F(StateSaverTest, TheCacheOutlivesTheSceneButNotAReset) {
    addScene("Menu", [](Scene& s) { s.createObject("MenuRoot"); });
    loadTestGame();
    save();
    // Leaves and rebuilds the game scene. The new objects end up with the flags written before, so
    // a cache that survived the switch finds no difference.
    switchTo("Menu");
    switchTo("Game");
    writes().clearWrites();
    save();
    EXPECT_TRUE(objectKeysWritten().empty()) << "the write cache lives for the whole run";

    // Has to empty the cache along with the store. If the cache stayed, the next save would take
    // the flags for already written and leave the emptied store without them.
    StateSaver::Reset(engine());
    EXPECT_FALSE(StateSaver::StateAvailable(engine()));
    EXPECT_TRUE(store().values().empty());
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(), kEveryObjectKey);
    EXPECT_EQ(stored("SaveState"), 1);
}

TEST_F(StateSaverTest, ARequestIsMadeEveryThreeSeconds) {
    loadTestGame();
    // Stops just short of the three seconds to show that no save comes early. The loop after it
    // steps on until the marker appears, and its time limit ends the test instead of hanging when
    // none does.
    runFor(2.9);
    EXPECT_FALSE(store().hasKey("SaveState"));
    while (!store().hasKey("SaveState") && engine().time() < 4) step();
    const double first = engine().time();
    EXPECT_NEAR(first, 3.0, 0.05);

    // With the marker deleted, its return shows the second save. The interval is measured from the
    // first save, not from the start of the run.
    store().deleteKey("SaveState");
    runFor(2.9);
    EXPECT_FALSE(store().hasKey("SaveState"));
    while (!store().hasKey("SaveState") && engine().time() < first + 4) step();
    EXPECT_NEAR(engine().time() - first, 3.0, 0.05);
}

TEST_F(StateSaverTest, ARestartRestoresEveryFlagSilently) {
    loadTestGame();
    openTheDoor();
    at("Rooms/Kitchen/Drawer").setActive(false);
    at("Rooms/Kitchen/Drawer/Knob").setActive(false);
    save();

    restart();
    // The builder makes Door on and OpenDoor off again, so the opposite flags seen below must come
    // from the store.
    switchTo("Game");
    EXPECT_FALSE(at("Rooms/Kitchen/Door").activeSelf());
    EXPECT_TRUE(at("Rooms/Kitchen/OpenDoor").activeSelf());
    EXPECT_FALSE(at("Rooms/Kitchen/Drawer").activeSelf());
    // Restored although its parent was deactivated first.
    EXPECT_FALSE(at("Rooms/Kitchen/Drawer/Knob").activeSelf());
    EXPECT_FALSE(StateSaver::IsOnStartup(engine()));
    auto* probe = at("Rooms/Kitchen/OpenDoor").getScript<StartupProbe>();
    ASSERT_NE(probe, nullptr);
    // A single entry that is true: OpenDoor was enabled once, and the restore was running at that
    // moment.
    EXPECT_EQ(probe->enabledDuringStartup, (std::vector<bool>{true}));

    // The restore does not fill the write cache: the first save of the new
    // run writes every key again.
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(), kEveryObjectKey);
}

// An inventory item that the restore brings back enters without its sound
// and without the fly-in from where it was picked up.
TEST_F(StateSaverTest, RestoredItemsArriveSilently) {
    auto build = [](Scene& s) {
        addCameraRig(s);
        addStateSaver(s);
        s.createObject("Sound").addScript<SoundManager>();
        SceneObject& key = s.createObject("Key");
        key.addSprite();
        SceneObject& flying = s.createObject("Flying");
        flying.addSprite();
        flying.setActive(false);
        SceneObject& bar = s.createObject("Bar");
        s.createObject("Effect", &bar).setActive(false);
        SceneObject& keyItem = s.createObject("KeyItem", &bar);
        keyItem.addSprite();
        keyItem.setActive(false);
        Item& item = keyItem.addScript<Item>();
        item.enableSound = testClip("pick-up");
        item.obtainedFrom = refTo(&key);
        Items& items = bar.addScript<Items>();
        items.offset = 10;
        items.FlyingItem = refTo(&flying);
        items.newItemEffect = refTo(bar.child(0));
    };
    loadGame(build);
    // Plays the pick-up by hand first. It proves that the sound and the fly-in work in this scene,
    // so the silence after the restart is not just a scene that was set up wrongly.
    at("Key").setActive(false);
    at("Bar/KeyItem").setActive(true);
    ASSERT_EQ(sounds().names(), (std::vector<std::string>{"pick-up"})) << "a pick-up in play is heard";
    EXPECT_TRUE(at("Flying").activeSelf());
    // The save records Flying's own flag too, so the flight gets time to end first. A save in
    // mid-flight would store 1, and the restore would switch Flying on.
    runFor(1);
    save();

    restart();
    switchTo("Game");
    EXPECT_TRUE(at("Bar/KeyItem").activeSelf());
    EXPECT_FALSE(at("Key").activeSelf());
    step(5);
    EXPECT_TRUE(sounds().played.empty());
    EXPECT_FALSE(at("Flying").activeSelf());
}

TEST_F(StateSaverTest, WithoutTheMarkerNothingIsRestored) {
    // Both values are the opposite of the scene data, so a restore that ran without the marker
    // would show in the flags.
    store().setInt("SaveState:Rooms:Kitchen:Door", 0);
    store().setInt("SaveState:Rooms:Kitchen:OpenDoor", 1);
    loadTestGame();
    EXPECT_TRUE(at("Rooms/Kitchen/Door").activeSelf());
    EXPECT_FALSE(at("Rooms/Kitchen/OpenDoor").activeSelf());
}

TEST_F(StateSaverTest, StoredValuesSetOrClearTheFlag) {
    struct Case {
        std::string name;
        bool sceneData;
        std::optional<PreferenceStore::Value> stored;
        bool expected;
    };
    // In the first four rows the scene data is the opposite of the expected flag, so a restore
    // that did nothing would fail them. In the last four the two agree, because no int can be read
    // and the flag has to stay.
    const std::vector<Case> cases = {
        {"One", false, 1, true},
        {"Zero", true, 0, false},
        {"Two", true, 2, false},            // anything but 1 clears the flag
        {"Negative", true, -1, false},
        {"MissingOn", true, std::nullopt, true},  // a missing key keeps the scene data's flag
        {"MissingOff", false, std::nullopt, false},
        {"Text", true, std::string("1"), true},   // a value of another kind reads as missing
        {"Number", false, 1.0f, false},
    };
    // The marker and the keys must be stored before the scene loads, since that is when they are
    // read. Without the marker the whole table would go unread.
    store().setInt("SaveState", 1);
    for (const Case& c : cases) {
        if (!c.stored) continue;
        const std::string key = "SaveState:Cases:" + c.name;
        // Picks the setter by the kind of value held, so "1" is stored as text and 1.0 as a float
        // instead of being turned into an int.
        if (auto* i = std::get_if<int>(&*c.stored)) store().setInt(key, *i);
        if (auto* f = std::get_if<float>(&*c.stored)) store().setFloat(key, *f);
        if (auto* t = std::get_if<std::string>(&*c.stored)) store().setString(key, *t);
    }
    loadGame([&](Scene& s) {
        addCameraRig(s);
        addStateSaver(s);
        SceneObject& root = s.createObject("Cases");
        for (const Case& c : cases) s.createObject(c.name, &root).setActive(c.sceneData);
    });
    for (const Case& c : cases) EXPECT_EQ(at("Cases/" + c.name).activeSelf(), c.expected) << c.name;
}

TEST_F(StateSaverTest, SiblingsWithTheSameNameShareOneKey) {
    auto build = [](Scene& s) {
        addCameraRig(s);
        addStateSaver(s);
        SceneObject& shelf = s.createObject("Shelf");
        s.createObject("Candle", &shelf);
        s.createObject("Candle", &shelf).setActive(false);
    };
    loadGame(build);
    save();
    EXPECT_EQ(stored("SaveState:Shelf:Candle"), 0) << "the sibling visited last decides";
    // The two flags differ from the one written, so each save writes the key again.
    writes().clearWrites();
    save();
    EXPECT_EQ(objectKeysWritten(), std::set<std::string>{"SaveState:Shelf:Candle"});
    restart();
    switchTo("Game");
    SceneObject& shelf = at("Shelf");
    ASSERT_EQ(shelf.childCount(), 2u);
    // This candle was on when the save ran, but both siblings read the one key, and that holds the
    // second one's 0.
    EXPECT_FALSE(shelf.child(0)->activeSelf());
    EXPECT_FALSE(shelf.child(1)->activeSelf());
}

TEST_F(StateSaverTest, ObjectNamesArePathsFromTheRoot) {
    loadTestGame();
    EXPECT_EQ(StateSaver::GetObjectName(at("Rooms")), "Rooms");
    EXPECT_EQ(StateSaver::GetObjectName(at("Rooms/Kitchen/Drawer/Knob")), "Rooms:Kitchen:Drawer:Knob");
}

TEST_F(StateSaverTest, ManagersWriteTheirRecordsFirstInSubscriptionOrder) {
    loadTestGame();
    std::vector<std::string> order;
    SaveEvent& event = StateSaver::PerformStateSave(engine());
    auto first = event.subscribe([&] {
        // Before the marker and every object key of the first save.
        order.push_back(store().hasKey("SaveState") || store().hasKey("SaveState:Rooms") ? "first too late"
                                                                                        : "first");
    });
    auto second = event.subscribe([&] { order.push_back("second"); });
    save();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // Both callbacks refer to the local vector, so they must leave the event before the vector
    // goes out of scope; a later save would otherwise write into a dead object.
    event.unsubscribe(first);
    event.unsubscribe(second);
    order.clear();
    save();
    EXPECT_TRUE(order.empty());
}

// --- the movement lock -----------------------------------------------------------

// A game scene whose data lacks the camera manager still keeps the player's
// progress rather than holding every save back for good.
TEST_F(StateSaverTest, WithoutACameraManagerSavesGoAhead) {
    loadGame([](Scene& s) {
        addStateSaver(s);
        s.createObject("Lamp").setActive(false);
    });
    ASSERT_EQ(CameraManager::Instance(engine()), nullptr);
    save();
    EXPECT_TRUE(StateSaver::StateAvailable(engine()));
    EXPECT_EQ(stored("SaveState:Lamp"), 0);
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
}


TEST_F(StateSaverTest, ALockHoldsTheSaveBackUntilMovementIsEnabled) {
    loadTestGame();
    save();
    camera().DisableMovement(false);
    openTheDoor();
    StateSaver::ForceSave(engine());
    // Ten frames pass with the request open. The stored 1 is still that of the first save, and the
    // request is held rather than dropped.
    step(10);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1);
    EXPECT_TRUE(StateSaver::SaveNeeded(engine()));

    camera().EnableMovement();
    // One free frame is enough and no new request is made: the one from before the lock is carried
    // out.
    step();
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 0);
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
}

// After a lock with the hourglass has ended without a glide, the hourglass
// flag is still set; progress made during the lock is saved all the same.
TEST_F(StateSaverTest, AStaleHourglassFlagDoesNotHoldSavesBack) {
    loadTestGame();
    save();
    camera().DisableMovement(true);
    openTheDoor();
    StateSaver::ForceSave(engine());
    step(5);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1);

    camera().EnableMovement();
    // Makes sure the case is really set up. Were the flag already cleared, the save below would
    // prove nothing about it.
    ASSERT_TRUE(camera().IsShowHourglass());
    step();
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 0);
    EXPECT_EQ(stored("SaveSate-Camera-CanMove"), 1);
}

// --- leaving the scene with a save pending -------------------------------------

// A manager with a record of its own: subscribed while its scene runs.
class RecordKeeper : public ObjectScript {
public:
    int saves = 0;
    SaveEvent::Subscription subscription = 0;
    void firstFrame() override {
        subscription = StateSaver::PerformStateSave(engine()).subscribe([this] {
            // The stored number counts the saves this callback took part in, so a test can tell
            // one save from two.
            engine().store().setInt("SaveSate-Keeper", ++saves);
        });
    }
    // The callback captures this, so it must be off the event before the object is gone.
    void destroyed() override { StateSaver::PerformStateSave(engine()).unsubscribe(subscription); }
};

class StateSaverLeavingTest : public StateSaverTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the scene is built, as build() reads it. The save at the end leaves Door
        // stored as 1, so a later 0 shows that the pending save went through.
        saverFirst = GetParam();
        addScene("Menu", [](Scene& s) { s.createObject("MenuRoot"); });
        loadTestGame();
        save();
    }
    // A change and its request that come after this frame's save check.
    void changeAfterTheSaveCheck() {
        openTheDoor();
        // Unlike save(), no step follows, so the request is still open when this returns.
        StateSaver::ForceSave(engine());
    }
};

TEST_P(StateSaverLeavingTest, APendingSaveIsCarriedOutWhenTheSceneIsLeft) {
    // The first root: its destroyed step comes before the saver's.
    SceneObject& records = scene().createObject("Records");
    // By the time the saver's own destroyed step runs, this keeper has unsubscribed. The 1
    // expected below for its record therefore shows that the save runs before the objects are
    // destroyed.
    records.setSiblingIndex(0);
    records.addScript<RecordKeeper>();
    // Lets firstFrame run, so that the keeper is subscribed before the scene is left.
    step();
    SceneObject& hall = at("Rooms/Hall");
    hall.setPosition({200, 0, 0});
    camera().MoveToRoomImmediately(&hall);  // requests a save itself
    changeAfterTheSaveCheck();
    switchTo("Menu");
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 0);
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:OpenDoor"), 1);
    EXPECT_EQ(store().getString("SaveSate-Camera-Room"), "Hall") << "the camera's record goes into that save";
    EXPECT_EQ(store().getInt("SaveSate-Keeper"), 1) << "and every other manager's";
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));

    switchTo("Game");
    EXPECT_FALSE(at("Rooms/Kitchen/Door").activeSelf());
    EXPECT_TRUE(at("Rooms/Kitchen/OpenDoor").activeSelf());
}

TEST_P(StateSaverLeavingTest, APendingSaveIsCarriedOutWhenTheApplicationEnds) {
    changeAfterTheSaveCheck();
    // Ends the run with the request open. The store outlives the run, so the 0 can be read
    // afterwards and restored in the new one.
    restart();
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 0);
    switchTo("Game");
    EXPECT_FALSE(at("Rooms/Kitchen/Door").activeSelf());
    EXPECT_TRUE(at("Rooms/Kitchen/OpenDoor").activeSelf());
}

TEST_P(StateSaverLeavingTest, ALockedCameraKeepsThePendingSaveForTheNextScene) {
    camera().DisableMovement(false);
    changeAfterTheSaveCheck();
    step();
    switchTo("Menu");
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1) << "no half-finished transition is stored";
    // Menu has no saver, yet the request can still be asked for: it belongs to the engine and not
    // to the scene that made it.
    EXPECT_TRUE(StateSaver::SaveNeeded(engine()));

    // The first free frame of the next game scene saves that scene.
    switchTo("Game");
    // The request was carried over but the opened door was not. The new scene starts from the
    // stored 1, so the save that is now carried out finds the door closed.
    EXPECT_FALSE(StateSaver::SaveNeeded(engine()));
    EXPECT_EQ(stored("SaveState:Rooms:Kitchen:Door"), 1);
}

// Runs each test with the saver's root before and after the camera rig, since the order in which
// the two go away must not decide whether the save succeeds.
INSTANTIATE_TEST_SUITE_P(SaverBeforeOrAfterTheCamera, StateSaverLeavingTest, ::testing::Bool());

}  // namespace
}  // namespace vostrel
