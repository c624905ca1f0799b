// The game's dialogs on every screen a player brings: the panel and all its
// texts and buttons stay on the screen, the text stays large enough to read,
// and each button still takes its tap.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_object.h"
#include "presentation/consent_dialog.h"
#include "presentation/push_prompt.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

constexpr float kReadableLine = 28;  // screen pixels of a line of the dialogs' body text

struct Screens {
    int width, height;
};
constexpr Screens kScreens[] = {{2400, 1080}, {1920, 1080}, {2048, 1536}, {1280, 800}, {1080, 1920}, {1280, 720}};

class DialogFitTest : public GameFixture, public ::testing::WithParamInterface<Screens> {
protected:
    void SetUp() override {
        config.screen = {GetParam().width, GetParam().height};
        makeEngine(std::make_unique<WriteLogStore>());
        loadGame([](Scene& s) { s.createObject("Camera").addCamera().orthographicSize = 40.5f; });
    }
    // The screen box of an object's sprite or click area (world size times scale).
    void expectOnScreen(const SceneObject& object, Vec2 size) {
        const Vec3 c = object.position(), scale = object.worldScale();
        const Vec2 a = engine().worldToScreen({c.x - size.x * scale.x / 2, c.y + size.y * scale.y / 2, 0});
        const Vec2 b = engine().worldToScreen({c.x + size.x * scale.x / 2, c.y - size.y * scale.y / 2, 0});
        EXPECT_GE(a.x, 0) << object.name();
        EXPECT_GE(a.y, 0) << object.name();
        EXPECT_LE(b.x, float(GetParam().width)) << object.name();
        EXPECT_LE(b.y, float(GetParam().height)) << object.name();
    }
    void expectWholeAndReadable(const char* rootName) {
        SceneObject* root = find(rootName);
        ASSERT_NE(root, nullptr);
        step();  // placed on the camera for this screen
        for (const auto& child : root->children()) {
            const SceneObject& part = *child;
            if (part.name() == "Shade") continue;
            if (part.sprite()) expectOnScreen(part, part.sprite()->size);
            if (part.clickArea()) expectOnScreen(part, part.clickArea()->size);
            if (const TextLabel* label = part.textLabel(); label && label->wrapWidth > 0) {
                expectOnScreen(part, {label->wrapWidth, label->fontSize});
                const float linePixels = label->fontSize * part.worldScale().y * float(GetParam().height) /
                                         (2 * engine().mainCamera()->orthographicSize);
                EXPECT_GE(linePixels, kReadableLine) << part.name();
            }
        }
    }
};

TEST_P(DialogFitTest, TheConsentDialogStaysWholeAndReadable) {
    GameConsentDialog consent(engine());
    bool closed = false;
    consent.show("https://example.test/privacy", "https://example.test/terms", [&] { closed = true; });
    expectWholeAndReadable(GameConsentDialog::kRootName);
    tap(*find(std::string(GameConsentDialog::kRootName) + "/AcceptButton"));
    EXPECT_TRUE(closed);
}

TEST_P(DialogFitTest, ThePushPromptStaysWholeAndReadable) {
    GamePushClient push(engine());
    int answers = 0;
    push.promptForPermission([&](bool allowed) { answers += allowed ? 1 : 100; });
    expectWholeAndReadable(GamePushClient::kRootName);
    tap(*find(std::string(GamePushClient::kRootName) + "/YesButton"));
    EXPECT_EQ(answers, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogFitTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screens>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vostrel
