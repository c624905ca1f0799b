/*
 * Draws small scenes through SdlBackend, saves the picture as a PNG and checks its pixels. The
 * SceneDrawing tests share one fixture scene: stepFrame runs the engine and draws, capture writes
 * the picture, and Frame reads it back. They name spots in world units and find the pixels with
 * the engine's worldToScreen. The backend is shared between these tests while each has its own
 * engine, so the fixture attaches the engine before its first frame and detaches it before
 * shutdown. The tests after them cover the pointer's hot spot, window shapes, absurd values, label
 * alignment and the choice of a font.
 */
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine.h"
#include "platform/pointer.h"
#include "platform/sdl/sdl_media_loader.h"
#include "platform/sdl/text_renderer.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

constexpr double kFrame = 1.0 / 60;

// Writes down the name of its object on a click. The log belongs to the fixture and is only
// pointed to, so it must outlive the last click.
class ClickRecorder : public ObjectScript {
public:
    explicit ClickRecorder(std::vector<std::string>* log) : log_(log) {}
    void clicked() override { log_->push_back(object().name()); }

private:
    std::vector<std::string>* log_;
};

// Runs `action` in its first every-frame call.
class OnFirstFrame : public ObjectScript {
public:
    explicit OnFirstFrame(std::function<void(OnFirstFrame&)> action) : action_(std::move(action)) {}
    void everyFrame() override {
        // The action is taken out of the member before it runs, so later frames find it empty and
        // it cannot run twice, even if it leads back here.
        if (action_) std::exchange(action_, nullptr)(*this);
    }

private:
    std::function<void(OnFirstFrame&)> action_;
};

// One row of the fixture scene: centre and size in world units, the layer by name, and the order
// inside that layer. The fixture's build turns it into an object with a sprite and a click area.
struct Box {
    const char* name;
    Vec2 at;
    Vec2 size;
    const char* layer;
    int order;
    Color color;
};

// The fixture scene, in world units (the camera shows 10 units of height):
// stacks of coloured boxes that test each drawing rule, a UI panel over a
// world box, two labels and a light. Every box can be clicked.
const Box kBoxes[] = {
    {"Alone", {-6, 3}, {2, 2}, "Default", 0, {1, 0, 0, 1}},
    {"FrontLayer", {-2, 3}, {2, 2}, "Front", 0, {0, 0, 1, 1}},   // higher layer, earlier in tree
    {"BackLayer", {-2, 3}, {2, 2}, "Back", 9, {0, 1, 0, 1}},     // higher order, later in tree
    {"HighOrder", {2, 3}, {2, 2}, "Default", 1, {1, 1, 0, 1}},
    {"LowOrder", {2, 3}, {2, 2}, "Default", 0, {1, 0, 1, 1}},
    {"EarlierInTree", {6, 3}, {2, 2}, "Default", 0, {1, 1, 1, 1}},
    {"LaterInTree", {6, 3}, {2, 2}, "Default", 0, {0, 1, 1, 1}},
    {"UnderUi", {0, 0}, {3, 3}, "Front", 0, {0.5f, 0.5f, 0.5f, 1}},
    {"HalfAlpha", {3.5f, 0}, {1, 1}, "Default", 0, {1, 1, 1, 0.5f}},
};

