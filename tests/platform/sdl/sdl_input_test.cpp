// Window events through runFrame: what the player does in the window reaches
// the engine as its one frame of input.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

// Adds each click to an int that belongs to whoever made the script, so a test can read the count
// without looking the script up in the scene. The int must stay alive for as long as clicks can
// arrive.
class ClickCounter : public ObjectScript {
public:
    explicit ClickCounter(int* count) : count_(count) {}
    void clicked() override { ++*count_; }

private:
    int* count_;
};

// Starts from a zeroed event, so fields not set here are zero. The modifier travels inside the
// event itself, which lets a test make Alt+Enter without first pressing Alt.
SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    return e;
}

// Takes window pixels and cuts them to whole numbers, because SDL's mouse events carry integers. A
// `which` of SDL_TOUCH_MOUSEID marks the mouse copy SDL makes of a touch; 0 stands for an ordinary
// mouse.
SDL_Event mouseButton(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = int(x);
    e.button.y = int(y);
    return e;
}

// Touch positions are fractions of the window from 0 to 1, not pixels as in mouseButton, so
// callers divide by the screen's width and height. The down, move and up of one finger must share
// an id.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The window a backend opened, found by its title.
SDL_Window* windowTitled(const std::string& title) {
    // Id 0 is never a window in SDL, and ids without a window give null and are passed over. The
    // search ends at 255, and the first window with the title wins.
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && title == SDL_GetWindowTitle(w)) return w;
    return nullptr;
}

// Each test has its own engine and scene, but the backend and SDL's event queue are shared with
// other tests. What one test leaves there can reach the next, so the queue is flushed at both
// ends.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        // The engine starts with the backend's own screen, so worldToScreen gives pixels that
        // match the window the events are aimed at.
        config.screen = backend_.screen();
        engine_ = std::make_unique<Engine>(config);
        backend_.attach(*engine_);
        engine_->registerScene("Button", [this](Scene& scene) {
            // An orthographic size of 5 shows 10 units from top to bottom, so a 360 pixel high
            // screen has 36 pixels to the unit. On a 640 pixel wide screen the button's centre is
            // at x = 320 - 4 * 36 = 176, and its 2 units reach from 140 to 212.
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& button = scene.createObject("Button");
            button.setLocalPosition({-4, 2, 0});
            button.addSprite().size = {2, 2};
            button.addClickArea().size = {2, 2};
            button.addScript<ClickCounter>(&clicks_);
            return true;
        });
        engine_->loadScene("Button");
        // Drops whatever is still queued, so the frames of a test see only the events it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(backend_.runFrame(*engine_));
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The backend lets go of the engine while the engine is still whole; only then is the
        // engine shut down.
        backend_.detach(*engine_);
        engine_->shutdown();
    }
    // Queues the events in the order given and runs exactly one frame over them. The result refers
    // to the engine's input and is not a copy, so check it before running another frame.
    const InputState& frameWith(std::initializer_list<SDL_Event> events) {
        // The elements of an initializer_list are const and SDL_PushEvent takes a pointer to a
        // non-const event, hence the copy. SDL copies the event into its queue, so the local may
        // go away.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        EXPECT_TRUE(backend_.runFrame(*engine_));
        return engine_->input();
    }
    // The button's centre in screen pixels. The position repeats the one given in SetUp, and the
    // two must change together.
    Vec2 button() const { return engine_->worldToScreen({-4, 2, 0}); }
    // The frame in which a finger's press, held back a moment, reaches the
    // game (frames run at the window's pace).
    const InputState& pressedAfterTheWait() {
        // Runs no frame at all if the press is already in, as it is for a mouse, so the drag test
        // can call this for both kinds of pointer. After 120 frames it gives up, and the caller's
        // check fails instead of the test hanging.
        for (int n = 0; n < 120 && !engine_->input().pointerPressed; ++n) frameWith({});
        return engine_->input();
    }

    SdlBackend& backend_ = sharedBackend();
    std::unique_ptr<Engine> engine_;
    int clicks_ = 0;
};

