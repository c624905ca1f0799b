// Pads and held keys through the window's events: a pad's buttons and stick
// become the keys of play without a pointer, and the highlight they move is
// drawn over the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/game_pads.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Sends made-up SDL events through the window's backend into an engine and checks the keys,
// highlight, pointer state and clicks that result. The event builders fill in SDL's structures,
// frameWith queues them and runs one frame, and the tests then read the engine's input and its
// highlight. The scene holds two clickable sprites whose scripts add their object's name to one
// shared list. The backend outlives each test, so its event queue is emptied on both sides of one.
class Counter : public ObjectScript {
public:
    explicit Counter(std::vector<std::string>* log) : log_(log) {}
    void clicked() override { log_->push_back(object().name()); }

private:
    // Borrowed from the fixture: both sprites write to the same list, so it also keeps the order
    // of the clicks.
    std::vector<std::string>* log_;
};

SDL_Event padButton(Uint32 type, SDL_GameControllerButton button, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL's axis values run from -32768 to 32767 with 0 at rest; negative is left on the X axis.
SDL_Event padStick(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = value;
    return e;
}

// The repeat field stays zero, so a press counts as a first press and not as the keyboard's
// auto-repeat.
SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    return e;
}

class PadInput : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        // With the backend's own screen size, the highlight's box is in the same pixels as a
        // captured frame.
        config.screen = backend_.screen();
        engine_ = std::make_unique<Engine>(config);
        backend_.attach(*engine_);
        engine_->registerScene("Buttons", [this](Scene& scene) {
            // The sprites span -5 to -3 and 3 to 5 across, so left and right each have one clear
            // target.
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            for (auto [name, x] : {std::pair{"Left", -4.0f}, std::pair{"Right", 4.0f}}) {
                auto& b = scene.createObject(name);
                b.setLocalPosition({x, 0, 0});
                b.addSprite().size = {2, 2};
                b.addClickArea().size = {2, 2};
                b.addScript<Counter>(&clicks_);
            }
            return true;
        });
        engine_->loadScene("Buttons");
        // Events left by the window's opening or by an earlier test would otherwise count as this
        // test's input.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The scene is built in this first frame, so the sprites exist before a test sends its
        // first event.
        ASSERT_TRUE(backend_.runFrame(*engine_));
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Detached while the engine still exists, since the next test attaches another engine to
        // the same backend.
        backend_.detach(*engine_);
        engine_->shutdown();
    }
    // All events of one call arrive in the same frame, in list order. The result is a reference,
    // so check it before the next call runs another frame.
    const InputState& frameWith(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        EXPECT_TRUE(backend_.runFrame(*engine_));
        return engine_->input();
    }
    std::string highlighted() const {
        SceneObject* o = engine_->keys().target();
        return o ? o->name() : "";
    }

    SdlBackend& backend_ = sharedBackend();
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> clicks_;
};

TEST_F(PadInput, ButtonsArriveAsTheKeysOfPlayWithoutAPointer) {
    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "Return"},         {SDL_CONTROLLER_BUTTON_B, "Escape"},
        {SDL_CONTROLLER_BUTTON_Y, "I"},              {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
    };
    // Three frames a button: the press is both down and held, a frame without events leaves it
    // held only, and the release clears it for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const InputState& down = frameWith({padButton(SDL_CONTROLLERBUTTONDOWN, c.button)});
        EXPECT_THAT(down.keysDown, ElementsAre(c.key));
        EXPECT_THAT(down.keysHeld, ElementsAre(c.key));
        const InputState& held = frameWith({});
        EXPECT_THAT(held.keysDown, IsEmpty());
        EXPECT_THAT(held.keysHeld, ElementsAre(c.key));
        EXPECT_THAT(frameWith({padButton(SDL_CONTROLLERBUTTONUP, c.button)}).keysHeld, IsEmpty());
    }
    EXPECT_TRUE(frameWith({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)}).backKeyDown())
        << "B is the back key";
    frameWith({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_THAT(frameWith({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X)}).keysDown, IsEmpty())
        << "a button the game does not use";
}

