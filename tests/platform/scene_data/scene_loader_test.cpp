// Scene data: broken files each give one clear fault; a good file builds
// with its parts and settings in place before any script starts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"
#include "scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::HasSubstr;

// Scene text is parsed by `parseSceneText` and built by `buildObjects`, with a LoadContext
// gathering the faults on the way. The script kinds declared here cover the loader's sorts of
// setting: Gadget has plain values, media, references, lists and records such as Stage, Lock has a
// required reference, and PickyLock adds a check of its own. Most texts are built into a scratch
// scene that is not started, and their fault lines are compared with the expected ones. The last
// tests run scenes in the engine, to see that scripts are created after their settings are wired.
struct Stage {
    std::string Name;
    std::vector<std::string> Hints;
    Ref<SceneObject> Object;
    bool IsActive = false;
    static void declareFields(RecordDecl<Stage>& d) {
        d.add("Name", &Stage::Name);
        d.add("Hints", &Stage::Hints);
        // Required holds inside a record as well. The fault then names the entry and the field, as
        // in "stages[0].Object".
        d.add("Object", &Stage::Object, Need::Required);
        d.add("IsActive", &Stage::IsActive);
    }
};

// Every kind of setting, with what it saw when it was created.
class Gadget : public ObjectScript {
public:
    bool flag = false;
    // The default is not zero, so a test can tell a setting left alone from one that was cleared.
    int count = 3;
    float speed = 1;
    std::string label = "none";
    Vec2 offset;
    Vec3 spot;
    Color tint;
    Ease ease = kDefaultEase;
    Picture look;
    SoundClip sound;
    Ref<SceneObject> target;
    // The file gives the id of an object here too, and the loader takes that object's sprite. An
    // object without one is a fault, not an empty reference.
    Ref<Sprite> targetSprite;
    // Resolved to the Gadget script on the object with the given id. An object without such a
    // script is a fault.
    Ref<Gadget> partner;
    // Entries may be null and keep their slot, so the list stays as long as the one in the file.
    std::vector<Ref<SceneObject>> toEnable;
    std::vector<Stage> stages;
    // std::vector<bool> packs its values and cannot hand out a `bool&` to an entry, unlike the
    // other lists, so it is worth a setting of its own.
    std::vector<bool> switches;

    bool targetSetWhenCreated = false;
    // Records whether the reference was already wired at this moment. Looking at `target` later
    // could not show the order.
    void created() override { targetSetWhenCreated = static_cast<bool>(target); }

    // The order of these calls is visible: the fault for an unknown setting lists the names in it.
    // The "unknown setting" case spells out that list, so adding, renaming or moving a setting
    // here means changing that text too.
    static void declareSettings(SettingsDecl<Gadget>& d) {
        d.add("flag", &Gadget::flag);
        d.add("count", &Gadget::count);
        d.add("speed", &Gadget::speed);
        d.add("label", &Gadget::label);
        d.add("offset", &Gadget::offset);
        d.add("spot", &Gadget::spot);
        d.add("tint", &Gadget::tint);
        d.add("ease", &Gadget::ease);
        d.add("look", &Gadget::look);
        d.add("sound", &Gadget::sound);
        d.add("target", &Gadget::target);
        d.add("targetSprite", &Gadget::targetSprite);
        d.add("partner", &Gadget::partner);
        d.add("toEnable", &Gadget::toEnable);
        d.add("stages", &Gadget::stages);
        d.add("switches", &Gadget::switches);
    }
};

class Lock : public ObjectScript {
public:
    // Leaving the key out and giving it as null are both faults, but with different wording and
    // place: the first points at the script, the second at the setting.
    Ref<SceneObject> key;
    static void declareSettings(SettingsDecl<Lock>& d) { d.add("key", &Lock::key, Need::Required); }
};

// A kind with a limit that only shows once the file is wired: its key must
// carry a sprite, and it wants a top object named "Rooms".
class PickyLock : public ObjectScript {
public:
    Ref<SceneObject> key;
    static void declareSettings(SettingsDecl<PickyLock>& d) { d.add("key", &PickyLock::key); }
    // The first argument of `fault` picks the place. With "key" the line points at /settings/key
    // and says "setting key:", while an empty name leaves it at the script itself.
    static void checkContent(const PickyLock& lock, ContentCheck& check) {
        // The key is optional for this kind, so an unset one must be passed over before its sprite
        // is asked for.
        if (lock.key && !lock.key->sprite()) check.fault("key", "the key has no sprite to show");
        bool rooms = false;
        // Top objects alone are looked through. An object named "Rooms" further down the tree does
        // not count.
        for (const SceneObject* top : check.tops()) rooms = rooms || top->name() == "Rooms";
        if (!rooms) check.fault("", "no top object named Rooms in " + check.file());
    }
};

class SceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // The drawing is 20 wide so that the good scene can check that its size was read. The
        // sound holds just four bytes, which is enough because the tests ask for no more than a
        // clip that is not null.
        makeContentFolder("vostrel-scene-data-", {{"pictures/door.svg", "<svg width=\"20\" height=\"40\"></svg>"},
                                                 {"sounds/click.wav", "RIFF"}});
        // `env_` holds a pointer to the registry, so kinds added after the folder was made are
        // still seen by the loader.
        registry_.add<Gadget>("Gadget");
        registry_.add<Lock>("Lock");
        registry_.add<PickyLock>("PickyLock");
        // A layer becomes its index in this list, so "UI" is 2. The fault for an unknown layer
        // prints the names in the same order.
        env_.layers = {"Background", "Default", "UI"};
    }

    // Parses and builds `text` into a scratch scene; returns every fault.
    std::vector<std::string> faultsOf(const std::string& text) {
        // A new scene for each text keeps the objects and ids of one case from meeting those of
        // the next. It goes away with the call, and the faults are returned as strings.
        Scene scene(engine_, "Test");
        return buildText(text, scene, "scenes/Test.json");
    }
};

// The strings are borrowed, not copied. One case points into `deep`, so that string must stay
// alive and unchanged while the cases are in use.
struct BrokenCase {
    const char* what;
    const char* json;
    const char* fault;  // the whole line, or a part of it when it holds a path of the machine
};

