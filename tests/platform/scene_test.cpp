// The scene tree: lookups, sibling order, transforms, and the engine's
// settings, layers and data folder.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace vostrel {
namespace {

using testing::EngineTest;
using testing::LogRecorder;

// Builds one small tree of named objects and checks lookups, sibling order and transforms against
// it, then the engine's data folder, captures, settings and layers. build() passes a setup
// function to the fixture's start(), so the tests that call it begin with the same fresh tree.
// Each door has its own local x, from 1 to 4, so one number tells which of the equally named doors
// a lookup returned. Tests that need a different configuration construct a second Engine from
// makeConfig() and leave the fixture's own engine alone.
class SceneTest : public EngineTest {
protected:
    // Rooms
    //   Kitchen (id "kitchen")
    //     Door, Door (inactive, id "door2"), Door
    //   Hall
    //     Door
    // Ui
    Scene& build() {
        // Creation order is sibling order: the kitchen's doors get indices 0, 1 and 2, and Rooms
        // precedes Ui among the roots. Reordering these calls changes the results expected below.
        return start([](Scene& s) {
            auto& rooms = s.createObject("Rooms");
            auto& kitchen = s.createObject("Kitchen", &rooms);
            kitchen.setId("kitchen");
            s.createObject("Door", &kitchen).setLocalPosition({1, 0, 0});
            auto& second = s.createObject("Door", &kitchen);
            second.setLocalPosition({2, 0, 0});
            second.setId("door2");
            second.setActive(false);
            s.createObject("Door", &kitchen).setLocalPosition({3, 0, 0});
            auto& hall = s.createObject("Hall", &rooms);
            s.createObject("Door", &hall).setLocalPosition({4, 0, 0});
            s.createObject("Ui");
        });
    }
};

TEST_F(SceneTest, FindByPathPicksSiblingsOfTheSameNameByIndex) {
    Scene& s = build();
    struct Case {
        const char* path;
        float x;  // the found door's local x; -1 for none, 0 for a non-door
    };
    // Indices start at 0 and a name without one means the first match. The inactive door still
    // counts, so Door[1] is the one at x 2 and Door[3] is past the end. A path starts at a root,
    // which is why Kitchen/Door finds nothing, and an empty segment or malformed index yields null
    // instead of a near match.
    const Case cases[] = {
        {"Rooms/Kitchen/Door", 1},   {"Rooms/Kitchen/Door[0]", 1}, {"Rooms/Kitchen/Door[1]", 2},
        {"Rooms/Kitchen/Door[2]", 3}, {"Rooms/Kitchen/Door[3]", -1}, {"Rooms/Hall/Door", 4},
        {"Rooms", 0},                {"Ui", 0},                     {"Rooms/Cellar/Door", -1},
        {"Kitchen/Door", -1},        {"", -1},                      {"Rooms//Kitchen", -1},
        {"Rooms/", -1},              {"Rooms/Kitchen/Door[", -1},   {"Rooms/Kitchen/Door[x]", -1},
        {"Rooms/Kitchen/Door[-1]", -1}, {"Rooms/Kitchen/[1]", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject* found = s.findByPath(c.path);
        if (c.x < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Stops before a null is dereferenced. Rooms and Ui were never moved, so their x is 0.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->localPosition().x, c.x);
        }
    }
    // Paths read back what path() writes.
    SceneObject* door = s.findByPath("Rooms/Hall/Door");
    EXPECT_EQ(door->path(), "Rooms/Hall/Door");
}

TEST_F(SceneTest, FindActiveAndFindById) {
    Scene& s = build();
    EXPECT_EQ(s.findActive("Door")->localPosition().x, 1);
    // No door is touched here: switching off the parent is enough to make the search pass over its
    // doors and reach the hall's.
    s.findByPath("Rooms/Kitchen")->setActive(false);
    EXPECT_EQ(s.findActive("Door")->localPosition().x, 4);  // the kitchen's doors are inactive now
    EXPECT_EQ(s.findActive("Kitchen"), nullptr);
    EXPECT_EQ(s.findById("door2")->localPosition().x, 2);  // ids find inactive objects too
    EXPECT_EQ(s.findById("kitchen")->name(), "Kitchen");
    // Objects such as Hall were never given an id, so an empty id must not match the first of
    // those.
    EXPECT_EQ(s.findById(""), nullptr);
    EXPECT_EQ(s.findById("nothing"), nullptr);
}

TEST_F(SceneTest, SiblingIndexMovesAndClamps) {
    Scene& s = build();
    SceneObject* kitchen = s.findByPath("Rooms/Kitchen");
    SceneObject* last = kitchen->child(2);
    // The doors' x values go from 1, 2, 3 to 3, 1, 2.
    last->setSiblingIndex(0);
    EXPECT_EQ(last->siblingIndex(), 0);
    EXPECT_EQ(kitchen->child(1)->localPosition().x, 1);  // the others shift by one
    // With three children the highest index is 2, so 99 ends there and -5 ends at 0.
    last->setSiblingIndex(99);
    EXPECT_EQ(last->siblingIndex(), 2);
    last->setSiblingIndex(-5);
    EXPECT_EQ(last->siblingIndex(), 0);
    EXPECT_EQ(kitchen->child(3), nullptr);
    // Roots have no parent but are reordered in the same way.
    s.findByPath("Ui")->setSiblingIndex(0);
    EXPECT_EQ(s.roots()[0]->name(), "Ui");
}

TEST_F(SceneTest, WorldPositionFollowsParentScale) {
    Scene& s = build();
    SceneObject* rooms = s.findByPath("Rooms");
    SceneObject* kitchen = s.findByPath("Rooms/Kitchen");
    rooms->setPosition({10, 0, 0});
    rooms->setLocalScale({2, 3, 1});
    kitchen->setLocalPosition({1, 1, 0});
    // Parent position plus parent scale times local position: 10 + 2 * 1 = 12 and 0 + 3 * 1 = 3.
    EXPECT_EQ(kitchen->position(), (Vec3{12, 3, 0}));
    EXPECT_EQ(kitchen->worldScale(), (Vec3{2, 3, 1}));
    // Setting a world position runs the same sum backwards: (20 - 10) / 2 = 5, 30 / 3 = 10 and 5 /
    // 1 = 5.
    kitchen->setPosition({20, 30, 5});
    EXPECT_EQ(kitchen->localPosition(), (Vec3{5, 10, 5}));

    // Reparenting keeps the world position unless told otherwise.
    SceneObject* ui = s.findByPath("Ui");
    ui->setPosition({-1, -1, 0});
    kitchen->setParent(ui);
    EXPECT_EQ(kitchen->position(), (Vec3{20, 30, 5}));
    EXPECT_EQ(kitchen->parent(), ui);
    EXPECT_EQ(ui->childCount(), 1u);
    EXPECT_TRUE(kitchen->isDescendantOf(*ui));
    EXPECT_FALSE(kitchen->isDescendantOf(*kitchen));
    kitchen->setParent(rooms, false);
    // Under Ui at (-1, -1, 0) with scale 1, the kept world position became local (21, 31, 5).
    // Passing false carries those local numbers over unchanged, so this time the world position
    // moves.
    EXPECT_EQ(kitchen->localPosition(), (Vec3{21, 31, 5}));
    EXPECT_EQ(kitchen->siblingIndex(), 1);  // the last child
}

TEST_F(SceneTest, DataPathStaysInsideTheDataFolder) {
    LogRecorder reports;
    EngineConfig config = makeConfig();
    config.dataDir = "/tmp/vostrel-data";
    Engine e(config);
    struct Case {
        const char* name;
        const char* expected;  // "" for refused
    };
    // A name is judged after its dots are resolved: shots/../two.png ends inside the folder and is
    // accepted, while shots/../../outside.png ends above it. Absolute names, and names that leave
    // no file name, give an empty path as well.
    const Case cases[] = {
        {"screenshot.png", "/tmp/vostrel-data/screenshot.png"},
        {"shots/one.png", "/tmp/vostrel-data/shots/one.png"},
        {"shots/../two.png", "/tmp/vostrel-data/two.png"},
        {"./three.png", "/tmp/vostrel-data/three.png"},
        {"../outside.png", ""},
        {"shots/../../outside.png", ""},
        {"/etc/passwd", ""},
        {"", ""},
        {".", ""},
        {"shots/", ""},
        {"..", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.dataPath(c.name).string(), c.expected);
    }
    EXPECT_TRUE(reports.contains("'../outside.png' refused"));
}

TEST_F(SceneTest, CaptureIsTakenAtTheEndOfTheFrameInTheDataFolder) {
    std::vector<std::filesystem::path> taken;
    engine.setCaptureHandler([&](const std::filesystem::path& p) {
        taken.push_back(p);
        return true;
    });
    // The request only waits here; the handler runs during frame(). The second frame shows that a
    // served request is dropped.
    engine.requestCapture("shot.png");
    EXPECT_TRUE(taken.empty());
    frame();
    frame();  // once per request
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], engine.dataPath("shot.png"));

    LogRecorder reports;
    // A refused name never reaches the handler, so the count stays at 1.
    engine.requestCapture("../escape.png");
    frame();
    EXPECT_EQ(taken.size(), 1u);
    // A handler reports failure by returning false, which the engine logs with the file's name.
    engine.setCaptureHandler([](const std::filesystem::path&) { return false; });
    engine.requestCapture("fails.png");
    frame();
    EXPECT_TRUE(reports.contains("fails.png' failed"));
}

TEST_F(SceneTest, SettingsAndLayers) {
    EngineConfig config = makeConfig();
    config.settings["shareCountUrl"] = "https://example.invalid/count";
    config.layers = {"Default", "Items", "Ui"};
    Engine e(config);
    EXPECT_EQ(e.setting("shareCountUrl"), "https://example.invalid/count");
    EXPECT_EQ(e.setting("missing"), "");
    EXPECT_EQ(e.layerIndex("Items"), 1);
    EXPECT_EQ(e.layerIndex("Ui"), 2);
    // A layer's index is its position in the list, so 0 is a real layer and an unknown name needs
    // nullopt. An unknown setting reads as an empty string.
    EXPECT_EQ(e.layerIndex("Nope"), std::nullopt);
}

}  // namespace
}  // namespace vostrel