// Gives each test a new engine with the fixture scene already drawn once. A test that changes the
// scene must step another frame before a capture can show the change.
class SceneDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = scratchDir("data");
        EngineConfig config;
        config.screen = backend_.screen();
        // Lowest layer first: layerIndex gives the place in this list, and a later layer is drawn
        // over an earlier one whatever the orders within them are.
        config.layers = {"Back", "Default", "Front"};
        config.dataDir = dataDir_;
        engine_ = std::make_unique<Engine>(config);
        backend_.attach(*engine_);
        engine_->registerScene("Fixture", [this](Scene& scene) {
            build(scene);
            return true;
        });
        engine_->loadScene("Fixture");
        // The first frame brings up the loaded scene and draws it, so a test can look up objects
        // and capture at once.
        backend_.stepFrame(*engine_, kFrame, {});
    }
    void TearDown() override {
        // The shared backend outlives this engine, so it has to let go of it before the shutdown.
        backend_.detach(*engine_);
        engine_->shutdown();
        // Given an error code, remove_all reports trouble there instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    virtual void build(Scene& scene) {
        auto& camera = scene.createObject("Camera");
        camera.setLocalPosition({0, 0, -10});
        // This is half the visible height: 10 units over 360 pixels make 36 pixels per unit, and
        // 640 pixels show about 17.8 units across.
        camera.addCamera().orthographicSize = 5;
        for (const Box& box : kBoxes) {
            auto& object = scene.createObject(box.name);
            object.setLocalPosition({box.at.x, box.at.y, 0});
            auto& sprite = object.addSprite();
            sprite.size = box.size;
            sprite.color = box.color;
            sprite.draw = {engine_->layerIndex(box.layer).value(), box.order};
            // The click area is as large as the sprite, so a spot where boxes overlap in the
            // picture is also one where they compete for the click.
            object.addClickArea().size = box.size;
            object.addScript<ClickRecorder>(&clicks_);
        }
        auto& ui = scene.createObject("Ui");
        ui.addUiLayer();
        auto& panel = scene.createObject("Panel", &ui);  // reference pixels: 80 x 80
        auto& sprite = panel.addSprite();
        sprite.size = {80, 80};
        sprite.color = {1, 0.5f, 0, 1};
        sprite.draw = {engine_->layerIndex("Back").value(), 0};  // the lowest layer, still over the world
        panel.addClickArea().size = {80, 80};
        panel.addScript<ClickRecorder>(&clicks_);

        auto& hello = scene.createObject("Hello");
        hello.setLocalPosition({-4, -3, 0});
        hello.addTextLabel().text = "Hello";
        hello.textLabel()->fontSize = 1.2f;
        auto& marked = scene.createObject("Marked");
        marked.setLocalPosition({4, -3, 0});
        marked.addTextLabel().text = "abab <color=yellow>cdcd</color>";
        marked.textLabel()->fontSize = 1.2f;

        // The light reaches from x -4.5 to -2.5 and from y -1 to 1, clear of the boxes, so its
        // glow falls on the black background.
        auto& lamp = scene.createObject("Lamp");
        lamp.setLocalPosition({-3.5f, 0, 0});
        auto& light = lamp.addLight();
        light.color = {1, 0.2f, 0, 1};
        light.radius = 1;
    }

    Vec2 pixel(float x, float y) const { return engine_->worldToScreen({x, y, 0}); }
    // Captures are numbered, so a test that takes several does not overwrite an earlier file.
    std::unique_ptr<Frame> frame() {
        auto file = dataDir_ / ("frame" + std::to_string(captures_++) + ".png");
        EXPECT_TRUE(backend_.capture(file));
        auto f = std::make_unique<Frame>(file);
        EXPECT_TRUE(f->ok());
        return f;
    }
    SDL_Color spriteColor(const std::string& name) const {
        return toSdl(engine_->scene()->findActive(name)->sprite()->color);
    }
    // Plays a click as two frames: the button goes down in the first and is released at the same
    // place in the second.
    void press(Vec2 at) {
        InputState down;
        down.pointerPressed = down.pointerHeld = true;
        down.pointerPosition = at;
        backend_.stepFrame(*engine_, kFrame, down);
        InputState up;
        up.pointerReleased = true;
        up.pointerPosition = at;
        backend_.stepFrame(*engine_, kFrame, up);
    }
    // Pixels in a box around a world point that pass `test`.
    int count(const Frame& f, Vec2 centre, float halfWidth, float halfHeight,
              const std::function<bool(SDL_Color)>& test) const {
        // World y grows upwards and pixel rows grow downwards, so the top left corner takes plus
        // halfHeight. Around {-4, -3} with half sizes 2.5 and 0.8, the area is x -6.5 to -1.5 and
        // y -2.2 to -3.8, which is about columns 86 to 266 and rows 259 to 316.
        Vec2 a = pixel(centre.x - halfWidth, centre.y + halfHeight), b = pixel(centre.x + halfWidth, centre.y - halfHeight);
        int n = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x)
                if (test(f.at(float(x), float(y)))) ++n;
        return n;
    }

    SdlBackend& backend_ = sharedBackend();
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> clicks_;
    int captures_ = 0;
};