TEST_F(SceneDataTest, EachBrokenFileGivesOneClearFault) {
    // Rooms within rooms, far deeper than any scene goes.
    std::string deep = R"({"objects":[)";
    // Each room opens an object and a list, so 300 rooms nest about 600 levels deep, well past the
    // limit of 256.
    for (int i = 0; i < 300; ++i) deep += R"({"name":"Room","children":[)";
    // Each pair closes one room, and the last one below closes the file. The text is thus valid
    // JSON, and its depth is the one thing wrong with it.
    for (int i = 0; i < 300; ++i) deep += "]}";
    deep += "]}";
    // Three sizes of number take different paths. 1e400 does not fit a double, so the parser
    // refuses it with a line and column; 1e300 and -1e39 parse, and are refused when stored as a
    // position or as the float `speed`; 1e39 as a colour part is caught by the range 0 to 1
    // instead. In the shortened text the cut falls before a whole "é", so no half letter reaches
    // the fault line. The missing colon is noticed at "Window", whose closing quote stands in
    // column 18.
    const BrokenCase cases[] = {
        {"unknown kind",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Toggle"}]}]})",
         "scenes/Test.json: /objects/0/scripts/0/kind: object Door: unknown script kind \"Toggle\""},
        {"unknown setting",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"speeed":2}}]}]})",
         "scenes/Test.json: /objects/0/scripts/0/settings/speeed: object Door: unknown setting \"speeed\" "
         "(Gadget has: flag, count, speed, label, offset, spot, tint, ease, look, sound, target, targetSprite, "
         "partner, toEnable, stages, switches)"},
        {"wrong type",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"count":"three"}}]}]})",
         "scenes/Test.json: /objects/0/scripts/0/settings/count: object Door: setting count: "
         "expected a whole number, got the string \"three\""},
        {"fraction for a whole number",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"count":2.5}}]}]})",
         "setting count: expected a whole number, got the number 2.5"},
        {"dangling reference, deep in the tree",
         R"({"objects":[{"name":"Rooms","children":[{"name":"Kitchen","children":[{"name":"Shelf"},{"name":"Box"},
            {"name":"Door","scripts":[{"kind":"Gadget"},{"kind":"Lock","settings":{"key":"key"}}]}]}]}]})",
         "scenes/Test.json: /objects/0/children/0/children/2/scripts/1/settings/key: object Rooms/Kitchen/Door: "
         "setting key: no object with id \"key\""},
        {"reference to an object without the part",
         R"({"objects":[{"name":"Lamp","id":"lamp"},
            {"name":"Door","scripts":[{"kind":"Gadget","settings":{"targetSprite":"lamp"}}]}]})",
         "scenes/Test.json: /objects/1/scripts/0/settings/targetSprite: object Door: setting targetSprite: "
         "object with id \"lamp\" has no sprite part"},
        {"reference to an object without the script",
         R"({"objects":[{"name":"Lamp","id":"lamp"},
            {"name":"Door","scripts":[{"kind":"Gadget","settings":{"partner":"lamp"}}]}]})",
         "setting partner: object with id \"lamp\" carries no Gadget script"},
        {"missing required",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Lock"}]}]})",
         "scenes/Test.json: /objects/0/scripts/0: object Door: setting key: must be set (object)"},
        {"required given as null",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Lock","settings":{"key":null}}]}]})",
         "setting key: must be set (null given)"},
        {"missing required field of a record in a list",
         R"({"objects":[{"name":"Hints","scripts":[{"kind":"Gadget","settings":{"stages":[{"Name":"a","Object":null}]}}]}]})",
         "/objects/0/scripts/0/settings/stages/0/Object: object Hints: setting stages[0].Object: must be set (null given)"},
        {"missing file",
         R"({"objects":[{"name":"Door","parts":{"sprite":{"picture":"pictures/dor.svg"}}}]})",
         "scenes/Test.json: /objects/0/parts/sprite/picture: object Door: setting sprite.picture: no such file: "},
        {"file outside the content folder",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"sound":"../secret.wav"}}]}]})",
         "setting sound: file \"../secret.wav\" leaves the content folder"},
        {"absolute file",
         R"({"objects":[{"name":"Door","parts":{"audio":{"clip":"/etc/passwd"}}}]})",
         "setting audio.clip: file \"/etc/passwd\" must be a path inside the content folder, not an absolute one"},
        {"bad colour",
         R"({"objects":[{"name":"Door","parts":{"sprite":{"color":"#12345G"}}}]})",
         "scenes/Test.json: /objects/0/parts/sprite/color: object Door: setting sprite.color: "
         "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got the string \"#12345G\""},
        {"colour part out of range",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"tint":[1,2,0]}}]}]})",
         "setting tint: colour parts run from 0 to 1, got [1,2,0]"},
        {"bad ease name",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"ease":"OutQaud"}}]}]})",
         "scenes/Test.json: /objects/0/scripts/0/settings/ease: object Door: setting ease: unknown ease \"OutQaud\""},
        {"unknown drawing layer",
         R"({"objects":[{"name":"Door","parts":{"text":{"layer":"Top"}}}]})",
         "setting text.layer: no drawing layer named \"Top\" (layers: Background, Default, UI)"},
        {"unknown part",
         R"({"objects":[{"name":"Door","parts":{"sprit":{}}}]})",
         "scenes/Test.json: /objects/0/parts/sprit: object Door: unknown part \"sprit\""},
        {"unknown part field",
         R"({"objects":[{"name":"Door","parts":{"clickArea":{"sise":[1,1]}}}]})",
         "/objects/0/parts/clickArea/sise: object Door: setting clickArea: unknown setting \"sise\""},
        {"unknown object key",
         R"({"objects":[{"name":"Door","positon":[1,2,3]}]})",
         "scenes/Test.json: /objects/0/positon: object Door: unknown key \"positon\""},
        {"object without a name",
         R"({"objects":[{"name":"Room","children":[{"id":"x"}]}]})",
         "scenes/Test.json: /objects/0/children/0: object Room/?: an object needs a \"name\""},
        {"id used twice",
         R"({"objects":[{"name":"A","id":"x"},{"name":"B","id":"x"}]})",
         "scenes/Test.json: /objects/1/id: object B: the id \"x\" is used twice"},
        {"list where one value is expected",
         R"({"objects":[{"name":"Door","position":[1,2]}]})",
         "/objects/0/position: object Door: expected [x, y, z], got a list"},
        {"bad entry in a list",
         R"({"objects":[{"name":"A","id":"a"},{"name":"B","scripts":[{"kind":"Gadget","settings":{"toEnable":["a",7]}}]}]})",
         "/objects/1/scripts/0/settings/toEnable/1: object B: setting toEnable[1]: "
         "expected the id of an object (a string), got the number 7"},
        {"no objects list",
         R"({"object":[]})",
         "scenes/Test.json: expected a list \"objects\" at the top"},
        {"key given twice",
         R"({"objects":[{"name":"A"},{"name":"Door","scripts":[{"kind":"Gadget","settings":{"count":1,"count":2}}]}]})",
         "scenes/Test.json: /objects/1/scripts/0/settings/count: this key is given twice in the same object"},
        {"number too large to read, with its line",
         "{\"objects\":[\n  {\"name\":\"A\",\"position\":[1e400,0,0]}]}",
         "scenes/Test.json: line 2, column 27: not valid JSON: number overflow parsing '1e400'"},
        {"number too large for a position",
         R"({"objects":[{"name":"A","position":[1e300,0,0]}]})",
         "scenes/Test.json: /objects/0/position: object A: the number 1e+300 is too large"},
        {"number too large for a setting",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"speed":-1e39}}]}]})",
         "setting speed: the number -1e+39 is too large"},
        {"number too large for a colour part",
         R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"tint":[0,0,1e39]}}]}]})",
         "setting tint: colour parts run from 0 to 1, got [0,0,1e+39]"},
        {"long text shortened where a letter of two bytes begins",
         R"({"objects":[{"name":"A","active":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaéééé"}]})",
         "/objects/0/active: object A: expected true or false, got the string "
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\""},
        {"nesting too deep", deep.c_str(),
         "/children/0/children/0: lists and objects nest deeper than 256 levels"},
        {"empty file", "", "scenes/Test.json: line 1, column 1: not valid JSON"},
        {"bad JSON, with its line",
         "{\"objects\":[\n  {\"name\":\"Door\"},\n  {\"name\" \"Window\"}\n]}",
         "scenes/Test.json: line 3, column 18: not valid JSON"},
    };
    for (const BrokenCase& c : cases) {
        // The cases share one assertion, so this note is what tells which of them failed.
        SCOPED_TRACE(c.what);
        const auto faults = faultsOf(c.json);
        // One mistake must give one line: a second would be a follow-on fault that hides the
        // cause. ASSERT also guards the access to `faults[0]`, and leaves the test at once, so the
        // cases after a failing one are not tried.
        ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
        // A part of the line is enough, since some end with a path of the machine or with the JSON
        // parser's own words.
        EXPECT_THAT(faults[0], HasSubstr(c.fault));
    }
}