TEST_F(WindowInput, KeysArriveByName) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"}, {SDLK_a, "A"},         {SDLK_z, "Z"},
        {SDLK_0, "0"},           {SDLK_9, "9"},            {SDLK_RETURN, "Return"}, {SDLK_SPACE, "Space"},
    };
    for (const Case& c : cases) {
        // No key is released between the cases, yet each frame must list its own key alone:
        // keysDown holds new presses, not keys that are still down.
        const InputState& input = frameWith({keyDown(c.key)});
        EXPECT_EQ(input.keysDown, std::vector<std::string>{c.name}) << c.name;
    }
    EXPECT_TRUE(frameWith({keyDown(SDLK_AC_BACK)}).backKeyDown()) << "the phone's back button is the back key";
    EXPECT_TRUE(frameWith({keyDown(SDLK_a, KMOD_NONE, true)}).keysDown.empty()) << "key repeats are not new presses";
    EXPECT_TRUE(frameWith({}).keysDown.empty()) << "a key is down for one frame only";
}

TEST_F(WindowInput, AMousePressClicksWhatIsUnderIt) {
    Vec2 at = button();
    const InputState& down = frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y)});
    EXPECT_TRUE(down.pointerPressed);
    EXPECT_TRUE(down.pointerHeld);
    // The event carried whole pixels, so the expected position is cut the same way as in
    // mouseButton.
    EXPECT_FLOAT_EQ(down.pointerPosition.x, float(int(at.x)));
    EXPECT_FLOAT_EQ(down.pointerPosition.y, float(int(at.y)));
    EXPECT_EQ(clicks_, 1);

    const InputState& held = frameWith({});
    EXPECT_FALSE(held.pointerPressed);
    EXPECT_TRUE(held.pointerHeld) << "the button stays held between frames";

    const InputState& up = frameWith({mouseButton(SDL_MOUSEBUTTONUP, at.x, at.y)});
    EXPECT_TRUE(up.pointerReleased);
    EXPECT_FALSE(up.pointerHeld);
    // The mouse click was counted at the press, and the release must not add another.
    EXPECT_EQ(clicks_, 1);

    frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(clicks_, 1) << "only the primary button clicks";
}

TEST_F(WindowInput, APressThenAMoveInOneFrameClicksWhereItWasPressed) {
    Vec2 at = button();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 600;
    motion.motion.y = 340;
    // x = 600 is far to the right of the button, so a click tested at the latest position would
    // miss. The press has to be handled where it happened, with the move kept back for the
    // following frame.
    frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y), motion});
    EXPECT_EQ(clicks_, 1);
    EXPECT_FLOAT_EQ(frameWith({}).pointerPosition.x, 600) << "the move shows in the next frame";
}

