/*
 * Checks when a Singleton manager becomes the registered instance of its engine and when it stops
 * being so. Keeper and Other are two manager kinds, and Reader notes which Keeper it finds in its
 * created step. build() puts Reader ahead of the managers in the scene. Each test loads a scene
 * through the fixture, changes it, and asks Instance(engine()) what is registered now.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

class Keeper : public Singleton<Keeper> {
public:
    int afterAwakeCalls = 0;
    bool registeredInAfterAwake = false;
    // Every AfterAwake of any Keeper in the test.
    inline static int allAfterAwakeCalls = 0;

protected:
    void AfterAwake() override {
        ++afterAwakeCalls;
        ++allAfterAwakeCalls;
        // Asks from inside the hook, so the flag turns true only when the registration is already
        // done by then.
        registeredInAfterAwake = Instance(engine()) == this;
    }
};

class Other : public Singleton<Other> {};

// Reads the instance when it is created, after the managers.
class Reader : public ObjectScript {
public:
    Keeper* seen = nullptr;
    void created() override { seen = Keeper::Instance(engine()); }
};

class SingletonTest : public GameFixture {
protected:
    // The counter is static and outlives a test's objects. Without this reset, counts from earlier
    // tests in the same process would add up.
    SingletonTest() { Keeper::allAfterAwakeCalls = 0; }
    void build(Scene& s) {
        // Created before the managers, so the Keeper it sees cannot be explained by creation
        // order.
        s.createObject("Reader").addScript<Reader>();
        SceneObject& first = s.createObject("First");
        first.addScript<Keeper>();
        s.createObject("Second").addScript<Keeper>();
        s.createObject("Another").addScript<Other>();
    }
};

TEST_F(SingletonTest, TheFirstManagerOfAKindIsTheInstance) {
    loadGame([this](Scene& s) { build(s); });
    Keeper* keeper = Keeper::Instance(engine());
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(&keeper->object(), find("First"));
    EXPECT_EQ(keeper->afterAwakeCalls, 1);
    EXPECT_TRUE(keeper->registeredInAfterAwake) << "AfterAwake comes after the registration";
    EXPECT_EQ(Keeper::allAfterAwakeCalls, 1) << "the ignored second one never runs AfterAwake";
    EXPECT_EQ(find("Reader")->getScript<Reader>()->seen, keeper) << "managers register before other scripts";

    // The second one lost its script and takes no part; its object stays.
    ASSERT_NE(find("Second"), nullptr);
    EXPECT_EQ(find("Second")->getScript<Keeper>(), nullptr);
    EXPECT_TRUE(find("Second")->activeSelf());
    EXPECT_EQ(warnings.size(), 1u);

    // Kinds do not mix.
    ASSERT_NE(Other::Instance(engine()), nullptr);
    EXPECT_EQ(&Other::Instance(engine())->object(), find("Another"));
}

TEST_F(SingletonTest, AManagerOnAnInactiveObjectRegistersWhenItWakes) {
    loadGame([](Scene& s) {
        SceneObject& sleeper = s.createObject("Sleeper");
        // Switched off before the script is added, so the object is never active with a Keeper on
        // it until the test wakes it.
        sleeper.setActive(false);
        sleeper.addScript<Keeper>();
    });
    EXPECT_EQ(Keeper::Instance(engine()), nullptr);
    find("Sleeper")->setActive(true);
    ASSERT_NE(Keeper::Instance(engine()), nullptr);
    // Deactivating it again keeps the registration.
    find("Sleeper")->setActive(false);
    EXPECT_NE(Keeper::Instance(engine()), nullptr);
}

TEST_F(SingletonTest, TheNextSceneOrRunRegistersItsOwnManagers) {
    addScene("Menu", [](Scene& s) { s.createObject("MenuRoot"); });
    loadGame([this](Scene& s) { build(s); });
    // Second cannot step in, because its Keeper was already dropped at load.
    find("First")->destroy();
    EXPECT_EQ(Keeper::Instance(engine()), nullptr) << "a destroyed manager counts as none at once";

    switchTo("Menu");
    EXPECT_EQ(Keeper::Instance(engine()), nullptr);
    switchTo("Game");
    Keeper* fresh = Keeper::Instance(engine());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->object(), find("First"));
    EXPECT_EQ(find("Second")->getScript<Keeper>(), nullptr);

    restart();
    EXPECT_EQ(Keeper::Instance(engine()), nullptr) << "a new run starts without managers";
}

}  // namespace
}  // namespace vostrel
