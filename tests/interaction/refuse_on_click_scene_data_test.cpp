// The refusal as scene data names it, and the places check refuses it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/scene_loader.h"
#include "tests/platform/scene_data/scene_data_fixture.h"

namespace vostrel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Loads a one-object scene from JSON text and judges it by the fault messages that come back, an
// empty list meaning the scene was accepted. No frame is ever stepped, so a fault has to show up
// in building alone.
class RefusalSceneDataTest : public testing::SceneDataFixture {
protected:
    void SetUp() override {
        makeContentFolder("vostrel-refusal-data-", {{"sounds/no.wav", "RIFF"}});
        registerGameScripts(registry_);
    }
    // `scripts` is a bare run of JSON objects joined by commas, pasted between the brackets, so
    // its order is the object's script order. Without `clickArea` the whole parts entry goes,
    // sprite included. Each call has its own Scene, so one test can build "Door" twice.
    std::vector<std::string> build(const std::string& scripts, bool clickArea = true) {
        Scene scene(engine_, "Game");
        const std::string parts = clickArea ? R"("parts":{"clickArea":{"size":[4,4]},"sprite":{}},)" : "";
        return buildText(R"({"objects":[{"name":"Door",)" + parts + R"("scripts":[)" + scripts + "]}]}", scene,
                         "scenes/Game.json");
    }
};

const char* kRefusal = R"({"kind":"RefuseOnClick","settings":{"sound":"sounds/no.wav","shakeStrength":1}})";

TEST_F(RefusalSceneDataTest, ARefusalFirstBesideKindsThatAnswerTapsIsNoFault) {
    EXPECT_THAT(build(kRefusal), IsEmpty());
    EXPECT_THAT(build(std::string(kRefusal) + R"(,{"kind":"ToggleObjectsOnClick"},{"kind":"Drum"})"), IsEmpty());
}

// `name` becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores; `fault` need only be part of a message.
struct FaultCase {
    const char* name;
    std::string scripts;
    bool clickArea;
    const char* fault;
};

class RefusalFaults : public RefusalSceneDataTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RefusalFaults, AreFoundBeforeTheSceneRuns) {
    // Both substrings must occur in one message; other messages beside it are tolerated.
    EXPECT_THAT(build(GetParam().scripts, GetParam().clickArea),
                Contains(AllOf(HasSubstr("object Door"), HasSubstr(GetParam().fault))));
}

// Each row breaks one condition and keeps the others: NotFirst, for example, has its click area
// and puts only the toggle ahead of the refusal.
INSTANTIATE_TEST_SUITE_P(
    Refusal, RefusalFaults,
    ::testing::Values(
        FaultCase{"NoClickArea", kRefusal, false, "needs a click area"},
        FaultCase{"NotFirst", std::string(R"({"kind":"ToggleObjectsOnClick"},)") + kRefusal, true, "first script"},
        FaultCase{"BesideAKindThatCannotSay", std::string(kRefusal) + R"(,{"kind":"KnotRopePart"})", true,
                  "cannot tell whether a tap on KnotRopePart does anything"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vostrel