TEST_F(WindowInput, ATouchIsThePointerAndItsMouseCopyIsIgnored) {
    Screen s = backend_.screen();
    Vec2 at = button();
    // The finger goes down on the button, at x = 176 / 640 = 0.275 on a 640 pixel wide screen, and
    // its mouse copy at pixel (1, 1) in the same frame. If the copy counted, pointerPressed would
    // be true at once, as for any mouse press.
    const InputState& first = frameWith({finger(SDL_FINGERDOWN, 7, at.x / float(s.width), at.y / float(s.height)),
                                         mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(first.pointerPressed) << "a finger's press waits a moment for a second finger";
    const InputState& down = pressedAfterTheWait();
    EXPECT_TRUE(down.pointerPressed);
    // Going from pixels to a fraction and back may round, so a pixel either way is allowed.
    EXPECT_NEAR(down.pointerPosition.x, at.x, 1);
    EXPECT_NEAR(down.pointerPosition.y, at.y, 1);
    EXPECT_EQ(clicks_, 1);

    frameWith({finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)});
    EXPECT_EQ(clicks_, 1) << "a second finger is not a second pointer";
    // Lifting the second finger must not end the press, which belongs to finger 7 until that one
    // lifts.
    EXPECT_TRUE(frameWith({finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}).pointerHeld);
    const InputState& up = frameWith({finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
    EXPECT_TRUE(up.pointerReleased);
    EXPECT_FALSE(up.pointerHeld);
}

// Two fingers held together show the marks of what can be tapped; the
// first of them, a frame ahead of the second, taps nothing. One finger's
// tap taps as its finger lifts.
TEST_F(WindowInput, TwoFingersTapNothingAndOneFingerTaps) {
    Screen s = backend_.screen();
    const Vec2 at = button();
    const float x = at.x / float(s.width), y = at.y / float(s.height);
    struct Case {
        const char* what;
        // Each inner list holds the events of one frame. An empty list is a frame in which nothing
        // happens, so that time passes with the fingers still down.
        std::vector<std::vector<SDL_Event>> frames;
        int clicks;
        bool marks;
    };
    const std::vector<Case> cases = {
        {"two fingers, a frame apart",
         {{finger(SDL_FINGERDOWN, 7, x, y)}, {finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)}, {}, {},
          {finger(SDL_FINGERUP, 7, x, y)}, {finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}},
         0, true},
        {"two fingers in one frame",
         {{finger(SDL_FINGERDOWN, 7, x, y), finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)}, {}, {},
          {finger(SDL_FINGERUP, 8, 0.9f, 0.9f), finger(SDL_FINGERUP, 7, x, y)}},
         0, true},
        {"one finger's tap", {{finger(SDL_FINGERDOWN, 7, x, y)}, {finger(SDL_FINGERUP, 7, x, y)}}, 1, false},
    };
    // Keys that earlier tests left down would hold the marks up too.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_h}) {
        // A release is the same event as the press with its type and state changed.
        SDL_Event up = keyDown(key);
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        SDL_PushEvent(&up);
    }
    // The releases get a frame of their own, so the first case starts with those keys up.
    frameWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases run on one engine, so the count starts again for each.
        clicks_ = 0;
        bool marks = false;
        for (const auto& events : c.frames) {
            for (SDL_Event e : events) SDL_PushEvent(&e);
            EXPECT_TRUE(backend_.runFrame(*engine_));
            // Remembers the marks if they were up in any frame of the case, since they may be gone
            // again by the last one.
            marks = marks || engine_->hotspots().held();
        }
        // The marks of a touch stay a moment after the fingers lift.
        for (int n = 0; n < 240 && (n < 12 || engine_->hotspots().held()); ++n) frameWith({});
        // At least 12 quiet frames have run by now, which gives a late tap time to be counted.
        // Waiting for the marks to go, for 240 frames at most, also keeps them from running into
        // the next case.
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(marks, c.marks);
        EXPECT_FALSE(engine_->input().pointerHeld);
    }
}

