// The rooms' kinds as the scene data names them: every kind and setting under
// the name the content files use, each with its type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"
#include "rooms/camera_manager.h"
#include "rooms/hourglass.h"
#include "rooms/navigation_back_button.h"
#include "rooms/navigation_move_to_room_on_click.h"
#include "rooms/navigation_return_to_menu.h"
#include "rooms/room.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test builds its own scene from JSON text against a registry that holds the game's script
// kinds, and looks at the result without running a frame.
class RoomsSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        // The door's sound setting below names this file. Its four bytes hold no samples, which is
        // enough because the test asks only that the door gets a clip.
        makeContentFolder("vostrel-rooms-data-", {{"sounds/door.wav", "RIFF"}});
        registerGameScripts(registry_);
    }

    // Builds `text` into `scene` without starting it; returns every fault.
    std::vector<std::string> build(const std::string& text, Scene& scene) {
        // The path passed here is the one the fault tests expect to find quoted in the messages.
        return buildText(text, scene, "scenes/Game.json");
    }
};

TEST_F(RoomsSceneDataTest, EveryKindAndSettingIsReadUnderItsName) {
    // References are written as ids, and several come before the object they name: Back refers to
    // "hints" near the top while Hints is the last object. Resolving them must therefore not
    // depend on the order in the file.
    const std::string text = R"({"objects":[
      {"name":"CameraRig","scripts":[{"kind":"CameraManager","settings":{"MoveSpeed":250}}],"children":[
        {"name":"Back","scripts":[{"kind":"BackButton","settings":{"hintsRoom":"hints","selfEnabled":true}}]},
        {"name":"Cog","scripts":[{"kind":"ReturnToMenu","settings":{"selfEnabled":false}}]},
        {"name":"ToMenu","scripts":[{"kind":"BackButtonToMenu"}]},
        {"name":"Hourglass","parts":{"sprite":{}},"scripts":[{"kind":"Hourglass"}]}]},
      {"name":"Music","id":"music","parts":{"audio":{}}},
      {"name":"Rooms","children":[
        {"name":"Kitchen","id":"kitchen","scripts":[{"kind":"Room"}],"children":[
          {"name":"Key","id":"key"},
          {"name":"Mat","id":"mat"},
          {"name":"Door","scripts":[{"kind":"MoveToRoomOnClick","settings":{
             "targetRoom":"hints","instant":true,"withItem":"key","toDisable":["key"],"toEnable":["mat"],
             "sound":"sounds/door.wav","sendEvent":true}}]}]},
        {"name":"Hints","id":"hints","scripts":[{"kind":"Room","settings":{
           "ReturnTo":"kitchen","Instant":true,"_isCogButtonHidden":true,
           "musics":[{"music":"music","volume":0.25}]}}]}]}]})";
    Scene scene(engine_, "Game");
    // Stops the test on a fault, because the lines below dereference the objects and scripts they
    // look up.
    ASSERT_THAT(build(text, scene), ElementsAre());

    EXPECT_FLOAT_EQ(scene.findByPath("CameraRig")->getScript<CameraManager>()->MoveSpeed, 250);
    const SceneObject& kitchen = *scene.findByPath("Rooms/Kitchen");
    const SceneObject& hints = *scene.findByPath("Rooms/Hints");

    const Room& hintRoom = *hints.getScript<Room>();
    EXPECT_EQ(hintRoom.ReturnTo, &kitchen);
    EXPECT_TRUE(hintRoom.Instant);
    EXPECT_TRUE(hintRoom._isCogButtonHidden);
    ASSERT_EQ(hintRoom.musics.size(), 1u);
    // The id names the object Music, but the field holds that object's audio source, so the reader
    // has to go from the object to the part that the setting's type asks for.
    EXPECT_EQ(hintRoom.musics[0].music, scene.findByPath("Music")->audioSource());
    EXPECT_FLOAT_EQ(hintRoom.musics[0].volume, 0.25f);

    const auto& door = *scene.findByPath("Rooms/Kitchen/Door")->getScript<MoveToRoomOnClick>();
    EXPECT_EQ(door.targetRoom, &hints);
    EXPECT_TRUE(door.instant);
    EXPECT_EQ(door.withItem, scene.findByPath("Rooms/Kitchen/Key"));
    EXPECT_THAT(door.toDisable, ElementsAre(scene.findByPath("Rooms/Kitchen/Key")));
    EXPECT_THAT(door.toEnable, ElementsAre(scene.findByPath("Rooms/Kitchen/Mat")));
    EXPECT_NE(door.sound, nullptr);
    EXPECT_TRUE(door.sendEvent);

    const auto& back = *scene.findByPath("CameraRig/Back")->getScript<BackButton>();
    // The same id "hints" gave the door's targetRoom the object itself; here it gives the Room
    // script on that object. The type of the field decides what an id resolves to.
    EXPECT_EQ(back.hintsRoom, &hintRoom);
    EXPECT_TRUE(back.selfEnabled);
    EXPECT_FALSE(scene.findByPath("CameraRig/Cog")->getScript<ReturnToMenu>()->selfEnabled);
    // These two kinds are given no settings, so the checks ask only that the kind's name produces
    // a script of the right type.
    EXPECT_NE(scene.findByPath("CameraRig/ToMenu")->getScript<BackButtonToMenu>(), nullptr);
    EXPECT_NE(scene.findByPath("CameraRig/Hourglass")->getScript<Hourglass>(), nullptr);
}

// A door always names its room; the fault names the file, the object and the setting.
TEST_F(RoomsSceneDataTest, ADoorWithoutItsRoomIsAFault) {
    Scene scene(engine_, "Game");
    // ElementsAre with a single matcher demands exactly one fault. The test thus also shows that
    // the door's other settings may be left out, since none of them is reported beside targetRoom.
    EXPECT_THAT(build(R"({"objects":[{"name":"Rooms","children":[
                           {"name":"Door","scripts":[{"kind":"MoveToRoomOnClick"}]}]}]})",
                      scene),
                ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr("Rooms/Door"), HasSubstr("targetRoom"))));
}

// A camera that cannot glide is seen before play.
TEST_F(RoomsSceneDataTest, ACameraSpeedOfZeroOrLessIsAFault) {
    // Zero is tried along with a negative speed to fix the edge of the allowed range: it is
    // refused too. Each speed gets a fresh scene, so objects of the first build cannot affect the
    // second.
    for (const char* speed : {"0", "-200"}) {
        SCOPED_TRACE(speed);
        Scene scene(engine_, "Game");
        // The speed is spliced in as a bare JSON number, giving "MoveSpeed":0 and then
        // "MoveSpeed":-200, so the fault concerns the value and not its type.
        EXPECT_THAT(build(std::string(R"({"objects":[{"name":"CameraRig","scripts":[{"kind":"CameraManager",
                                         "settings":{"MoveSpeed":)") + speed + "}}]}]}",
                          scene),
                    ElementsAre(AllOf(HasSubstr("scenes/Game.json"), HasSubstr("object CameraRig"),
                                      HasSubstr("MoveSpeed: must be greater than 0"))));
    }
}

}  // namespace
}  // namespace vostrel
