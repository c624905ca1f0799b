// The content folder: its description, settings, scenes and templates, as
// the engine gets them and as `check` reports them.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Builds small content folders on disk and follows them through reading, checking and running. The
// Counter script gives scene JSON something to configure, a number and a reference to an object,
// so a test can see whether settings and ids arrived. The fixture supplies an empty scratch folder
// and a registry that knows Counter. Tests write files first, then either read the folder and
// register it with an engine, or ask check for a list of faults; the last test reads the content
// of the source tree instead.
class Counter : public ObjectScript {
public:
    // The default of 0 differs from the 4 in Hall.json, so reading 4 later proves the setting was
    // applied.
    int start = 0;
    // Written in JSON as an object's id, such as "clock", and resolved to the object while the
    // scene or template is built.
    Ref<SceneObject> shows;
    // The strings here are the keys a scene file uses under "settings", so renaming one means
    // changing the JSON texts below as well.
    static void declareSettings(SettingsDecl<Counter>& d) {
        d.add("start", &Counter::start);
        d.add("shows", &Counter::shows);
    }
};

class ContentTest : public ::testing::Test {
protected:
    // Clearing the folder before use drops what an interrupted earlier run left behind, since the
    // name is the same in each run of a test. Naming it after the test keeps the tests of this
    // fixture out of each other's files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("vostrel-content-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        registry_.add<Counter>("Counter");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Takes a path inside the folder, such as "scenes/Hall.json", and creates its parent folders
    // first, because an ofstream does not make them. The stream is a temporary, so the file is
    // flushed and closed when the statement ends and can be read straight after.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name) << text;
    }
    // Content without a fault, the base that tests start from. Both Counters point at the object
    // they sit on, through the ids "clock" and "me", which makes wrong wiring easy to detect.
    void writeGood() {
        write("game.json", R"({"firstScene":"Hall","layers":["Back","Front"],"referenceScreen":[800,600],"pixelsPerUnit":20})");
        write("settings.json", R"({"StorePageAddress":"https://vostrel.example/store"})");
        write("scenes/Hall.json", R"({"objects":[{"name":"Camera","parts":{"camera":{}}},
            {"name":"Clock","id":"clock","parts":{"text":{"layer":"Front"}},
             "scripts":[{"kind":"Counter","settings":{"start":4,"shows":"clock"}}]}]})");
        write("resources/Spark.json", R"({"objects":[{"name":"Spark","id":"me",
            "scripts":[{"kind":"Counter","settings":{"shows":"me"}}],"children":[{"name":"Glow"}]}]})");
    }

    std::filesystem::path dir_;
    ScriptRegistry registry_;
};