TEST_F(SceneDrawing, ScreenFollowsTheWindow) {
    EXPECT_EQ(backend_.screen().width, 640);
    EXPECT_EQ(backend_.screen().height, 360);
    EXPECT_EQ(engine_->screen().width, 640);
    EXPECT_EQ(engine_->screen().height, 360);
    auto f = frame();
    EXPECT_EQ(f->width(), 640);
    EXPECT_EQ(f->height(), 360);
}

TEST_F(SceneDrawing, EachSpotShowsWhatTheDrawingOrderPutsOnTop) {
    struct Spot {
        const char* what;
        Vec2 at;
        SDL_Color expected;
    };
    // A half of full brightness comes out as 128, which gives the greys and the orange's green
    // part. The spot at x 1.2 is inside the grey box, whose half width is 1.5, but past the
    // panel's edge; the one at y -1.8 is just below that box and above the labels.
    const Spot spots[] = {
        {"a lone box in its colour", {-6, 3}, {255, 0, 0, 255}},
        {"a higher layer over a higher order", {-2, 3}, {0, 0, 255, 255}},
        {"a higher order within a layer", {2, 3}, {255, 255, 0, 255}},
        {"the later in tree order on a tie", {6, 3}, {0, 255, 255, 255}},
        {"a UI sprite on the lowest layer over a world sprite on the highest", {0, 0}, {255, 128, 0, 255}},
        {"the world box around the UI panel", {1.2f, 0}, {128, 128, 128, 255}},
        {"half alpha over the black background", {3.5f, 0}, {128, 128, 128, 255}},
        {"the background", {0, -1.8f}, {0, 0, 0, 255}},
    };
    auto f = frame();
    for (const Spot& spot : spots) {
        SDL_Color got = f->at(pixel(spot.at.x, spot.at.y).x, pixel(spot.at.x, spot.at.y).y);
        EXPECT_TRUE(near(got, spot.expected)) << spot.what << ": got " << str(got) << ", expected " << str(spot.expected);
    }
}

TEST_F(SceneDrawing, BoxesKeepTheirShapeAndEdges) {
    // 2 world units at 36 pixels per unit: 72 pixels, centred on the object.
    auto f = frame();
    // The centre is at pixel {104, 72} and the edges are 36 pixels away. Probing at 35 and at 38
    // leaves room for rounding while still catching a box that is a few pixels too small or too
    // large.
    Vec2 c = pixel(-6, 3);
    EXPECT_TRUE(near(f->at(c.x - 35, c.y), {255, 0, 0, 255}));
    EXPECT_TRUE(near(f->at(c.x + 35, c.y + 35), {255, 0, 0, 255}));
    EXPECT_TRUE(near(f->at(c.x - 38, c.y), {0, 0, 0, 255}));
    EXPECT_TRUE(near(f->at(c.x, c.y + 38), {0, 0, 0, 255}));
}