TEST_F(PadInput, APadConnectedMidGameMovesTheHighlightAndTapsAtOnce) {
    for (int i = 0; i < 5; ++i) frameWith({});
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // SDL gives a device index in an added event, but an instance id in button, axis and removed
    // events: hence 0 here and 3 elsewhere.
    added.cdevice.which = 0;
    {
        // The off-screen run has no pad to open behind the event; that is reported, and its buttons still count.
        std::vector<std::string> reports;
        auto previous = setLogSink([&](LogLevel, std::string_view m) { reports.emplace_back(m); });
        frameWith({added, padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3)});
        // The sink writes to a local list, so the previous one must be back before this block
        // ends.
        setLogSink(std::move(previous));
        EXPECT_THAT(reports, ElementsAre(::testing::HasSubstr("game pads: a pad was connected but cannot be opened")));
    }
    EXPECT_TRUE(engine_->keys().shown());
    const std::string first = highlighted();
    // Which sprite the first press picks is left open.
    EXPECT_FALSE(first.empty());
    // The release makes the second press a new one. From Left it moves to Right, and from Right it
    // stays, so either start ends the same.
    frameWith({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3),
               padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3)});
    EXPECT_EQ(highlighted(), "Right");
    frameWith({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3),
               padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 3)});
    // The click counts on the press itself: A is not released until later.
    EXPECT_THAT(clicks_, ElementsAre("Right"));
    EXPECT_TRUE(frameWith({}).pointerHeld) << "A held holds the press";
    EXPECT_TRUE(frameWith({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A, 3)}).pointerReleased);

    // The stick: pushed past half way it is an arrow, held until it comes back.
    const InputState& pushed = frameWith({padStick(SDL_CONTROLLER_AXIS_LEFTX, -30000, 3)});
    EXPECT_THAT(pushed.keysDown, ElementsAre("Left"));
    EXPECT_EQ(highlighted(), "Left");
    // -14000 is about 0.43 of full travel: too little to start a press, yet enough to keep one.
    // The gap stops a stick near the threshold from pressing again and again.
    EXPECT_THAT(frameWith({padStick(SDL_CONTROLLER_AXIS_LEFTX, -14000, 3)}).keysHeld, ElementsAre("Left"))
        << "still held between a third and a half";
    EXPECT_THAT(frameWith({padStick(SDL_CONTROLLER_AXIS_LEFTX, 0, 3)}).keysHeld, IsEmpty());

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    // The stick is back at rest, so without this press the removal would have nothing to let go.
    frameWith({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, 3)});
    EXPECT_THAT(frameWith({removed}).keysHeld, IsEmpty()) << "a pad taken away holds nothing";
}

TEST_F(PadInput, KeyboardKeysAreHeldUntilTheyGoUpAndTheRingShowsOnTheTarget) {
    const InputState& down = frameWith({key(SDL_KEYDOWN, SDLK_RIGHT)});
    EXPECT_THAT(down.keysHeld, ElementsAre("Right"));
    EXPECT_TRUE(engine_->keys().shown());
    EXPECT_THAT(frameWith({key(SDL_KEYDOWN, SDLK_RETURN)}).keysHeld, UnorderedElementsAre("Right", "Return"));
    EXPECT_THAT(frameWith({key(SDL_KEYUP, SDLK_RIGHT), key(SDL_KEYUP, SDLK_RETURN)}).keysHeld, IsEmpty());

    // The ring runs along the target's box, grown a little: just above its
    // top edge (on the black of the empty scene) the frame is bright.
    const auto& target = engine_->keys().highlighted();
    ASSERT_TRUE(target);
    // The middle of the top edge, copied out now because target refers to the engine's own state,
    // which the pointer move changes.
    const float x = (target->topLeft.x + target->bottomRight.x) / 2, y = target->topLeft.y;
    const auto ringAt = scratchDir("pad_ring") / "ring.png";
    backend_.draw(*engine_);
    ASSERT_TRUE(backend_.capture(ringAt));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 3;
    move.motion.y = 3;
    frameWith({move});
    EXPECT_FALSE(engine_->keys().shown()) << "a pointer move hides it";
    const auto plainAt = scratchDir("pad_ring") / "plain.png";
    backend_.draw(*engine_);
    ASSERT_TRUE(backend_.capture(plainAt));
    const Frame withRing(ringAt), without(plainAt);
    int brightest = 0, plainBrightest = 0;
    // Ten rows are searched, so the test does not depend on the ring's exact place or thickness.
    for (int dy = 1; dy <= 10; ++dy) {
        const SDL_Color a = withRing.at(x, y - float(dy)), b = without.at(x, y - float(dy));
        brightest = std::max(brightest, a.r + a.g + a.b);
        plainBrightest = std::max(plainBrightest, b.r + b.g + b.b);
    }
    // The sum of three channels reaches 765 at most, and one channel alone gives 255, so passing
    // 400 takes at least two.
    EXPECT_GT(brightest, 400);
    EXPECT_EQ(plainBrightest, 0);
}

// A button without a key gives an empty string and not null, which EXPECT_STREQ would tell apart.
TEST(PadButtons, OnlyTheButtonsOfPlayHaveKeys) {
    EXPECT_STREQ(GamePads::keyOf(SDL_CONTROLLER_BUTTON_A), "Return");
    EXPECT_STREQ(GamePads::keyOf(SDL_CONTROLLER_BUTTON_START), "");
    EXPECT_STREQ(GamePads::keyOf(SDL_CONTROLLER_BUTTON_INVALID), "");
}

}  // namespace
}  // namespace vostrel
