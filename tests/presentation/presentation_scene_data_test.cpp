// The presentation kinds as scene data names them, and the limits a file
// breaks before anything plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "presentation/awaking.h"
#include "presentation/pointer_scripts.h"
#include "presentation/screen_fit.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Turns scene text into objects with the game's scripts registered, and hands back the faults
// found on the way as a list of strings.
class PresentationSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // The picture has to exist with a real size, because the first test reads the width 64
        // back through the cursor's texture.
        makeContentFolder("vostrel-presentation-data-",
                          {{"pictures/pointer.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"/>)"}});
        registerGameScripts(registry_);
        // Hands over the address of the fixture's own list, so TapWave is the one template name a
        // scene may use in these tests.
        env_.templates = &templates_;
    }
    std::vector<std::string> templates_{"TapWave"};
    std::vector<std::string> build(const std::string& text, Scene& scene) {
        return buildText(text, scene, "scenes/Game.json");
    }
};

TEST_F(PresentationSceneDataTest, EveryKindAndSettingIsReadUnderItsName) {
    // References are written as ids and resolve to what the setting holds: "rig" becomes an object
    // for FollowCamera, "camera" becomes the camera part for MouseManager, and "door" becomes a
    // click area for Awaking. Cover names itself, so an object may refer to its own parts.
    const std::string text = R"({"objects":[
      {"name":"Rig","id":"rig","children":[{"name":"Camera","id":"camera","parts":{"camera":{}}}]},
      {"name":"Ui","parts":{"uiLayer":{"keepWhole":[1280,720]}},"scripts":[{"kind":"CanvasCameraScaler"}]},
      {"name":"Badge","scripts":[{"kind":"FollowCamera","settings":{"camera":"rig"}}]},
      {"name":"Pointer","scripts":[{"kind":"CursorManager","settings":{
         "cursorTexture":"pictures/pointer.svg","autoCenterHotSpot":false,"hotSpotCustom":[3,4]}}]},
      {"name":"Waves","scripts":[{"kind":"MouseManager","settings":{"tapWave":"TapWave","_camera":"camera"}}]},
      {"name":"Cover","id":"cover","parts":{"sprite":{}},"scripts":[{"kind":"RoomLighter","settings":{"toLight":"cover"}}]},
      {"name":"Sign","parts":{"text":{}},"scripts":[{"kind":"SortingLayerExposer","settings":{
         "SortingLayerName":"Default","SortingOrder":5}}]},
      {"name":"Door","id":"door","parts":{"clickArea":{"enabled":false}}},
      {"name":"Eyes","scripts":[{"kind":"Awaking","settings":{"top":"rig","bottom":"cover","toEnable":["door"]}}]}]})";
    Scene scene(engine_, "Game");
    // Stops the test on any fault, since the lines below dereference objects and scripts without
    // checking them.
    ASSERT_THAT(build(text, scene), IsEmpty());
    EXPECT_EQ(scene.findByPath("Ui")->uiLayer()->keepWhole, (Vec2{1280, 720}));
    EXPECT_EQ(scene.findByPath("Badge")->getScript<FollowCamera>()->camera.get(), scene.findByPath("Rig"));
    const auto* cursor = scene.findByPath("Pointer")->getScript<CursorManager>();
    EXPECT_EQ(cursor->cursorTexture->width, 64);
    // Centring is off in the text, so the custom point comes back. Had that setting been missed,
    // the 64 x 32 picture would give {32, 16} instead.
    EXPECT_EQ(cursor->hotSpot(), (Vec2{3, 4}));
    const auto* waves = scene.findByPath("Waves")->getScript<MouseManager>();
    EXPECT_EQ(waves->tapWave, "TapWave");
    EXPECT_EQ(waves->_camera.get(), scene.findByPath("Rig/Camera")->camera());
    EXPECT_EQ(scene.findByPath("Sign")->getScript<SortingLayerExposer>()->SortingOrder, 5);
    const auto* eyes = scene.findByPath("Eyes")->getScript<Awaking>();
    ASSERT_EQ(eyes->toEnable.size(), 1u);
    // The click area is disabled in the data and must still be found as a reference, since Awaking
    // lists it among the things to enable.
    EXPECT_EQ(eyes->toEnable[0].get(), scene.findByPath("Door")->clickArea());
}

TEST_F(PresentationSceneDataTest, BrokenLimitsAreFaultsOfTheFile) {
    // The field what is both the JSON of the one object in the scene and the trace label. The
    // other three are pieces of text looked for in the fault.
    struct Case {
        const char* what;
        const char* object;
        const char* setting;
        const char* fault;
    };
    // Each row is meant to break one limit and satisfy the others. The template rows carry a
    // camera on the same object so that _camera resolves, and "TapWav" is one letter short of the
    // known name. Eyes sets top to itself, which leaves bottom as the reference to complain about.
    const Case cases[] = {
        {R"({"name":"Ui","scripts":[{"kind":"CanvasCameraScaler"}]})", "Ui", "", "no UI layer"},
        {R"({"name":"Sign","scripts":[{"kind":"SortingLayerExposer","settings":{"SortingLayerName":"UI"}}]})", "Sign",
         "", "neither a sprite nor a text"},
        {R"({"name":"Waves","id":"c","parts":{"camera":{}},"scripts":[{"kind":"MouseManager","settings":{"tapWave":"","_camera":"c"}}]})",
         "Waves", "tapWave", "names no template"},
        {R"({"name":"Waves","id":"c","parts":{"camera":{}},"scripts":[{"kind":"MouseManager","settings":{"tapWave":"TapWav","_camera":"c"}}]})",
         "Waves", "tapWave", "no template \"TapWav\" in resources/"},
        {R"({"name":"Waves","scripts":[{"kind":"MouseManager","settings":{"tapWave":"TapWave"}}]})", "Waves", "_camera", ""},
        {R"({"name":"Eyes","id":"e","scripts":[{"kind":"Awaking","settings":{"top":"e"}}]})", "Eyes", "bottom", ""},
        {R"({"name":"Room","scripts":[{"kind":"RoomLighter"}]})", "Room", "toLight", ""},
        {R"({"name":"Lamp","scripts":[{"kind":"FollowCamera"}]})", "Lamp", "camera", ""},
        {R"({"name":"Pointer","scripts":[{"kind":"CursorManager"}]})", "Pointer", "cursorTexture", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A scene per row, so objects and ids from the row before cannot clash with this one or
        // satisfy its references.
        Scene scene(engine_, "Game");
        // ElementsAre with one matcher demands exactly one fault, so a follow-on complaint about
        // the same mistake fails the row too. AllOf wants the file, object, setting and reason in
        // that single message.
        EXPECT_THAT(build(std::string(R"({"objects":[)") + c.what + "]}", scene),
                    ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr(c.object), HasSubstr(c.setting),
                                      HasSubstr(c.fault))));
    }
}

}  // namespace
}  // namespace vostrel
