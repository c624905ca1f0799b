// Pointer presses and contact areas, delivered in step 2 of the frame.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace vostrel {
namespace {

using testing::CallLog;
using testing::EngineTest;
using testing::LogScript;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture's screen is 1000 x 500 pixels; a camera at the origin with the
// default size shows 20 x 10 world units, so one pixel is 0.02 units.
class ClickTest : public EngineTest {
protected:
    InputState pressAt(Vec2 pixel) {
        InputState in;
        in.pointerPressed = in.pointerHeld = true;
        in.pointerPosition = pixel;
        return in;
    }
    void click(Vec2 pixel) { frame(1.0 / 60, pressAt(pixel)); }
};

struct Overlap {
    const char* what;
    std::function<void(SceneObject& a, SceneObject& b, SceneObject& ui)> setup;
    Vec2 pixel;
    const char* expected;  // whose script gets the click, "" for nobody
};

TEST_F(ClickTest, TopmostEnabledAreaUnderThePointerGetsTheClick) {
    const Overlap cases[] = {
        {"same draw order: later in the tree", [](auto&, auto&, auto&) {}, {500, 250}, "b"},
        {"higher layer", [](auto& a, auto&, auto&) { a.addSprite().draw.layer = 1; }, {500, 250}, "a"},
        {"higher order in a layer", [](auto& a, auto& b, auto&) {
             a.addSprite().draw = {1, 5};
             b.addSprite().draw = {1, 4};
         }, {500, 250}, "a"},
        {"layer beats order", [](auto& a, auto& b, auto&) {
             a.addSprite().draw = {1, 0};
             b.addSprite().draw = {0, 99};
         }, {500, 250}, "a"},
        {"a text label's layer counts too", [](auto& a, auto& b, auto&) {
             a.addTextLabel().draw.layer = 2;
             b.addSprite().draw.layer = 1;
         }, {500, 250}, "a"},
        {"UI over any world layer", [](auto& a, auto& b, auto& ui) {
             a.setParent(&ui, false);
             a.clickArea()->size = {100, 100};  // reference pixels
             b.addSprite().draw.layer = 9;
         }, {500, 250}, "a"},
        {"disabled area is skipped", [](auto&, auto& b, auto&) { b.clickArea()->enabled = false; }, {500, 250}, "a"},
        {"inactive object is skipped", [](auto&, auto& b, auto&) { b.setActive(false); }, {500, 250}, "a"},
        {"destroyed object is skipped", [](auto&, auto& b, auto&) { b.destroy(); }, {500, 250}, "a"},
        {"inactive parent hides the area", [](auto&, auto& b, auto& ui) {
             b.setParent(&ui, true);
             ui.setActive(false);
         }, {500, 250}, "a"},
        // the topmost area takes the press even when its script is switched off
        {"disabled script still covers", [](auto&, auto& b, auto&) { b.scripts()[0]->setEnabled(false); },
         {500, 250}, ""},
        {"edge of the box is inside", [](auto&, auto&, auto&) {}, {525, 250}, "b"},  // 0.5 units right
        {"outside every area", [](auto&, auto&, auto&) {}, {600, 250}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        SceneObject *a = nullptr, *b = nullptr, *ui = nullptr;
        start([&](Scene& s) {
            s.createObject("Camera").addCamera();
            ui = &s.createObject("Ui");
            ui->addUiLayer();
            a = &s.createObject("A");
            a->addClickArea();
            a->addScript<LogScript>(log, "a");
            b = &s.createObject("B");
            b->addClickArea();
            b->addScript<LogScript>(log, "b");
        });
        c.setup(*a, *b, *ui);
        frame();  // lets the UI layer take its place
        log.clear();
        click(c.pixel);
        if (*c.expected)
            EXPECT_THAT(log, ElementsAre(std::string(c.expected) + ":clicked"));
        else
            EXPECT_THAT(log, IsEmpty());
    }
}

TEST_F(ClickTest, WorldAreasAreHitThroughTheMainCamera) {
    SceneObject *cam = nullptr, *lever = nullptr;
    start([&](Scene& s) {
        auto& off = s.createObject("OffCamera");
        off.addCamera();
        off.camera()->enabled = false;  // the main camera is the first enabled one
        cam = &s.createObject("Camera");
        cam->addCamera();
        cam->setPosition({50, 10, -10});
        lever = &s.createObject("Lever");
        lever->setPosition({52, 11, 0});
        lever->setLocalScale({2, 2, 1});
        lever->addClickArea().size = {1, 1};  // 2 x 2 world units
        lever->addScript<LogScript>(log, "lever");
    });
    EXPECT_EQ(engine.mainCamera(), cam->camera());
    const Vec2 pixel = engine.worldToScreen({52, 11, 0});
    EXPECT_FLOAT_EQ(pixel.x, 600);
    EXPECT_FLOAT_EQ(pixel.y, 200);
    const Vec3 back = engine.screenToWorld(pixel);
    EXPECT_FLOAT_EQ(back.x, 52);
    EXPECT_FLOAT_EQ(back.y, 11);

    log.clear();
    click({600 + 45, 200});  // 0.9 units right: inside the scaled box
    click({600 + 55, 200});  // 1.1 units right: outside
    InputState held;         // held without a new press: no click
    held.pointerHeld = true;
    held.pointerPosition = pixel;
    frame(1.0 / 60, held);
    EXPECT_THAT(log, ElementsAre("lever:clicked"));
}

TEST_F(ClickTest, UiLayerIsPlacedOnTheCameraAndScaledToTheScreen) {
    SceneObject *cam = nullptr, *ui = nullptr, *button = nullptr;
    start([&](Scene& s) {
        cam = &s.createObject("Camera");
        cam->addCamera();
        ui = &s.createObject("Ui");
        ui->addUiLayer().matchWidthOrHeight = 1;  // scale with the height
        button = &s.createObject("Button", ui);
        button->setLocalPosition({300, 100, 0});  // reference pixels from the centre
        button->addClickArea().size = {80, 40};
        button->addScript<LogScript>(log, "button");
    });
    cam->setPosition({30, -4, -10});
    frame();
    log.clear();
    // The reference screen is 720 pixels high and this one 500: one
    // reference pixel is 500/720 screen pixels of 0.02 units each.
    const float u = 500.0f / 720.0f * 0.02f;
    EXPECT_FLOAT_EQ(engine.uiUnitsPerPixel(*ui->uiLayer()), u);
    EXPECT_FLOAT_EQ(ui->position().x, 30);
    EXPECT_FLOAT_EQ(ui->position().y, -4);
    EXPECT_FLOAT_EQ(ui->worldScale().x, u);
    const Vec2 pixel = engine.worldToScreen(button->position());
    EXPECT_NEAR(pixel.x, 500 + 300 * 500.0f / 720.0f, 0.01);
    click(pixel);
    EXPECT_THAT(log, ElementsAre("button:clicked"));
}

TEST_F(ClickTest, LayerMeasuredInWorldUnitsSpansTheViewOnEveryScreen) {
    SceneObject* ui = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera().orthographicSize = 5;
        ui = &s.createObject("Ui");
        UiLayer& layer = ui->addUiLayer();
        layer.matchWidthOrHeight = 1;
        layer.referenceScreen = {1, 10};
    });
    struct Case {
        int width, height;
        float defaultLayerScale;  // the game's 1280 x 720 reference, matched half and half
    };
    const Case cases[] = {{1280, 720, 10.0f / 720}, {720, 1280, 10.0f / 1280}, {2000, 500, 0.02f * 1.0416667f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine.screen() = {c.width, c.height};
        frame();
        EXPECT_FLOAT_EQ(engine.uiUnitsPerPixel(*ui->uiLayer()), 1);
        EXPECT_FLOAT_EQ(ui->worldScale().y, 1);
        UiLayer plain;
        EXPECT_NEAR(engine.uiUnitsPerPixel(plain), c.defaultLayerScale, 1e-4);
    }
}

// A layer with a box to keep whole scales as usual while the box fits, and
// no larger than the box allows where it would not: its corners stay on the
// screen, and the tap on a corner still reaches it.
TEST_F(ClickTest, ABoxKeptWholeStaysOnEveryScreen) {
    SceneObject* ui = nullptr;
    start([&](Scene& s) {
        s.createObject("Camera").addCamera().orthographicSize = 5;
        ui = &s.createObject("Ui");
        ui->addUiLayer().keepWhole = {1280, 720};  // matched half and half to the game's 1280 x 720
        SceneObject& corner = s.createObject("Corner", ui);
        corner.setLocalPosition({-620, 340, 0});
        corner.addClickArea().size = {40, 40};
        corner.addScript<LogScript>(log, "corner");
    });
    struct Case {
        int width, height;
        float screenPerReference;
    };
    const Case cases[] = {{1280, 720, 1},      {2560, 1440, 2},      {2400, 1080, 1.5f},
                          {1080, 1920, 0.84375f}, {2048, 1536, 1.6f}, {720, 1280, 0.5625f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine.screen() = {c.width, c.height};
        frame();
        log.clear();
        EXPECT_NEAR(engine.uiUnitsPerPixel(*ui->uiLayer()), c.screenPerReference * 10.0f / float(c.height), 1e-6);
        const Vec2 corner = engine.worldToScreen(ui->child(0)->position());
        EXPECT_GE(corner.x - 20 * c.screenPerReference, -0.01f);
        EXPECT_GE(corner.y - 20 * c.screenPerReference, -0.01f);
        click(corner);
        EXPECT_THAT(log, ElementsAre("corner:clicked"));
    }
}

TEST_F(ClickTest, ContactIsReportedToBothSidesWhenTheOverlapBegins) {
    SceneObject *torch = nullptr, *water = nullptr;
    start([&](Scene& s) {
        torch = &s.createObject("Torch");
        torch->addContactArea();
        torch->addScript<LogScript>(log, "torch");
        water = &s.createObject("Water");
        water->setPosition({5, 0, 0});
        water->addContactArea().size = {2, 2};
        water->addScript<LogScript>(log, "water");
    });
    log.clear();
    torch->setPosition({3.5f, 0, 0});  // still apart: touching edges do not count
    frame();
    torch->setPosition({3.6f, 0, 0});
    frames(3);  // began once, however long it lasts
    torch->setPosition({0, 0, 0});
    frame();
    water->contactArea()->enabled = false;
    torch->setPosition({5, 0, 0});
    frame();
    water->contactArea()->enabled = true;
    frame();
    EXPECT_THAT(log, ElementsAre("torch:contact Water", "water:contact Torch", "torch:contact Water",
                                 "water:contact Torch"));
}


// A move within one frame is taken as a straight line from where the box was
// at the last check: a fast drag at a low frame rate still touches a thin
// wall it crossed, while a box put somewhere else on purpose does not.
TEST_F(ClickTest, AFastMoveAcrossAThinAreaStillReportsTheContact) {
    struct Case {
        const char* what;
        Vec3 to;             // where the torch is when the frame's check runs
        bool placed;         // the torch was put there, not moved
        bool waterMoves;     // the wall moves instead of the torch, the same way back
        const char* expected;
    };
    // The torch (1 x 1) starts at x = 0; the wall (0.2 wide, 4 high) stands at x = 5.
    const Case cases[] = {
        {"straight through", {10, 0, 0}, false, false, "torch:contact Water"},
        {"through at a slant", {10, 1.5f, 0}, false, false, "torch:contact Water"},
        {"past its end", {10, 6, 0}, false, false, ""},
        {"up to it, not into it", {4.3f, 0, 0}, false, false, ""},
        {"put beyond it", {10, 0, 0}, true, false, ""},
        {"the wall sweeps over the torch", {0, 0, 0}, false, true, "torch:contact Water"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject *torch = nullptr, *water = nullptr;
        start([&](Scene& s) {
            torch = &s.createObject("Torch");
            torch->addContactArea();
            torch->addScript<LogScript>(log, "torch");
            water = &s.createObject("Water");
            water->setPosition({5, 0, 0});
            water->addContactArea().size = {0.2f, 4};
        });
        frame();
        log.clear();
        if (c.waterMoves) {
            water->setPosition({-5, 0, 0});
        } else {
            torch->setPosition(c.to);
            if (c.placed) torch->contactArea()->placed();
        }
        frame(0.25);  // four frames a second
        frame(0.25);
        if (*c.expected)
            EXPECT_THAT(log, ElementsAre(c.expected));
        else
            EXPECT_THAT(log, IsEmpty());
    }
}

TEST_F(ClickTest, AnAreaShownAgainIsNotSweptFromWhereItWentAway) {
    SceneObject *torch = nullptr;
    start([&](Scene& s) {
        torch = &s.createObject("Torch");
        torch->addContactArea();
        torch->addScript<LogScript>(log, "torch");
        auto& water = s.createObject("Water");
        water.setPosition({5, 0, 0});
        water.addContactArea().size = {0.2f, 4};
    });
    log.clear();
    torch->setActive(false);
    frame();
    torch->setPosition({10, 0, 0});
    torch->setActive(true);
    frame();
    torch->contactArea()->enabled = false;
    frame();
    torch->setPosition({0, 0, 0});
    torch->contactArea()->enabled = true;
    frame();
    auto contacts = [&] {
        CallLog seen;
        for (const auto& entry : log)
            if (entry.find(":contact") != std::string::npos) seen.push_back(entry);
        return seen;
    };
    EXPECT_THAT(contacts(), IsEmpty());
    torch->setPosition({10, 0, 0});
    frame();
    EXPECT_THAT(contacts(), ElementsAre("torch:contact Water")) << "a move once it is back is swept again";
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// Among many areas (a world of rooms), a contact is told as among a few: a
// torch swept along a row of posts, in a field of posts spread over both
// axes, meets exactly the posts it crossed and those it rests on, each told
// once, in the order of the tree; the others, near on one axis only, never.
TEST_F(ClickTest, AmongManyAreasAMoveMeetsExactlyWhatItCrosses) {
    SceneObject* torch = nullptr;
    start([&](Scene& s) {
        // Posts 1 x 1 at x = 0, 3, 6, ... 57 on the rows y = 0 and y = 10.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 20; ++i) {
                SceneObject& post = s.createObject("Post" + std::to_string(row) + "-" + std::to_string(i));
                post.setPosition({3.0f * float(i), 10.0f * float(row), 0});
                post.addContactArea();
                post.addScript<LogScript>(log, post.name());
            }
        torch = &s.createObject("Torch");
        torch->setPosition({-5, 0, 0});
        torch->addContactArea().size = {0.5f, 0.5f};
    });
    frame();
    log.clear();
    torch->setPosition({7.5f, 0, 0});  // across posts 0, 3 and 6 of the first row, resting by none
    frame();
    EXPECT_THAT(log, ElementsAre("Post0-0:contact Torch", "Post0-1:contact Torch", "Post0-2:contact Torch"));
    log.clear();
    torch->setPosition({9, 0.2f, 0});  // onto post 9, and stays
    frames(3);
    EXPECT_THAT(log, ElementsAre("Post0-3:contact Torch"));
}

}  // namespace
}  // namespace vostrel