TEST_F(SceneDrawing, ClicksGoToWhatIsDrawnOnTop) {
    struct Case {
        Vec2 at;
        const char* clicked;
    };
    const Case cases[] = {
        {{-6, 3}, "Alone"},         {{-2, 3}, "FrontLayer"}, {{2, 3}, "HighOrder"},
        {{6, 3}, "LaterInTree"},    {{0, 0}, "Panel"},       {{1.2f, 0}, "UnderUi"},
    };
    // One picture serves all the cases, because a click only adds to the log and changes nothing
    // that is drawn.
    auto f = frame();
    for (const Case& c : cases) {
        clicks_.clear();
        Vec2 at = pixel(c.at.x, c.at.y);
        press(at);
        // Exactly one click is wanted: boxes underneath cover the same spot, and they must not
        // receive it as well.
        ASSERT_EQ(clicks_.size(), 1u) << c.clicked;
        EXPECT_EQ(clicks_[0], c.clicked);
        // Compares the box that took the click with the pixel drawn there, so the order for clicks
        // and the order for drawing are held against each other and not only against the table.
        SDL_Color drawn = f->at(at.x, at.y);
        EXPECT_TRUE(near(drawn, spriteColor(clicks_[0]))) << c.clicked << " got the click but " << str(drawn)
                                                          << " is drawn there";
    }
    clicks_.clear();
    press(pixel(0, -1.8f));
    EXPECT_TRUE(clicks_.empty()) << "a press on the background clicks nothing";
}