// A drag is the pointer held across frames while it moves: every frame
// shows where the mouse or the finger is now, until it lets go.
TEST_F(WindowInput, ADragByMouseOrFingerFollowsThePointerUntilRelease) {
    const Screen s = backend_.screen();
    auto mouseMove = [](float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(x);
        e.motion.y = int(y);
        return e;
    };
    // The finger's counterpart to mouseMove and mouseButton: it takes pixels, so both ways of
    // dragging can be driven with the same numbers.
    auto fingerAt = [&](Uint32 type, float x, float y) { return finger(type, 3, x / float(s.width), y / float(s.height)); };
    struct Way {
        const char* what;
        std::function<SDL_Event(int step, float x, float y)> event;  // 0 down, 1 move, 2 up
    };
    const Way ways[] = {
        {"mouse", [&](int step, float x, float y) {
             return step == 0 ? mouseButton(SDL_MOUSEBUTTONDOWN, x, y)
                    : step == 1 ? mouseMove(x, y) : mouseButton(SDL_MOUSEBUTTONUP, x, y);
         }},
        {"finger", [&](int step, float x, float y) {
             return fingerAt(step == 0 ? SDL_FINGERDOWN : step == 1 ? SDL_FINGERMOTION : SDL_FINGERUP, x, y);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const Vec2 at = button();
        frameWith({way.event(0, at.x, at.y)});
        // The mouse's press arrived in the frame just run, while the finger's may need more
        // frames. Moving before it arrives would test something other than a drag.
        const InputState& down = pressedAfterTheWait();
        EXPECT_TRUE(down.pointerPressed && down.pointerHeld);
        for (int i = 1; i <= 3; ++i) {
            // The steps are 40 pixels right and 10 in y: from x = 176 the pointer should show 216,
            // 256 and 296, each in the very frame that carries the move.
            const InputState& held = frameWith({way.event(1, at.x + 40.0f * float(i), at.y + 10.0f * float(i))});
            EXPECT_FALSE(held.pointerPressed);
            EXPECT_TRUE(held.pointerHeld);
            EXPECT_NEAR(held.pointerPosition.x, at.x + 40.0f * float(i), 1);
            EXPECT_NEAR(held.pointerPosition.y, at.y + 10.0f * float(i), 1);
        }
        // The last move was at 120 pixels from the start and the release comes at 200, so the
        // release event itself must update the position.
        const InputState& up = frameWith({way.event(2, at.x + 200, at.y + 20)});
        EXPECT_TRUE(up.pointerReleased);
        EXPECT_FALSE(up.pointerHeld);
        EXPECT_NEAR(up.pointerPosition.x, at.x + 200, 1) << "the release shows where it let go";
    }
}

TEST_F(WindowInput, TheScreenSaverStaysOffWhileTheEngineAsks) {
    engine_->setKeepScreenAwake(true);
    // The request is made to the engine but checked in SDL, so a frame runs before each check for
    // the backend to carry it over.
    frameWith({});
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    engine_->setKeepScreenAwake(false);
    frameWith({});
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowInput, F11AndAltEnterSwitchFullScreen) {
    SDL_Window* window = windowTitled("Vostrel");
    ASSERT_NE(window, nullptr);
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of two bits, one of them SDL_WINDOW_FULLSCREEN, so
    // this is true for either kind of full screen.
    auto full = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    bool before = full();
    // F11 switches the window and still reaches the game as a key, unlike Alt+Enter below. The
    // second switch also gives the shared window back as it was found.
    EXPECT_EQ(frameWith({keyDown(SDLK_F11)}).keysDown, std::vector<std::string>{"F11"});
    EXPECT_NE(full(), before);
    EXPECT_TRUE(frameWith({keyDown(SDLK_RETURN, KMOD_LALT)}).keysDown.empty()) << "Alt+Enter is the window's";
    EXPECT_EQ(full(), before);
    // One more frame, so that the engine's screen has taken up the window's restored size before
    // it is checked.
    frameWith({});
    EXPECT_EQ(engine_->screen().width, 640) << "the window is back at its size";
    EXPECT_EQ(engine_->screen().height, 360);
}

TEST_F(WindowInput, SoundHoldsWhileTheWindowIsMinimised) {
    auto dir = scratchDir("minimise");
    writeFile(dir / "long.wav", wavBytes(2.0));
    std::string error;
    SoundClip clip = backend_.media().loadSound(dir / "long.wav", "long.wav", error);
    ASSERT_TRUE(clip) << error;
    AudioOutput* out = engine_->services().get<AudioOutput>();
    ASSERT_NE(out, nullptr);
    out->playOneShot(clip, 1);
    // With nothing playing, both counts below would be 0 and the comparison would prove nothing,
    // so the test is skipped.
    if (Mix_Playing(-1) == 0) GTEST_SKIP() << "no mixer";
    // The window is not really minimised; the backend is only told so, which works the same on a
    // machine without a desktop.
    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    frameWith({windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    // SDL_mixer still counts a paused channel as playing, so equal counts mean that every sounding
    // channel is held.
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
    frameWith({windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(Mix_Paused(-1), 0);
    // The mixer outlives this test, and the two-second sound would otherwise play on into the
    // next.
    Mix_HaltChannel(-1);
}

// Paused (a page hidden, a phone held upright), frames go on for the window
// but the game neither moves on nor gets taps, and its sound holds; a press
// held as the pause began is let go.
TEST_F(WindowInput, WhilePausedTheGameStandsStillAndHearsNothing) {
    auto dir = scratchDir("pause");
    writeFile(dir / "long.wav", wavBytes(2.0));
    std::string error;
    SoundClip clip = backend_.media().loadSound(dir / "long.wav", "long.wav", error);
    ASSERT_TRUE(clip) << error;
    const Vec2 at = button();
    frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y)});
    EXPECT_EQ(clicks_, 1);
    engine_->services().get<AudioOutput>()->playOneShot(clip, 1);
    // Unlike the minimise test, this one goes on without a mixer and leaves out only the sound
    // checks, as time and input can be tested without it.
    const bool mixer = Mix_Playing(-1) != 0;
    backend_.setPaused(true);
    const double time = engine_->time();
    // Real time passes here, so a clock that still ran during the pause would show in the next
    // frame.
    SDL_Delay(20);
    const InputState& paused = frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y)});
    EXPECT_FALSE(paused.pointerPressed);
    EXPECT_FALSE(paused.pointerHeld);
    EXPECT_EQ(clicks_, 1);
    // Exact equality is right for these doubles: while paused, nothing at all may be added to the
    // time.
    EXPECT_EQ(engine_->time(), time);
    if (mixer) EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
    backend_.setPaused(false);
    SDL_Delay(20);
    const InputState& after = frameWith({});
    EXPECT_FALSE(after.pointerHeld) << "the press from before the pause is not held on";
    EXPECT_GT(engine_->time(), time);
    if (mixer) EXPECT_EQ(Mix_Paused(-1), 0);
    frameWith({mouseButton(SDL_MOUSEBUTTONUP, at.x, at.y)});
    frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, at.x, at.y)});
    // One click from before the pause and one from after it. The press made during the pause is
    // dropped, not saved up, or the count would be 3.
    EXPECT_EQ(clicks_, 2);
    Mix_HaltChannel(-1);
}