TEST_F(SceneDataTest, EveryFaultOfAFileIsReportedAtOnce) {
    // Two faults in each object. The bad `active` does not keep A's scripts from being read, and
    // the bad `flag` does not keep B's `target` from being looked up.
    const auto faults = faultsOf(R"({"objects":[
        {"name":"A","active":"no","scripts":[{"kind":"Nope"}]},
        {"name":"B","scripts":[{"kind":"Gadget","settings":{"flag":1,"target":"ghost"}}]}]})");
    ASSERT_EQ(faults.size(), 4u) << ::testing::PrintToString(faults);
    // The lines are expected in file order, so someone working through them can go from top to
    // bottom.
    EXPECT_THAT(faults[0], HasSubstr("/objects/0/active: object A: expected true or false, got the string \"no\""));
    EXPECT_THAT(faults[1], HasSubstr("unknown script kind \"Nope\""));
    EXPECT_THAT(faults[2], HasSubstr("setting flag: expected true or false, got the number 1"));
    EXPECT_THAT(faults[3], HasSubstr("setting target: no object with id \"ghost\""));
}

TEST_F(SceneDataTest, AKindsOwnChecksSeeTheWiredFileAndNameThePlace) {
    // The door names the key before the key appears in the text, so references must be resolved
    // after all the objects exist. Both limits are broken: Key has no sprite, and the top object
    // is called Hall.
    const auto faults = faultsOf(R"({"objects":[
        {"name":"Hall","children":[
          {"name":"Door","scripts":[{"kind":"PickyLock","settings":{"key":"key"}}]},
          {"name":"Key","id":"key"}]}]})");
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0],
              "scenes/Test.json: /objects/0/children/0/scripts/0/settings/key: object Hall/Door: "
              "setting key: the key has no sprite to show");
    EXPECT_EQ(faults[1], "scenes/Test.json: /objects/0/children/0/scripts/0: object Hall/Door: "
                         "no top object named Rooms in scenes/Test.json");
    // A file whose references do not hold is not checked further.
    const auto dangling = faultsOf(R"({"objects":[{"name":"Door","scripts":[{"kind":"PickyLock","settings":{"key":"ghost"}}]}]})");
    // The door is the only top object, so PickyLock's own check would have added a line about
    // Rooms. A single fault shows that it did not run.
    ASSERT_EQ(dangling.size(), 1u) << ::testing::PrintToString(dangling);
    EXPECT_THAT(dangling[0], HasSubstr("no object with id \"ghost\""));
    // No key is set here and the top object is named Rooms, so both checks pass.
    EXPECT_TRUE(faultsOf(R"({"objects":[{"name":"Rooms","children":[{"name":"Door","scripts":[{"kind":"PickyLock"}]}]}]})").empty());
}

