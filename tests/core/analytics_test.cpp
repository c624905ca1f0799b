/*
 * Checks how a single Analytics call is split up for several services and how a scene object gets
 * its reporting name. The engine hands events to recording services, and the tests read them back
 * from the fixture's calls list by position: design first, tracker second, custom event third.
 * Because of that indexing the tests assert the size of the list first, and clear it before a
 * second event is examined.
 */
#include "core/analytics.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

class AnalyticsTest : public GameFixture {};

// The name is built from the object's path joined with dashes, leaving out a Rooms ancestor and
// whatever lies above it. Thus Rooms/Kitchen/Drawer gives Kitchen-Drawer, and World/Rooms/Cellar
// gives Cellar because Rooms counts at any depth. Without such an ancestor the path is used from
// the root, and Rooms itself keeps its own name.
TEST_F(AnalyticsTest, AnalyticsNamesStopBelowRooms) {
    loadGame([](Scene& s) {
        SceneObject& rooms = s.createObject("Rooms");
        SceneObject& kitchen = s.createObject("Kitchen", &rooms);
        SceneObject& drawer = s.createObject("Drawer", &kitchen);
        s.createObject("Knob", &drawer);
        SceneObject& ui = s.createObject("UI");
        SceneObject& bar = s.createObject("Bar", &ui);
        s.createObject("Slot", &bar);
        SceneObject& world = s.createObject("World");
        SceneObject& nested = s.createObject("Rooms", &world);
        s.createObject("Cellar", &nested);
    });
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& c : {Case{"Rooms", "Rooms"}, Case{"Rooms/Kitchen", "Kitchen"},
                          Case{"Rooms/Kitchen/Drawer", "Kitchen-Drawer"},
                          Case{"Rooms/Kitchen/Drawer/Knob", "Kitchen-Drawer-Knob"},
                          Case{"UI/Bar/Slot", "UI-Bar-Slot"}, Case{"World/Rooms/Cellar", "Cellar"}}) {
        // The result is dereferenced on the next line, so a wrong path must end the test here.
        ASSERT_NE(find(c.path), nullptr) << c.path;
        EXPECT_EQ(Analytics::GetAnalyticsName(*find(c.path)), c.name) << c.path;
    }
}

TEST_F(AnalyticsTest, AnEventReachesEachServiceOnce) {
    Analytics::SendEvent(engine(), "Game:OpenHints");
    ASSERT_EQ(analytics().calls.size(), 3u);
    EXPECT_EQ(analytics().names(AnalyticsCall::Design), (std::vector<std::string>{"Game:OpenHints"}));
    EXPECT_EQ(analytics().names(AnalyticsCall::Tracker), (std::vector<std::string>{"Game:OpenHints"}));
    EXPECT_EQ(analytics().names(AnalyticsCall::Custom), (std::vector<std::string>{"Game:OpenHints"}));
    EXPECT_TRUE(analytics().calls[1].fields.empty());
    EXPECT_TRUE(analytics().calls[2].data.empty());
}

TEST_F(AnalyticsTest, FurtherValuesBecomeTrackerFields) {
    using Fields = decltype(TrackerEvent::fields);
    Analytics::SendEvent(engine(), "Game:Test", "room", std::string("Hall"), "tries", 3, "done", true);
    ASSERT_EQ(analytics().calls.size(), 3u);
    // Further arguments are read as name and value pairs. The int 3 and the bool true reach the
    // tracker as the texts "3" and "True".
    EXPECT_EQ(analytics().calls[1].fields,
              (Fields{{"room", std::string("Hall")}, {"tries", std::string("3")}, {"done", std::string("True")}}));
    EXPECT_TRUE(analytics().calls[2].data.empty()) << "the engine's analytics get the name only";

    analytics().clear();
    Analytics::SendEventValue(engine(), "Game:Score", 2.5f, "level", 1);
    ASSERT_EQ(analytics().calls.size(), 3u);
    EXPECT_EQ(analytics().calls[0].name, "Game:Score");
    // The event's own value stays a number under the key Value, while the extra pair still becomes
    // text. 2.5 has an exact binary form, so comparing float and double input is exact.
    EXPECT_EQ(analytics().calls[1].fields, (Fields{{"Value", 2.5}, {"level", std::string("1")}}));
    EXPECT_EQ(analytics().calls[2].data, (CustomEventData{{"Value", 2.5}}));
}

TEST_F(AnalyticsTest, WarningsAndDebugMessagesAreErrorEvents) {
    Analytics::Warning(engine(), "Share", "no \"sheet\"");
    Analytics::Debug(engine(), "hello");
    // The warning accounts for two calls, an error event and a tracker information entry, and the
    // debug message for one.
    ASSERT_EQ(analytics().calls.size(), 3u);
    EXPECT_EQ(analytics().calls[0].service, AnalyticsCall::Error);
    EXPECT_EQ(analytics().calls[0].severity, ErrorSeverity::Warning);
    EXPECT_EQ(analytics().calls[0].name, "Share - no \"sheet\"");
    EXPECT_EQ(analytics().calls[1].service, AnalyticsCall::TrackerInformation);
    EXPECT_EQ(analytics().calls[1].name, "Share");
    // The quotes in the message make this a check of JSON escaping too.
    EXPECT_EQ(analytics().calls[1].information, toJsonText({{"message", "no \"sheet\""}}));
    EXPECT_EQ(analytics().calls[2].service, AnalyticsCall::Error);
    EXPECT_EQ(analytics().calls[2].severity, ErrorSeverity::Debug);
    EXPECT_EQ(analytics().calls[2].name, "hello");
}

TEST_F(AnalyticsTest, MissingServicesAreSkipped) {
    engine().services().erase<DesignEventService>();
    engine().services().erase<CustomEventService>();
    Analytics::SendEvent(engine(), "Menu:Start");
    EXPECT_EQ(analytics().names(AnalyticsCall::Tracker), (std::vector<std::string>{"Menu:Start"}));
    engine().services().erase<EventTracker>();
    Analytics::SendEventValue(engine(), "Menu:Start", 1);
    Analytics::Warning(engine(), "Menu", "x");
    Analytics::Debug(engine(), "x");
    // The one call left is the tracker's Menu:Start from above; the three calls made after the
    // last service went add nothing.
    EXPECT_EQ(analytics().calls.size(), 1u);
}

}  // namespace
}  // namespace vostrel
