// The ambient kinds as the scene data names them: every kind and setting
// under its name, and the lights they must be given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "presentation/ambient_routines.h"
#include "presentation/ambient_tweens.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both tests hand a scene text to build() and look at two results: the list of messages it returns
// and the objects that now stand in the scene.
class AmbientSceneDataTest : public testing::SceneDataFixture {
protected:
    // The texts name their scripts only by string, so the game's kinds go into registry_ before a
    // test builds anything.
    void SetUp() override {
        makeContentFolder("vostrel-ambient-data-", {});
        registerGameScripts(registry_);
    }
    // An empty result means the text was read without complaint.
    std::vector<std::string> build(const std::string& text, Scene& scene) {
        return buildText(text, scene, "scenes/Game.json");
    }
};

// The numbers differ from the scripts' defaults, so a skipped setting shows up: a Chest left alone
// waits 3 to 7 seconds, and here it must hold 1 and 2.
TEST_F(AmbientSceneDataTest, EveryKindAndSettingIsReadUnderItsName) {
    Scene scene(engine_, "Game");
    // Has to be an ASSERT: the lines below dereference what they find, and a script that was not
    // built would be a null pointer.
    ASSERT_THAT(build(R"({"objects":[
      {"name":"Lamp","id":"lamp","parts":{"light":{}},"scripts":[
        {"kind":"LightChanger","settings":{"_light":"lamp","_endIntensity":2,"_duration":3,"_ease":"InQuad"}},
        {"kind":"DancingFire","settings":{"_light":"lamp","_minLightIntensity":0.1,"_maxLightIntensity":0.9,
                                           "_maxTimeToChangeLight":0.25}}]},
      {"name":"Chest","scripts":[{"kind":"Chest","settings":{"_shakeDuration":2,"_shakeStrength":0.5,
        "_shakeVibrato":4,"_ease":"Linear","_delayDurationMin":1,"_delayDurationMax":2}}]},
      {"name":"Moving","scripts":[{"kind":"Floater","settings":{"_height":-2,"_duration":4}},
        {"kind":"Shaking","settings":{"_duration":0.5}},{"kind":"SunStone"},{"kind":"Cloud"},{"kind":"UpDown"},
        {"kind":"Dragon"}]}]})",
                      scene),
                ElementsAre());
    const SceneObject& lamp = *scene.findByPath("Lamp");
    const auto& changer = *lamp.getScript<LightChanger>();
    // The text gives an object's id, "lamp", while the script must end up holding that object's
    // light part.
    EXPECT_EQ(changer._light, lamp.light());
    EXPECT_FLOAT_EQ(changer._endIntensity, 2);
    EXPECT_FLOAT_EQ(changer._duration, 3);
    EXPECT_EQ(changer._ease, Ease::InQuad);
    const auto& fire = *lamp.getScript<DancingFire>();
    EXPECT_EQ(fire._light, lamp.light());
    EXPECT_FLOAT_EQ(fire._minLightIntensity, 0.1f);
    EXPECT_FLOAT_EQ(fire._maxLightIntensity, 0.9f);
    EXPECT_FLOAT_EQ(fire._maxTimeToChangeLight, 0.25f);
    const auto& chest = *scene.findByPath("Chest")->getScript<Chest>();
    EXPECT_FLOAT_EQ(chest._shakeDuration, 2);
    EXPECT_FLOAT_EQ(chest._shakeStrength, 0.5f);
    EXPECT_EQ(chest._shakeVibrato, 4);
    EXPECT_EQ(chest._ease, Ease::Linear);
    EXPECT_FLOAT_EQ(chest._delayDurationMin, 1);
    EXPECT_FLOAT_EQ(chest._delayDurationMax, 2);
    const SceneObject& moving = *scene.findByPath("Moving");
    EXPECT_FLOAT_EQ(moving.getScript<Floater>()->_height, -2);
    EXPECT_FLOAT_EQ(moving.getScript<Floater>()->_duration, 4);
    EXPECT_FLOAT_EQ(moving.getScript<Shaking>()->_duration, 0.5f);
    // These four are given no settings, so their presence is all there is to check.
    EXPECT_NE(moving.getScript<SunStone>(), nullptr);
    EXPECT_NE(moving.getScript<Cloud>(), nullptr);
    EXPECT_NE(moving.getScript<UpDown>(), nullptr);
    EXPECT_NE(moving.getScript<Dragon>(), nullptr);
}

// The light kinds act on the light they name; one that names none is a fault.
TEST_F(AmbientSceneDataTest, ALightKindWithoutItsLightIsAFault) {
    Scene scene(engine_, "Game");
    // Fire leaves _light out; Glow names an object that exists, itself, but has no light among its
    // parts. Both faults come back from one build, in the order of the objects, so the first does
    // not end the reading.
    EXPECT_THAT(build(R"({"objects":[{"name":"Fire","scripts":[{"kind":"DancingFire"}]},
                                     {"name":"Glow","id":"glow","scripts":[{"kind":"LightChanger","settings":{"_light":"glow"}}]}]})",
                      scene),
                ElementsAre(AllOf(HasSubstr("object Fire"), HasSubstr("_light"), HasSubstr("must be set")),
                            AllOf(HasSubstr("object Glow"), HasSubstr("_light"), HasSubstr("has no light part"))));
}

}  // namespace
}  // namespace vostrel