TEST_F(SceneDrawing, LabelsShowTheirTextInTheirColours) {
    auto f = frame();
    // Glyph edges blend into the background, so the limits are wide and pixels are counted instead
    // of matched exactly. Low blue is what tells yellow from white.
    auto lit = [](SDL_Color c) { return c.r > 60 || c.g > 60 || c.b > 60; };
    auto white = [](SDL_Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto yellow = [](SDL_Color c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    EXPECT_GT(count(*f, {-4, -3}, 2.5f, 0.8f, lit), 50) << "no text where \"Hello\" is";
    EXPECT_EQ(count(*f, {-4, -3}, 2.5f, 0.8f, yellow), 0);
    EXPECT_GT(count(*f, {4, -3}, 3.5f, 0.8f, white), 30) << "the unmarked part is in the label's colour";
    EXPECT_GT(count(*f, {4, -3}, 3.5f, 0.8f, yellow), 30) << "the marked part is in yellow";
    // The marked run comes after the plain one.
    EXPECT_EQ(count(*f, {2.5f, -3}, 1.5f, 0.8f, yellow), 0);
}

TEST_F(SceneDrawing, ChangedTextIsDrawnAnew) {
    // The earlier picture proves that the area did hold text. Without it, the zero below could
    // also come from a label that was never drawn.
    auto before = frame();
    TextLabel* label = engine_->scene()->findActive("Hello")->textLabel();
    label->text = "";
    backend_.stepFrame(*engine_, kFrame, {});
    auto after = frame();
    auto lit = [](SDL_Color c) { return c.r > 60 || c.g > 60 || c.b > 60; };
    EXPECT_GT(count(*before, {-4, -3}, 2.5f, 0.8f, lit), 50);
    EXPECT_EQ(count(*after, {-4, -3}, 2.5f, 0.8f, lit), 0);
}

// The parts build on each other: the fade leaves alpha at 0.5 and the pulse leaves the scale at
// 1.10. That is why the frames at rest bring one render, for the scale the label has come to, and
// why further frames at rest add none.
TEST_F(SceneDrawing, ALabelWhoseScaleOrAlphaMovesIsNotRenderedAgain) {
    SceneObject& hello = *engine_->scene()->findActive("Hello");
    TextLabel& label = *hello.textLabel();
    // Calls change with 1, 2 and so on, each time before a frame, and returns how many texts were
    // rendered meanwhile. Only the difference is used, because the shared backend's counter
    // carries over from earlier tests. The other label counts too, so it must not be rendered
    // again either.
    auto rendersOver = [&](const std::function<void(int)>& change, int frames) {
        const uint64_t before = backend_.textsRendered();
        for (int i = 1; i <= frames; ++i) {
            change(i);
            backend_.stepFrame(*engine_, kFrame, {});
        }
        return backend_.textsRendered() - before;
    };
    // A pulse and a fade: the text drawn first is stretched and faded.
    EXPECT_EQ(rendersOver([&](int i) { label.color.a = 1 - 0.05f * float(i); }, 10), 0u);
    EXPECT_EQ(rendersOver([&](int i) { hello.setLocalScale(Vec3{1, 1, 1} * (1 + 0.01f * float(i))); }, 10), 0u);
    // Still, the lit text covers the stretched box.
    auto lit = [](SDL_Color c) { return c.r > 30 || c.g > 30 || c.b > 30; };
    // The limit of 30 is lower than in the other tests because the text is at half alpha by now,
    // which brings white down to about 128.
    EXPECT_GT(count(*frame(), {-4, -3}, 2.5f, 0.8f, lit), 50);
    // At rest the text is rendered once at its own size; new text is rendered at once.
    EXPECT_EQ(rendersOver([](int) {}, 3), 1u);
    // The text differs in each frame, from "Hello 1" to "Hello 3", so no earlier rendering fits
    // and three frames need three renders.
    EXPECT_EQ(rendersOver([&](int i) { label.text = "Hello " + std::to_string(i); }, 3), 3u);
    // A scale far from the rendered one is rendered at its own size.
    EXPECT_EQ(rendersOver([&](int i) { hello.setLocalScale(Vec3{1, 1, 1} * float(1 + i)); }, 2), 2u);
}

TEST_F(SceneDrawing, HiddenAndInactiveThingsAreNotDrawn) {
    // Things are hidden in three ways: by the sprite's own flag, by the object's active state, and
    // by the parent's active state, which takes Panel away along with Ui. The box underneath must
    // then show in each place.
    engine_->scene()->findActive("FrontLayer")->sprite()->visible = false;
    engine_->scene()->findActive("LaterInTree")->setActive(false);
    engine_->scene()->findActive("Ui")->setActive(false);
    backend_.stepFrame(*engine_, kFrame, {});
    auto f = frame();
    EXPECT_TRUE(near(f->at(pixel(-2, 3).x, pixel(-2, 3).y), spriteColor("BackLayer")));
    EXPECT_TRUE(near(f->at(pixel(6, 3).x, pixel(6, 3).y), spriteColor("EarlierInTree")));
    EXPECT_TRUE(near(f->at(pixel(0, 0).x, pixel(0, 0).y), spriteColor("UnderUi")));
}

TEST_F(SceneDrawing, ALightGlowsInItsColourWithinItsRadius) {
    auto f = frame();
    Vec2 c = pixel(-3.5f, 0);
    SDL_Color centre = f->at(c.x, c.y);
    // The light's colour is {1, 0.2, 0}, so red must lead, green must stay well under half of it,
    // and blue must be almost absent.
    EXPECT_GT(centre.r, 100) << str(centre);
    EXPECT_LT(centre.g, centre.r / 2) << str(centre);
    EXPECT_LT(centre.b, 10) << str(centre);
    // 1.1 units is about 40 pixels from the centre, just past the radius of 1 unit, or 36 pixels.
    SDL_Color outside = f->at(pixel(-3.5f, 1.1f).x, pixel(-3.5f, 1.1f).y);
    EXPECT_TRUE(near(outside, {0, 0, 0, 255})) << str(outside);

    // The comparison below needs a first reading under 255, because a colour channel cannot rise
    // above that.
    engine_->scene()->findActive("Lamp")->light()->intensity = 2;
    backend_.stepFrame(*engine_, kFrame, {});
    SDL_Color brighter = frame()->at(c.x, c.y);
    EXPECT_GT(brighter.r, centre.r) << "a stronger light is brighter";
}

TEST_F(SceneDrawing, CaptureRequestedInAFrameShowsThatFrame) {
    // A script changes the scene and asks for a capture in the same frame, as
    // a share button does: the picture must show the change.
    SceneObject* alone = engine_->scene()->findActive("Alone");
    // The script runs inside the next stepFrame, before the drawing, and the capture is taken
    // after it. The file must therefore hold the new green and not the red the box was built with.
    alone->addScript<OnFirstFrame>([](OnFirstFrame& self) {
        self.object().sprite()->color = {0, 1, 0, 1};
        self.engine().requestCapture("shot.png");
    });
    backend_.stepFrame(*engine_, kFrame, {});
    auto file = dataDir_ / "shot.png";
    ASSERT_TRUE(std::filesystem::exists(file));
    // A finished capture stands under its final name, with no partial file left beside it.
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "shot.png.partial"));
    Frame shot(file);
    ASSERT_TRUE(shot.ok());
    Vec2 at = pixel(-6, 3);
    EXPECT_TRUE(near(shot.at(at.x, at.y), {0, 255, 0, 255})) << str(shot.at(at.x, at.y));
    EXPECT_EQ(shot.at(at.x, at.y).a, 255) << "captures are opaque";
}

