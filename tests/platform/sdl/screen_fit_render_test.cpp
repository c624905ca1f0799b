// The game's own content drawn off screen at the screens players bring:
// landscape phones, tablets, a desktop window and a portrait phone. The
// consent dialog, the menu and a room with its HUD are drawn with every UI
// sprite as a solid marker box and every UI text in a marker colour of its
// own, the world left out; the pixels then show that each box is whole on the
// picture and that no text runs over its edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_scripts.h"
#include "platform/engine.h"
#include "platform/scene_data/content.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "playtest/game_driver.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

constexpr Color kMarker{1, 0, 1, 1};
constexpr SDL_Color kMarkerPixel{255, 0, 255, 255};
constexpr Color kTextMarker{0, 1, 1, 1};
constexpr SDL_Color kTextMarkerPixel{0, 255, 255, 255};

struct ScreenSize {
    int width, height;
};

bool underUi(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o->uiLayer()) return true;
    return false;
}

// The covers that are meant to reach past every edge: a dialog's shade and
// the fade to black.
bool coversTheScreen(const SceneObject& object) { return object.name() == "Shade" || object.name() == "Black"; }

class ScreenFitRender : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        const auto contentDir = std::filesystem::path(VOSTREL_SOURCE_DIR) / "content";
        std::vector<std::string> faults;
        content_ = Content::read(contentDir, faults);
        ASSERT_TRUE(content_) << (faults.empty() ? "" : faults.front());
        registerGameScripts(registry_);
        BackendOptions options;
        options.offscreen = true;
        options.audio = false;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.contentDir = contentDir;
        std::string error;
        backend_ = SdlBackend::open(options, error);
        ASSERT_TRUE(backend_) << error;
        dir_ = scratchDir("fit");
        RunOptions run;
        run.dataDir = dir_;
        run.seed = 1;
        run.screen = {GetParam().width, GetParam().height};
        run.openBrowser = false;
        run.mobile = true;  // phones and tablets: the menu's notifications bell is there too
        driver_ = std::make_unique<GameDriver>(content_, registry_, run, backend_.get());
        engine_ = driver_->startEngine();
    }
    void TearDown() override {
        if (engine_) driver_->stopEngine(*engine_);
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) driver_->frame(*engine_, 1.0 / 60, {});
    }
    void show(const std::string& scene) {
        engine_->loadScene(scene);
        frames(2);
        ASSERT_EQ(engine_->activeSceneName(), scene);
    }

    std::unique_ptr<Frame> capture(const std::string& name) {
        backend_->draw(*engine_);
        auto file = dir_ / (name + ".png");
        if (!backend_->capture(file)) return nullptr;
        auto frame = std::make_unique<Frame>(file);
        EXPECT_EQ(frame->width(), GetParam().width);
        EXPECT_EQ(frame->height(), GetParam().height);
        return frame;
    }

    // Draws the scene as marker boxes and marker texts and checks the pixels.
    void expectNothingOfTheUiFallsOff(const std::string& what) {
        SCOPED_TRACE(what);
        struct Box {
            std::string name;
            Vec2 topLeft, bottomRight;
        };
        std::vector<Box> boxes;
        std::vector<SceneObject*> labels;
        engine_->scene()->forEach([&](SceneObject& o) {
            if (!o.activeInHierarchy() || o.isDestroyed()) return;
            if (Light* light = o.light()) light->intensity = 0;
            const bool ui = underUi(o) && !coversTheScreen(o);
            if (Sprite* sprite = o.sprite()) {
                if (!ui || !sprite->visible || sprite->color.a <= 0) {
                    sprite->visible = false;
                } else {
                    Vec2 size = sprite->size;
                    if (size.x == 0 && size.y == 0 && sprite->picture) {
                        const float ppu = engine_->config().pixelsPerUnit;
                        size = {float(sprite->picture->width) / ppu, float(sprite->picture->height) / ppu};
                    }
                    const Vec3 c = o.position(), s = o.worldScale();
                    boxes.push_back({o.name(), engine_->worldToScreen({c.x - size.x * s.x / 2, c.y + size.y * s.y / 2, c.z}),
                                     engine_->worldToScreen({c.x + size.x * s.x / 2, c.y - size.y * s.y / 2, c.z})});
                    sprite->picture = {};
                    sprite->color = kMarker;
                }
            }
            if (TextLabel* label = o.textLabel()) {
                if (ui && label->visible && !label->text.empty()) labels.push_back(&o);
                label->visible = false;
            }
        });
        ASSERT_FALSE(boxes.empty()) << "the scene shows some UI";

        for (SceneObject* o : labels) {
            o->textLabel()->visible = true;
            o->textLabel()->color = kTextMarker;
            const Vec2 at = engine_->worldToScreen(o->position());
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < GetParam().width && at.y < GetParam().height) << o->name();
        }

        auto shot = capture(what);
        ASSERT_TRUE(shot && shot->ok());
        auto marked = [](SDL_Color c) { return near(c, kMarkerPixel, 8) || near(c, kTextMarkerPixel, 60); };
        for (const Box& b : boxes) {
            // Two pixels in from each corner: a box cut by an edge loses a corner.
            const float left = b.topLeft.x + 2, right = b.bottomRight.x - 3;
            const float top = b.topLeft.y + 2, bottom = b.bottomRight.y - 3;
            for (auto [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
                EXPECT_TRUE(marked(shot->at(x, y)))
                    << b.name << " at pixel (" << x << ", " << y << ") shows " << str(shot->at(x, y));
        }
        // No text on the picture's outermost ring of pixels: none runs over an edge.
        const int w = shot->width(), h = shot->height();
        auto text = [&](int x, int y) { return int(near(shot->at(float(x), float(y)), kTextMarkerPixel, 60)); };
        int onTheEdge = 0, shown = 0;
        for (int x = 0; x < w; ++x) onTheEdge += text(x, 0) + text(x, h - 1);
        for (int y = 0; y < h; ++y) onTheEdge += text(0, y) + text(w - 1, y);
        EXPECT_EQ(onTheEdge, 0) << "text runs over the edge of the picture";
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) shown += text(x, y);
        EXPECT_EQ(shown > 0, !labels.empty()) << "the texts show";
    }

    ScriptRegistry registry_;
    std::shared_ptr<Content> content_;
    std::unique_ptr<SdlBackend> backend_;
    std::filesystem::path dir_;
    std::unique_ptr<GameDriver> driver_;
    std::unique_ptr<Engine> engine_;
};

TEST_P(ScreenFitRender, TheConsentDialogTheMenuAndARoomStayWholeOnScreen) {
    frames(2);
    ASSERT_NE(engine_->scene()->findByPath("ConsentDialog"), nullptr) << "a fresh launch asks for consent";
    expectNothingOfTheUiFallsOff("consent");
    show("Menu");
    ASSERT_NE(engine_->scene()->findByPath("Ui/Notifications"), nullptr);
    expectNothingOfTheUiFallsOff("menu");
    show("Game");
    expectNothingOfTheUiFallsOff("room");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitRender,
                         ::testing::Values(ScreenSize{2400, 1080}, ScreenSize{1920, 1080}, ScreenSize{2048, 1536},
                                           ScreenSize{1280, 800}, ScreenSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vostrel