TEST_F(ContentTest, AGoodFolderConfiguresTheEngineAndBuildsScenesAndTemplates) {
    writeGood();
    std::vector<std::string> faults;
    auto content = Content::read(dir_, faults);
    // Stops here on any fault, before content is dereferenced below, and prints the faults.
    ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_TRUE(check(dir_, registry_).empty());

    EngineConfig config;
    // Copies the folder's description and settings into the config, so this has to come before the
    // engine is constructed from it.
    content->configure(config);
    EXPECT_EQ(config.layers, (std::vector<std::string>{"Back", "Front"}));
    EXPECT_EQ(config.referenceScreen, (Vec2{800, 600}));
    EXPECT_FLOAT_EQ(config.pixelsPerUnit, 20);
    Engine engine(config);
    EXPECT_EQ(engine.setting("StorePageAddress"), "https://vostrel.example/store");

    PlainMediaLoader media;
    content->registerWith(engine, registry_, media);
    engine.loadScene(content->game().firstScene);
    // One step passes between asking for the scene and looking at it; the active scene is read
    // only after that.
    engine.step(1.0 / 60, InputState{});
    ASSERT_EQ(engine.activeSceneName(), "Hall");
    SceneObject* clock = engine.scene()->findById("clock");
    ASSERT_NE(clock, nullptr);
    // The layer is an index into the configured list: "Front" is second in Back, Front, hence 1.
    EXPECT_EQ(clock->textLabel()->draw.layer, 1);
    EXPECT_EQ(clock->getScript<Counter>()->start, 4);

    // Each copy of a template is wired to itself, not to an earlier copy.
    SceneObject* a = engine.instantiate("Spark", Vec3{1, 2, 0});
    SceneObject* b = engine.instantiate("Spark", Vec3{5, 5, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(a->getScript<Counter>()->shows, a);
    EXPECT_EQ(b->getScript<Counter>()->shows, b);
    // No step runs after instantiate, so the script must already be created when the call returns.
    EXPECT_TRUE(b->getScript<Counter>()->isCreated());
    EXPECT_NE(b->findChild("Glow"), nullptr);
}

// Spreads nine faults over six files, four of them in game.json, to show that one fault does not
// hide the others. The matcher ignores order but fails on a missing or an extra fault; HasSubstr
// stands where only part of the message is pinned down.
TEST_F(ContentTest, CheckReportsEveryFaultOfTheFolder) {
    write("game.json", R"({"firstScene":"Attic","layers":["Back","Back"],"pixelsPerUnit":0,"title":"x"})");
    write("settings.json", R"({"PushAppId":42})");
    write("scenes/Hall.json", R"({"objects":[{"name":"Clock","scripts":[{"kind":"Counter","settings":{"shows":"nobody"}}]}]})");
    write("scenes/Broken.json", "{\"objects\": [\n}");
    write("resources/Two.json", R"({"objects":[{"name":"A"},{"name":"B"}]})");
    write("resources/Bad.json", R"({"objects":[{"name":"A","parts":{"sprite":{"picture":"pictures/none.png"}}}]})");
    const auto faults = check(dir_, registry_);
    EXPECT_THAT(faults, UnorderedElementsAre(
        "game.json: /layers/1: setting layers: the layer \"Back\" is listed twice",
        "game.json: /pixelsPerUnit: setting pixelsPerUnit: must be more than 0",
        HasSubstr("game.json: /title: unknown setting \"title\""),
        "settings.json: /PushAppId: setting PushAppId: expected a string, got the number 42",
        HasSubstr("scenes/Broken.json: line 2, column 1: not valid JSON"),
        "resources/Two.json: /objects: a template has exactly one top object, this file has 2",
        "game.json: /firstScene: setting firstScene: no scene \"Attic\" in scenes/",
        "scenes/Hall.json: /objects/0/scripts/0/settings/shows: object Clock: setting shows: no object with id \"nobody\"",
        HasSubstr("resources/Bad.json: /objects/0/parts/sprite/picture: object A: setting sprite.picture: no such file")));
}

TEST_F(ContentTest, ASceneWithFaultsDoesNotStartAndTheGameGoesOn) {
    writeGood();
    write("scenes/Cellar.json", R"({"objects":[{"name":"Door","scripts":[{"kind":"Unknown"}]}]})");
    std::vector<std::string> faults;
    auto content = Content::read(dir_, faults);
    Engine engine(EngineConfig{});
    PlainMediaLoader media;
    content->registerWith(engine, registry_, media);
    std::vector<std::string> logged;
    // The lambda holds logged by reference, so the earlier sink is put back below before logged
    // goes out of scope.
    auto previous = setLogSink([&](LogLevel, std::string_view m) { logged.emplace_back(m); });
    engine.loadScene("Hall");
    engine.step(1.0 / 60, InputState{});
    engine.loadScene("Cellar");
    engine.step(1.0 / 60, InputState{});
    setLogSink(previous);
    EXPECT_NE(engine.activeSceneName(), "Cellar");
    bool named = false;
    // As a fault line an editor opens, the file named from the working folder.
    const std::string file = (fromWorkingFolder(dir_) / "scenes/Cellar.json").string();
    // Column 47 is where the value "Unknown" opens: 12 characters up to the objects bracket, 15
    // for the name, 11 for the scripts key and 8 for the kind key make 46 before it.
    for (const auto& m : logged)
        named = named || m == file + ":1:47: error: /objects/0/scripts/0/kind: object Door: unknown script kind \"Unknown\"";
    EXPECT_TRUE(named) << ::testing::PrintToString(logged);
}

TEST_F(ContentTest, TheGamesOwnContentDescribesItsBuildSettings) {
    std::vector<std::string> faults;
    auto content = Content::read(std::filesystem::path(VOSTREL_SOURCE_DIR) / "content", faults);
    for (const char* key : {"PrivacyPolicyAddress", "TermsOfServiceAddress", "PushAppId", "GamePageAddress",
                            "ShareLandingPageAddress", "ShareCountServiceAddress", "StorePageAddress",
                            "FacebookPageAddress", "TwitterPageAddress", "StayInTouchPageAddress"}) {
        SCOPED_TRACE(key);
        auto it = content->settings().find(key);
        // A missing key ends the test here, with the trace naming it, so the lookup with at()
        // after the loop finds its key.
        ASSERT_NE(it, content->settings().end());
        if (std::string(key) != "PushAppId") {
            EXPECT_THAT(it->second, ::testing::StartsWith("https://"));
        }
    }
    EXPECT_EQ(content->settings().at("PushAppId").size(), 36u);
}

}  // namespace
}  // namespace vostrel