TEST_F(SceneDrawing, CaptureToAnUnwritablePlaceFailsAndSaysSo) {
    // The parent folder does not exist. The capture must return false and must not create the
    // folder on the way.
    EXPECT_FALSE(backend_.capture(dataDir_ / "no-such-folder" / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "no-such-folder"));
}

TEST_F(SceneDrawing, APointerPictureIsDrawnAtThePointerOverEverything) {
    std::string error;
    auto pointer = std::make_shared<PointerPicture>();
    pointer->picture = backend_.media().loadPicture(sharedContent() / "pictures/white.png", "pictures/white.png", error);
    ASSERT_TRUE(pointer->picture) << error;
    // The hot spot is the point of the picture that lies on the pointer, so the picture starts 10
    // pixels left of and above it. A probe at -9 is therefore inside, and one at +12 is past the
    // far edge, where the red box shows again.
    pointer->hotspot = {10, 10};
    engine_->services().set(pointer);
    InputState input;
    Vec2 over = pixel(-6, 3);  // over the red box
    input.pointerPosition = over;
    backend_.stepFrame(*engine_, kFrame, input);
    auto f = frame();
    EXPECT_TRUE(near(f->at(over.x, over.y), {255, 255, 255, 255}));
    EXPECT_TRUE(near(f->at(over.x - 9, over.y - 9), {255, 255, 255, 255}));
    EXPECT_TRUE(near(f->at(over.x + 12, over.y + 12), {255, 0, 0, 255}));

    // Once the service is gone, the same pointer position must show the red box again.
    engine_->services().erase<PointerPicture>();
    backend_.stepFrame(*engine_, kFrame, input);
    EXPECT_TRUE(near(frame()->at(over.x, over.y), {255, 0, 0, 255}));
}

// A colour cursor needs its hot spot on the picture: one past an edge moves
// onto the last pixel, a fraction drops to the pixel it lies in.
TEST(PointerCursor, TheHotSpotLiesOnThePicture) {
    struct Case {
        Vec2 wanted;
        int width, height;
        Vec2 taken;
    };
    // The last pixel is at width - 1 and height - 1: {64, 32} on a 64 x 32 picture becomes {63,
    // 31}, and {-5, 400} becomes {0, 31}. NaN is neither below nor above a limit, so plain
    // comparisons would let it through; it has to come out as 0.
    for (const Case& c : {Case{{32, 16}, 64, 32, {32, 16}}, Case{{7.5f, 4.5f}, 15, 9, {7, 4}},
                          Case{{64, 32}, 64, 32, {63, 31}}, Case{{-5, 400}, 64, 32, {0, 31}},
                          Case{{std::nanf(""), 3}, 8, 8, {0, 3}}, Case{{0, 0}, 1, 1, {0, 0}}}) {
        EXPECT_EQ(cursorHotSpot(c.wanted, c.width, c.height), c.taken) << c.wanted.x << ", " << c.wanted.y;
    }
}

