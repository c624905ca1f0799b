// The marks of what can be tapped: held up by Space or H, by two fingers or
// by a tap that asks for them, always the engine's own tap targets of the
// frame, shown only where the game's rules allow and told once per use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/hotspot_marks.h"

namespace vostrel {
namespace {

using testing::CallLog;
using testing::EngineTest;
using testing::LogScript;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Rules a test sets by hand: the ways out are the objects named "Door*".
struct TestRules : HotspotRules {
    bool allowed = true;
    int uses = 0;
    bool marksAllowed(Engine&) const override { return allowed; }
    bool leadsAway(const SceneObject& object) const override { return object.name().starts_with("Door"); }
    void used(Engine&) override { ++uses; }
};

// A tap that asks for the marks, as the eye button of the HUD does.
class AsksForMarks : public ObjectScript {
public:
    void clicked() override { engine().hotspots().holdFromTap(engine()); }
};

// The fixture's screen is 1000 x 500 pixels over 20 x 10 world units.
class Hotspots : public EngineTest {
protected:
    Hotspots() { engine.runState().set<HotspotRules>(rules); }
    SceneObject& button(Scene& s, const char* name, Vec3 at, Vec2 size = {1, 1}) {
        SceneObject& o = s.createObject(name);
        o.setLocalPosition(at);
        o.addClickArea().size = size;
        o.addScript<LogScript>(log, name);
        return o;
    }
    void room() {
        start([&](Scene& s) {
            s.createObject("Camera").addCamera();
            button(s, "Chest", {-6, 0, 0});
            button(s, "DoorNorth", {0, 4, 0});
            button(s, "Lamp", {2, 0, 0}, {4, 2});
            // Later in the tree, so on top: it covers the middle of the lamp.
            button(s, "Vase", {2, 0, 0});
            button(s, "Hidden", {30, 0, 0});
        });
    }
    void hold(const char* key, int n = 1) {
        InputState in;
        in.keysHeld = {key};
        for (int i = 0; i < n; ++i) frame(1.0 / 60, in);
    }
    void touches(int fingers, int n) {
        InputState in;
        in.touches = fingers;
        in.pointerHeld = fingers > 0;
        for (int i = 0; i < n; ++i) frame(1.0 / 60, in);
    }
    std::vector<std::string> marked() const {
        std::vector<std::string> out;
        for (const HotspotMark& m : engine.hotspots().marks())
            out.push_back(m.target.object->name() + (m.wayOut ? " (way out)" : ""));
        return out;
    }
    std::shared_ptr<TestRules> rules = std::make_shared<TestRules>();
};

TEST_F(Hotspots, HeldKeysMarkExactlyWhatATapReaches) {
    room();
    EXPECT_FALSE(engine.hotspots().shown());
    for (const char* key : {"Space", "H"}) {
        SCOPED_TRACE(key);
        hold(key);
        ASSERT_TRUE(engine.hotspots().shown());
        EXPECT_THAT(marked(), ElementsAre("Chest", "DoorNorth (way out)", "Lamp", "Vase"));
        const std::vector<TapTarget> targets = engine.tapTargets();
        ASSERT_EQ(targets.size(), engine.hotspots().marks().size());
        for (size_t i = 0; i < targets.size(); ++i) {
            const HotspotMark& m = engine.hotspots().marks()[i];
            EXPECT_EQ(m.target.object, targets[i].object);
            EXPECT_EQ(m.target.point, targets[i].point);
            EXPECT_EQ(engine.clickableAt(m.target.point), m.target.object) << m.target.object->name();
        }
        frame();
        EXPECT_FALSE(engine.hotspots().shown());
        EXPECT_THAT(engine.hotspots().marks(), IsEmpty());
    }
    // Looking changes nothing: no tap reached anything.
    for (const auto& entry : log) EXPECT_FALSE(entry.ends_with(":clicked")) << entry;
}

TEST_F(Hotspots, MarksFollowWhatTheFrameLeavesTappable) {
    SceneObject* chest = nullptr;
    room();
    engine.scene()->forEach([&](SceneObject& o) {
        if (o.name() == "Chest") chest = &o;
    });
    // A step of the frame takes the chest away: the same frame's marks miss it.
    SceneObject& remover = engine.scene()->createObject("Remover");
    auto& script = remover.addScript<LogScript>(log, "Remover");
    script.onEveryFrame = [&] { chest->setActive(false); };
    hold("Space");
    EXPECT_THAT(marked(), ElementsAre("DoorNorth (way out)", "Lamp", "Vase"));
}

TEST_F(Hotspots, NothingShowsWhereTheRulesSayNoAndEachUseIsToldOnce) {
    room();
    hold("Space", 30);
    EXPECT_EQ(rules->uses, 1);
    frame();
    hold("H", 2);
    EXPECT_EQ(rules->uses, 2);
    frame();

    rules->allowed = false;  // the view is locked, say
    hold("Space", 10);
    EXPECT_FALSE(engine.hotspots().shown());
    EXPECT_THAT(engine.hotspots().marks(), IsEmpty());
    EXPECT_TRUE(engine.hotspots().held());
    EXPECT_EQ(rules->uses, 2);
    rules->allowed = true;  // free again while the key is still held: one use
    hold("Space", 10);
    EXPECT_TRUE(engine.hotspots().shown());
    rules->allowed = false;
    hold("Space", 2);
    rules->allowed = true;
    hold("Space", 2);
    EXPECT_EQ(rules->uses, 3);
    frame();

    engine.runState().erase<HotspotRules>();  // a scene without the game's rules
    hold("Space");
    EXPECT_FALSE(engine.hotspots().shown());
}

TEST_F(Hotspots, TouchesShowTheMarksAsLongAsHeldAndAtLeastTheirTime) {
    room();
    const int least = int(HotspotMarks::kTouchHold * 60);
    struct Case {
        const char* what;
        int heldFrames;  // two fingers down for so many frames, then none
        int shownFrames;
    };
    const Case cases[] = {
        {"a short two-finger tap stays its time", 2, least},
        {"a long hold stays as long as it is held", least + 60, least + 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double began = engine.time();
        int shown = 0;
        for (int i = 0; i < c.heldFrames + least + 30; ++i) {
            touches(i < c.heldFrames ? 2 : 0, 1);
            if (engine.hotspots().shown()) ++shown;
        }
        EXPECT_NEAR(shown, c.shownFrames, 1) << "began at " << began;
        EXPECT_FALSE(engine.hotspots().shown());
    }
    // One finger is only a tap, never a mark.
    touches(1, 5);
    EXPECT_FALSE(engine.hotspots().shown());
}

TEST_F(Hotspots, ATapThatAsksShowsTheMarksWhileThePressLasts) {
    SceneObject* eye = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera();
        button(s, "Chest", {-6, 0, 0});
        eye = &s.createObject("Eye");
        eye->setLocalPosition({8, 4, 0});
        eye->addClickArea().size = {1, 1};
        eye->addScript<AsksForMarks>();
    });
    const Vec2 at = engine.worldToScreen({8, 4, 0});
    const int least = int(HotspotMarks::kTouchHold * 60);
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = at;
    frame(1.0 / 60, press);
    ASSERT_TRUE(engine.hotspots().shown());
    EXPECT_THAT(marked(), ElementsAre("Chest", "Eye"));
    InputState held;
    held.pointerHeld = true;
    held.pointerPosition = at;
    for (int i = 0; i < least * 2; ++i) frame(1.0 / 60, held);
    EXPECT_TRUE(engine.hotspots().shown());
    InputState release;
    release.pointerReleased = true;
    release.pointerPosition = at;
    frame(1.0 / 60, release);
    EXPECT_FALSE(engine.hotspots().shown());
    // A quick tap still shows them for their time.
    frame(1.0 / 60, press);
    frame(1.0 / 60, release);
    frames(least - 5);
    EXPECT_TRUE(engine.hotspots().shown());
    frames(10);
    EXPECT_FALSE(engine.hotspots().shown());
    EXPECT_EQ(rules->uses, 2);
}

}  // namespace
}  // namespace vostrel