TEST_F(WindowInput, GameTimeIsTheTimeBetweenFramesCappedAfterAStallAndPacedToTheTargetRate) {
    SDL_Window* window = windowTitled("Vostrel");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

    // A stall of a third of a second moves the game on by a tenth.
    SDL_Delay(300);
    // The 300 ms wait would give a step of at least 0.3, which the cap cuts to exactly 0.1.
    frameWith({});
    EXPECT_DOUBLE_EQ(engine_->deltaTime(), 0.1);
    // Frames at 20 a second are at least a twentieth of a second apart (the
    // off-screen renderer has no vsync to wait for).
    engine_->setTargetFrameRate(20);
    // Two frames, because deltaTime is the gap between one frame and the next: the second gap lies
    // wholly under the new rate. At 20 a second that is 0.05, checked against 0.049 to leave room
    // for the clock's rounding.
    frameWith({});
    frameWith({});
    EXPECT_GE(engine_->deltaTime(), 0.049);
    engine_->setTargetFrameRate(60);
}

TEST_F(WindowInput, TheEngineAskingToQuitEndsTheLoop) {
    engine_->quit();
    // Calls runFrame directly, since frameWith expects it to return true.
    EXPECT_FALSE(backend_.runFrame(*engine_));
}

TEST(WindowResize, TheScreenFollowsTheWindowAndTheDrawingFollowsTheScreen) {
    std::string error;
    // A window of its own, as resizing the shared one would change the screen for other tests. The
    // title tells windowTitled which of the two to find.
    auto backend = openBackend(320, 180, error, "Resizable");
    ASSERT_TRUE(backend) << error;
    SDL_Window* window = windowTitled("Resizable");
    ASSERT_NE(window, nullptr);
    SceneOnBackend shown(*backend, [](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        auto& box = scene.createObject("Box").addSprite();
        box.size = {2, 2};
        box.color = {0, 1, 0, 1};
    });
    Engine& engine = shown.engine;
    SDL_SetWindowSize(window, 400, 400);
    // Throws away the resize events queued so far, so the engine's new size should not depend on
    // them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_TRUE(backend->runFrame(engine));
    EXPECT_EQ(engine.screen().width, 400);
    EXPECT_EQ(engine.screen().height, 400);
    auto file = scratchDir("resize") / "frame.png";
    ASSERT_TRUE(backend->capture(file));
    Frame f(file);
    EXPECT_EQ(f.width(), 400);
    EXPECT_TRUE(near(f.at(200, 200), {0, 255, 0, 255}));
    // 400 pixels for 10 units is 40 to the unit, so the box spans 160 to 240: 238 is just inside
    // its edge and 242 just outside.
    EXPECT_TRUE(near(f.at(200 + 38, 200), {0, 255, 0, 255})) << "2 of 10 units: 80 pixels";
    EXPECT_TRUE(near(f.at(200 + 42, 200), {0, 0, 0, 255}));
}

TEST(WindowClose, ClosingTheWindowEndsTheLoop) {
    std::string error;
    auto backend = openBackend(160, 90, error);
    ASSERT_TRUE(backend) << error;
    Engine engine(EngineConfig{});
    backend->attach(engine);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_TRUE(backend->runFrame(engine));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(backend->runFrame(engine));
    // No second quit event is pushed, so the answer must come from remembering the first.
    EXPECT_FALSE(backend->runFrame(engine)) << "a closed window stays closed";
    backend->detach(engine);
    engine.shutdown();
}

}  // namespace
}  // namespace vostrel