TEST_F(SceneDataTest, GoodSceneBuildsWithPartsAndSettingsBeforeScriptsStart) {
    // The text sets each of Gadget's settings to something other than its default, so a setting
    // that was skipped shows up below. The lamp is both inactive and the target of several
    // references, which shows that inactive objects can be referred to.
    const std::string text = R"({"objects":[
      {"name":"Camera","parts":{"camera":{"orthographicSize":20}}},
      {"name":"Rooms","position":[10,0,0],"scale":[2,2,1],"children":[
        {"name":"Lamp","id":"lamp","active":false,"position":[1,2,0],
         "parts":{"sprite":{"picture":"pictures/door.svg","color":"#FF000080","layer":"UI","order":4},
                  "clickArea":{"size":[3,4],"offset":[0.5,0]},
                  "audio":{"clip":"sounds/click.wav","volume":0.5,"loop":true}}},
        {"name":"Door","id":"door","scripts":[{"kind":"Gadget","settings":{
           "flag":true,"count":7,"speed":2.5,"label":"hello","offset":[1,2],"spot":[1,2,3],
           "tint":[0,0.5,1],"ease":"InOutSine","look":"pictures/door.svg","sound":"sounds/click.wav",
           "target":"lamp","targetSprite":"lamp","partner":"door","toEnable":["lamp","door",null],
           "stages":[{"Name":"first","Hints":["a","b"],"Object":"lamp","IsActive":true}],
           "switches":[true,false,true]}}],
         "parts":{"text":{"text":"Hi","align":"Left","fontSize":3}}}]}]})";
    // The builder captures `text` and `env_` by reference, which holds because the scene is loaded
    // and stepped within this test. What it returns tells the engine whether the scene was built.
    engine_.registerScene("Test", [&](Scene& scene) {
        LoadContext ctx("scenes/Test.json", env_);
        auto data = parseSceneText(text, ctx);
        // `data` is null when the text could not be parsed; the faults are then in the context.
        // The last argument says whether to start the new objects right away, which depends on
        // whether the scene already runs.
        if (data) buildObjects(*data, scene, nullptr, ctx, scene.started());
        EXPECT_TRUE(ctx.errors().empty()) << ::testing::PrintToString(ctx.errors());
        return !ctx.failed();
    });
    engine_.loadScene("Test");
    engine_.step(1.0 / 60, InputState{});
    Scene* scene = engine_.scene();
    ASSERT_NE(scene, nullptr);

    SceneObject* lamp = scene->findByPath("Rooms/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->activeSelf());
    // `position` is in the world, not relative to the parent. Rooms stands at 10,0,0 with scale
    // 2,2,1, so the lamp's 1,2,0 becomes 10 + 2*1 = 12 and 0 + 2*2 = 4.
    EXPECT_EQ(lamp->position(), (Vec3{12, 4, 0}));
    ASSERT_NE(lamp->sprite(), nullptr);
    ASSERT_NE(lamp->sprite()->picture, nullptr);
    EXPECT_EQ(lamp->sprite()->picture->name, "pictures/door.svg");
    EXPECT_EQ(lamp->sprite()->picture->width, 20);
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128 of 255, about 0.5.
    EXPECT_FLOAT_EQ(lamp->sprite()->color.a, 128.0f / 255.0f);
    EXPECT_EQ(lamp->sprite()->draw.layer, 2);
    EXPECT_EQ(lamp->sprite()->draw.order, 4);
    EXPECT_EQ(lamp->clickArea()->size, (Vec2{3, 4}));
    EXPECT_FLOAT_EQ(lamp->audioSource()->volume, 0.5f);
    EXPECT_TRUE(lamp->audioSource()->loop);

    SceneObject* door = scene->findById("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->textLabel()->align, TextLabel::Align::Left);
    auto* g = door->getScript<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kindName(), "Gadget");
    // The flag was taken inside `created`, so this proves that the reference was wired before the
    // script's first call. The check of `target` further down could not tell.
    EXPECT_TRUE(g->targetSetWhenCreated);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->count, 7);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_EQ(g->label, "hello");
    EXPECT_EQ(g->offset, (Vec2{1, 2}));
    EXPECT_EQ(g->spot, (Vec3{1, 2, 3}));
    // The file gives three parts, and the missing alpha becomes 1.
    EXPECT_EQ(g->tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(g->ease, Ease::InOutSine);
    // Compares pointers, not pixels: the sprite and the setting name the same file and must share
    // one loaded picture.
    EXPECT_EQ(g->look, lamp->sprite()->picture) << "one picture per file";
    ASSERT_NE(g->sound, nullptr);
    EXPECT_EQ(g->target, lamp);
    // The reference holds the address of the lamp's own sprite part, not a copy.
    EXPECT_EQ(g->targetSprite, lamp->sprite());
    // The door names its own id, so a script may refer to itself.
    EXPECT_EQ(g->partner, g);
    ASSERT_EQ(g->toEnable.size(), 3u);
    EXPECT_EQ(g->toEnable[0], lamp);
    EXPECT_EQ(g->toEnable[1], door);
    // The null in the file keeps its place in the list. Dropping it would shift the entries after
    // it.
    EXPECT_EQ(g->toEnable[2], nullptr);
    ASSERT_EQ(g->stages.size(), 1u);
    EXPECT_EQ(g->stages[0].Name, "first");
    EXPECT_EQ(g->stages[0].Hints, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g->stages[0].Object, lamp);
    EXPECT_TRUE(g->stages[0].IsActive);
    EXPECT_EQ(g->switches, (std::vector<bool>{true, false, true}));
}