TEST_F(SceneDrawing, AttachInstallsTheServicesAndDetachTakesThemAway) {
    EXPECT_NE(engine_->services().get<AudioOutput>(), nullptr);
    EXPECT_NE(engine_->services().get<MediaLoader>(), nullptr);
    backend_.detach(*engine_);
    EXPECT_EQ(engine_->services().get<AudioOutput>(), nullptr);
    EXPECT_EQ(engine_->services().get<MediaLoader>(), nullptr);
    // The backend still steps this engine, but after the detach a capture request must no longer
    // produce a file.
    engine_->requestCapture("after-detach.png");
    backend_.stepFrame(*engine_, kFrame, {});
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "after-detach.png"));
    backend_.attach(*engine_);  // TearDown detaches again
}

// A scene with only a camera and one 2 x 2 box at the centre, on a window of
// a given size: a wider window shows more world, never a stretched one.
TEST(WindowShape, AWiderWindowShowsMoreWorldWithoutStretching) {
    // The height sets the scale. At 360 pixels a unit is 36 pixels and the box 72; at 240 a unit
    // is 24 pixels and the box 48. The width only decides how much is seen: 720 x 240 shows 30
    // units across, 360 x 360 shows 10.
    for (auto [w, h] : {std::pair{640, 360}, {360, 360}, {720, 240}}) {
        std::string error;
        auto backend = openBackend(w, h, error);
        ASSERT_TRUE(backend) << error;
        SceneOnBackend shown(*backend, [](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& box = scene.createObject("Box").addSprite();
            box.size = {2, 2};
            box.color = {1, 0, 0, 1};
        });
        backend->stepFrame(shown.engine, kFrame, {});
        auto file = scratchDir("shape") / "frame.png";
        ASSERT_TRUE(backend->capture(file));
        Frame f(file);
        ASSERT_EQ(f.width(), w);
        ASSERT_EQ(f.height(), h);
        int across = 0, down = 0;
        // A match counts as 1, so the two sums are the box's width along the middle row and its
        // height along the middle column.
        for (int x = 0; x < w; ++x) across += near(f.at(float(x), h / 2.0f), {255, 0, 0, 255});
        for (int y = 0; y < h; ++y) down += near(f.at(w / 2.0f, float(y)), {255, 0, 0, 255});
        EXPECT_NEAR(down, h / 5, 1) << w << "x" << h << ": 2 of the 10 units of height";
        EXPECT_NEAR(across, down, 1) << w << "x" << h << ": a square stays square";
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// Bad scene data never stops the drawing: enormous, infinite and undefined
// sizes and positions are drawn as far as they make sense, or skipped.
TEST(AbsurdScenes, AreDrawnOrSkippedWithoutHarm) {
    SdlBackend& backend = sharedBackend();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    SceneOnBackend shown(backend, [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& cover = scene.createObject("Cover");  // a filled box far larger than the world
        // At 36 pixels per unit this box would be 3.6e8 pixels wide, so nearly all of it lies
        // outside the picture.
        cover.setLocalScale({1e7f, 1e7f, 1});
        cover.addSprite().size = {1, 1};
        cover.sprite()->color = {0, 1, 0, 1};
        auto& lamp = scene.createObject("Lamp");
        lamp.addLight().radius = 1e7f;
        lamp.light()->color = {0, 0, 1, 1};
        auto& shout = scene.createObject("Shout");
        shout.addTextLabel().text = "X";
        shout.textLabel()->fontSize = 1e6f;
        shout.textLabel()->wrapWidth = 1e9f;
        // Each odd position goes to a sprite, a label and a light, so all three kinds meet a place
        // that has no pixel.
        for (Vec3 odd : {Vec3{nan, 0, 0}, Vec3{inf, 0, 0}, Vec3{0, -inf, 0}}) {
            auto& o = scene.createObject("Odd");
            o.setLocalPosition(odd);
            o.addSprite().size = {1, 1};
            o.addTextLabel().text = "odd";
            o.addLight();
        }
        auto& infinite = scene.createObject("InfiniteScale");
        infinite.setLocalScale({inf, nan, 1});
        infinite.addSprite().size = {1, 1};
        infinite.addTextLabel().text = "odd";
    });
    backend.stepFrame(shown.engine, 1.0 / 60, {});
    auto file = scratchDir("absurd") / "frame.png";
    ASSERT_TRUE(backend.capture(file));
    Frame f(file);
    SDL_Color corner = f.at(5, 5);
    EXPECT_GT(corner.g, 200) << "the huge box covers the screen: " << str(corner);
    // The cover's colour has no blue in it, so the cover alone cannot meet this check.
    EXPECT_GT(corner.b, 0) << "the huge light shines on it: " << str(corner);

    // A visible height of zero leaves no scale between units and pixels. The frame and the capture
    // must still come through; what the picture then shows is not checked.
    shown.engine.scene()->findActive("Camera")->camera()->orthographicSize = 0;
    backend.stepFrame(shown.engine, 1.0 / 60, {});
    EXPECT_TRUE(backend.capture(file));
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// A label 8 units wide (wrapWidth) centred on its object: its alignment puts
// a short text at the box's left edge, in its middle or at its right edge.
TEST(LabelAlignment, PlacesTheTextInsideTheWrapBox) {
    SdlBackend& backend = sharedBackend();
    struct Case {
        TextLabel::Align align;
        float from, to;  // world x where the text must lie
    };
    // The wrap box spans x -4 to 4. Each case allows the text a stretch of 2 units, and the three
    // stretches do not overlap, so one alignment cannot pass for another.
    for (const Case& c : {Case{TextLabel::Align::Left, -4, -2}, Case{TextLabel::Align::Center, -1, 1},
                          Case{TextLabel::Align::Right, 2, 4}}) {
        SceneOnBackend shown(backend, [&](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& label = scene.createObject("Label").addTextLabel();
            label.text = "Hi";
            label.fontSize = 1;
            label.wrapWidth = 8;
            label.align = c.align;
        });
        Engine& engine = shown.engine;
        backend.stepFrame(engine, 1.0 / 60, {});
        auto file = scratchDir("align") / "frame.png";
        ASSERT_TRUE(backend.capture(file));
        Frame f(file);
        int inside = 0, outside = 0;
        for (int x = 0; x < f.width(); ++x)
            for (int y = int(engine.worldToScreen({0, 1, 0}).y); y < int(engine.worldToScreen({0, -1, 0}).y); ++y) {
                SDL_Color p = f.at(float(x), float(y));
                // Dark pixels are background or faint glyph edges and are left out. The others are
                // turned back into world x and counted by whether they fall in the allowed
                // stretch.
                if (p.r < 100) continue;
                float worldX = engine.screenToWorld({float(x), float(y)}).x;
                (worldX >= c.from && worldX <= c.to ? inside : outside)++;
            }
        // Lit pixels are required inside as well, because a picture without text would also have
        // none outside.
        EXPECT_GT(inside, 20) << "align " << int(c.align);
        EXPECT_EQ(outside, 0) << "align " << int(c.align);
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// Labels are set in the content's own font; the system's is only a fallback.
TEST(Fonts, TheContentsOwnFontComesFirst) {
    const auto game = std::filesystem::path(VOSTREL_SOURCE_DIR) / "content";
    EXPECT_EQ(findFont(game), game / "fonts" / "DejaVuSans.ttf") << "the game ships the font its labels use";

    auto dir = scratchDir("fonts");
    writeFile(dir / "fonts" / "b.ttf", "");
    writeFile(dir / "fonts" / "a.TTF", "");
    writeFile(dir / "fonts" / "0-readme.txt", "");
    // Two files qualify and the first by name wins, with the ending accepted in capitals too. The
    // text file would sort before both but is not a font.
    EXPECT_EQ(findFont(dir), dir / "fonts" / "a.TTF");
    // A folder without fonts leads to the fallback, so the result must not come from the folder
    // used just before.
    EXPECT_NE(findFont(scratchDir("no-fonts")).parent_path(), dir / "fonts");
}

}  // namespace
}  // namespace vostrel