TEST_F(SceneDataTest, UnsetSettingsKeepTheirDefaults) {
    Scene scene(engine_, "Test");
    LoadContext ctx("scenes/Test.json", env_);
    auto data = parseSceneText(R"({"objects":[{"name":"Door","scripts":[{"kind":"Gadget","settings":{"flag":true}}]}]})", ctx);
    ASSERT_NE(data, nullptr);
    // With false the objects are built and wired but not started, which is enough to look at their
    // settings.
    auto tops = buildObjects(*data, scene, nullptr, ctx, false);
    ASSERT_EQ(tops.size(), 1u);
    auto* g = tops[0]->getScript<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->flag);
    // The file sets `flag` alone, so 3 must be the value from the class.
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->label, "none");
    EXPECT_EQ(g->ease, kDefaultEase);
    EXPECT_EQ(g->target, nullptr);
}

// Building into a running scene (a template copy): nothing starts until the
// whole copy is wired, and a broken copy leaves nothing behind.
TEST_F(SceneDataTest, CopiesIntoARunningSceneStartWiredOrNotAtAll) {
    engine_.registerScene("Empty", [](Scene& scene) {
        scene.createObject("Camera").addCamera();
        return true;
    });
    engine_.loadScene("Empty");
    engine_.step(1.0 / 60, InputState{});
    // The running scene belongs to the engine, and this reference to it is used to the end of the
    // test, so no other scene may be loaded below.
    Scene& scene = *engine_.scene();

    LoadContext good("resources/Coin.json", env_);
    auto data = parseSceneText(R"({"objects":[{"name":"Coin","children":[
        {"name":"Face","scripts":[{"kind":"Gadget","settings":{"target":"spark"}}]},
        {"name":"Spark","id":"spark"}]}]})", good);
    // With true the copy is started within this call, since the scene runs already. The face
    // refers to the spark that follows it, so starting objects one by one as they are built would
    // call `created` with an empty target.
    auto tops = buildObjects(*data, scene, nullptr, good, true);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_TRUE(tops[0]->activeSelf());
    auto* g = tops[0]->findChild("Face")->getScript<Gadget>();
    ASSERT_NE(g, nullptr);
    // No step has run since the build, so the script was created before `buildObjects` returned.
    EXPECT_TRUE(g->isCreated());
    EXPECT_TRUE(g->targetSetWhenCreated);

    // A context gathers the faults of one file, so the broken text gets its own instead of adding
    // to those of the good one.
    LoadContext bad("resources/Broken.json", env_);
    auto broken = parseSceneText(R"({"objects":[{"name":"Broken","scripts":[{"kind":"Lock"}]}]})", bad);
    // The Lock lacks its required key. An empty list tells the caller that there is no copy to
    // use.
    EXPECT_TRUE(buildObjects(*broken, scene, nullptr, bad, true).empty());
    engine_.step(1.0 / 60, InputState{});
    // The search comes after a step, so it also covers the scene as it stands once it has gone on
    // running.
    EXPECT_EQ(scene.findByPath("Broken"), nullptr);
}

}  // namespace
}  // namespace vostrel
