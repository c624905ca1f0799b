// Playtests: the runner. It drives the engines that the driver makes, one
// frame per 1/60 s, and checks the game between frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/recorders.h"
#include "core/menu_buttons.h"
#include "playtest/playtest_run.h"
#include "presentation/awaking.h"
#include "rooms/camera_manager.h"

namespace vostrel {

// Runs a playtest from its first step to its last or to its first failure. go() hooks itself into
// analytics and the log, has the driver make an engine and passes each step to perform(), which
// turns it into input or a check. Steps advance the game only through frame(), which also notices
// a quit or a stop request. What the game emits gathers in lists that outlive a restart, so
// expectations can look back at it. The flags fresh_, stopped_ and ended_ belong to the current
// engine: no frame yet, already shut down, asked to quit.
std::string PlaytestDriver::screenshot(Engine&, const std::filesystem::path&) {
    return "this run draws nothing, so there is no picture to keep";
}

namespace playtest_run {

// A stream's default of six significant digits hides float noise: 0.1f widened to double prints as
// 0.1. Values that differ only beyond the sixth digit look alike in a message.
std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The kind is added because a pref of 1 as an int and 1 as a float would otherwise print the same.
std::string describeValue(const PreferenceStore::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i) + " (int)";
    if (auto* f = std::get_if<float>(&value)) return formatNumber(*f) + " (float)";
    return "\"" + std::get<std::string>(value) + "\" (string)";
}

// A text as a playtest writes it: line breaks as \n.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out + "\"";
}

std::string joinOrNone(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "none" : out;
}

// The fallback stands in for an argument that was left out, which is how optional tolerances get
// their default.
double numberArg(const std::vector<std::string>& a, size_t i, double fallback) {
    double v = fallback;
    if (i < a.size()) parsePlaytestNumber(a[i], v);
    return v;
}

namespace {

// Whether two weak references name the same object, even after it is gone
// (a tap may destroy what it tapped).
bool sameTarget(const std::weak_ptr<SceneObject>& a, const std::weak_ptr<SceneObject>& b) {
    // Ownership is compared rather than the pointer, since lock() on a destroyed object gives null
    // and would no longer tell one from another. Two empty references also count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

// Hears every one-shot the game plays and hands it on to the real output.
class SoundTap : public AudioOutput {
public:
    // `heard` is kept by reference, so the list must outlive the tap. `inner` may be null when
    // there is no output to pass on to.
    SoundTap(std::shared_ptr<AudioOutput> inner, std::vector<std::string>& heard)
        : inner_(std::move(inner)), heard_(heard) {}
    void playOneShot(const SoundClip& clip, float volume) override {
        // A null clip has no name to note, but it is still passed on, so the real output sees the
        // same calls as without the tap.
        if (clip) heard_.push_back(clip->name);
        if (inner_) inner_->playOneShot(clip, volume);
    }

private:
    std::shared_ptr<AudioOutput> inner_;
    std::vector<std::string>& heard_;
};

}  // namespace

PlaytestResult Run::go(const std::function<void(Engine&)>& finished) {
    if (AnalyticsLog* log = driver_.analytics())
        listener_ = log->addListener([this](const std::string& name, const nlohmann::json&) {
            events_.push_back(name);
        });
    // Warnings and errors are kept for `expect log` and still reported.
    previousSink_ = setLogSink([this](LogLevel level, std::string_view message) {
        if (level != LogLevel::Info) logged_.emplace_back(message);
        if (previousSink_) {
            previousSink_(level, message);
        } else {
            std::fprintf(stderr, "%s\n", logLine(level, message).c_str());
        }
    });
    // Comes after both hooks, so that events and warnings from starting up are heard too.
    startEngine();
    for (const PlayStep& step : test_.steps) {
        // Set before anything can fail, as fail() takes the line number from it.
        step_ = &step;
        if (!engine_) {
            fail("the game could not start");
            break;
        }
        // An expectation of sounds looks at what the steps since the last
        // expectation played: every expectation of one run of them sees the
        // same sounds, and the next other step starts a new stretch.
        if (step.verb != "expect" && afterExpect_) sounds_.clear();
        afterExpect_ = step.verb == "expect";
        const bool performed = perform(step);
        // Asked before `performed`, because a step that was cut short may have called fail() as
        // well. Its error is then replaced by the note, and the run does not count as failed.
        if (interrupted_) {
            result_.passed = false;
            result_.interrupted = true;
            result_.line = step.line;
            result_.message = test_.file + ":" + std::to_string(step.line) + ":1: note: stopped";
            break;
        }
        if (!performed) break;
        // The bound of a single wait holds for the whole run, taps and all.
        if (result_.framesRun > kPlaytestMaxFrames) {
            fail("the playtest has run for more than an hour of game time");
            break;
        }
    }
    // After a quit the engine object is still here, so `finished` is called then too, and
    // stopEngine() finds its work done.
    if (engine_) {
        if (finished) finished(*engine_);
        stopEngine();
        engine_.reset();
    }
    // Put back only after the engine is gone, so that warnings from shutting down still pass
    // through the sink above.
    setLogSink(std::move(previousSink_));
    if (AnalyticsLog* log = driver_.analytics(); log && listener_) log->removeListener(listener_);
    return result_;
}

// Gives false so that callers can end with `return fail(...)`. Without a step the line is 0 and is
// written as 1. A later call overwrites an earlier message.
bool Run::fail(const std::string& message) {
    result_.passed = false;
    result_.line = step_ ? step_->line : 0;
    // FILE:LINE:COLUMN, as editors read it; a fault before the first step
    // stands on the first line.
    result_.message = test_.file + ":" + std::to_string(std::max(result_.line, 1)) + ":1: error: " + message;
    return false;
}

// Resets what belongs to one engine, also when none could be made. The lists of events, sounds,
// log lines and addresses are kept, so an expectation after a restart can still match something
// from before it.
void Run::startEngine() {
    engine_ = driver_.startEngine();
    stopped_ = false;
    ended_ = false;
    fresh_ = true;
    held_ = false;
    keysHeld_.clear();
    openedSeen_ = 0;
    if (!engine_) return;
    // The output already installed is fetched first and wrapped, then replaced by the wrapper.
    // This is repeated for each new engine, and all of them write into the same sounds_.
    engine_->services().set<AudioOutput>(
        std::make_shared<SoundTap>(engine_->services().share<AudioOutput>(), sounds_));
}

// May be called again after a quit has already stopped the engine; the flag keeps the driver from
// stopping it twice. Addresses are collected first, since collectOpened() refuses once stopped_ is
// set.
void Run::stopEngine() {
    if (stopped_) return;
    collectOpened();
    driver_.stopEngine(*engine_);
    stopped_ = true;
}

// Does nothing once the game has ended or the run was stopped, so a tap can send its release
// without asking whether the press ended the game. framesRun counts on across restarts.
void Run::frame(const InputState& input) {
    if (ended_ || interrupted_) return;
    if (stop_ && stop_()) {
        interrupted_ = true;
        return;
    }
    driver_.frame(*engine_, kPlaytestFrameTime, input);
    ++result_.framesRun;
    fresh_ = false;
    if (engine_->quitRequested()) {
        // As the application does: the run ends with this frame.
        ended_ = true;
        endedAt_ = result_.framesRun;
        stopEngine();
    }
}

// The input that lasts from frame to frame: pointer and held keys. Presses, releases and key
// strokes are left unset, and the callers add them for a single frame; set here, they would repeat
// in every idle frame.
InputState Run::steady() const {
    InputState input;
    input.pointerHeld = held_;
    input.pointerPosition = pointer_;
    input.keysHeld = keysHeld_;
    return input;
}

void Run::idleFrames(long long n) {
    for (long long i = 0; i < n && !ended_ && !interrupted_; ++i) frame(steady());
}

// Holds the pointer down even when `pressed` is false, so `move` drags. The position is kept for
// the frames that follow, until the next move or press.
void Run::pointerDown(Vec2 at, bool pressed) {
    held_ = true;
    pointer_ = at;
    InputState input = steady();
    input.pointerPressed = pressed;
    frame(input);
}

void Run::pointerUp() {
    InputState input = steady();
    input.pointerHeld = false;
    // A release is only reported if the pointer was held, so `release` without a press just runs a
    // frame.
    input.pointerReleased = std::exchange(held_, false);
    frame(input);
}

std::string Run::screenPoint(Vec3 world, Vec2& pixel) {
    if (!engine_->mainCamera()) return "there is no camera to look through";
    pixel = engine_->worldToScreen(world);
    const Screen s = engine_->screen();
    // Pixels run from 0 up to but not including the size: on a screen 1280 wide, 1279.5 is on it
    // and 1280 is off. Written as a negated "inside", so that a NaN counts as off the screen.
    if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < float(s.width) && pixel.y < float(s.height)))
        return "the point (" + formatNumber(world.x) + ", " + formatNumber(world.y) +
               ") is off the screen (at pixel " + formatNumber(pixel.x) + ", " + formatNumber(pixel.y) + " of " +
               std::to_string(s.width) + "x" + std::to_string(s.height) + ")";
    return "";
}

bool Run::screenPoint(Vec3 world, Vec2& pixel, const std::string& what) {
    if (std::string why = screenPoint(world, pixel); !why.empty()) return fail(what + ": " + why);
    return true;
}

SceneObject* Run::find(const std::string& path) {
    Scene* scene = engine_->scene();
    if (!scene) return nullptr;
    // "#door" looks up the id "door"; anything else is taken as a path.
    if (!path.empty() && path[0] == '#') return scene->findById(std::string_view(path).substr(1));
    return scene->findByPath(path);
}

// On false, the failure has already been recorded and `object` may be null or destroyed, so
// callers must return at once.
bool Run::needObject(const std::string& path, SceneObject*& object) {
    if (!engine_->scene()) return fail("no scene is running, so there is no " + path);
    object = find(path);
    if (!object || object->isDestroyed())
        return fail("no object " + path + " in scene " + engine_->activeSceneName());
    return true;
}

// Makes the checks of tap() without pressing, and gives the reason or "" when a press would land.
// `pixel` is only set once the area has passed its checks, and `coveredBy` only when another
// object lies on top.
std::string Run::wouldReach(SceneObject& object, Vec2& pixel, std::string* coveredBy) {
    if (!object.activeInHierarchy()) return "the object is not active";
    ClickArea* area = object.clickArea();
    if (!area) return "the object has no click area";
    if (!area->enabled) return "its click area is disabled";
    const Vec3 p = object.position(), s = object.worldScale();
    // The offset is in the object's own units and so is scaled: an object at x 2 with offset 0.5
    // and world scale 2 has its centre at x 3.
    const Vec3 centre{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
    if (std::string why = screenPoint(centre, pixel); !why.empty()) return why;
    SceneObject* top = engine_->clickableAt(pixel);
    if (top == &object) return "";
    if (!top) return "a press there reaches nothing";
    if (coveredBy) *coveredBy = top->path();
    return "it is covered by " + top->path() + ", whose click area lies over it";
}

bool Run::tap(const std::string& path) {
    SceneObject* object = nullptr;
    if (!needObject(path, object)) return false;
    const std::string what = "tap " + path;
    if (!object->activeInHierarchy()) return fail(what + ": the object is not active");
    ClickArea* area = object->clickArea();
    if (!area) return fail(what + ": the object has no click area");
    if (!area->enabled) return fail(what + ": its click area is disabled");
    const Vec3 p = object->position(), s = object->worldScale();
    const Vec3 centre{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
    Vec2 pixel;
    if (!screenPoint(centre, pixel, what)) return false;

    // Kept weak because the click may destroy the object; `object` must not be used after the
    // first frame below.
    const std::weak_ptr<SceneObject> intended = object->weak_from_this();
    pointerDown(pixel, true);
    // Read between press and release, while the press is still on its target. The other object's
    // path is also taken now, as the release may destroy it.
    const std::weak_ptr<SceneObject> took = engine_->clickTarget().weak();
    const bool reached = sameTarget(took, intended);
    std::string others;
    if (!reached) {
        if (SceneObject* other = took.lock().get()) others = other->path();
    }
    // Sent even when the press missed, so that the pointer is not left held.
    pointerUp();
    if (!reached) {
        if (!others.empty())
            return fail(what + ": expected the click to reach it, saw it go to " + others +
                        ", whose click area lies over it");
        return fail(what + ": expected the click to reach it, saw it reach nothing");
    }
    return true;
}

bool Run::key(const PlayStep& step) {
    const std::string& name = step.args.back();
    const auto held = std::find(keysHeld_.begin(), keysHeld_.end(), name);
    if (step.args[0] == "up") {
        if (held == keysHeld_.end()) return fail(name + " is not held (key down " + name + " holds it)");
        keysHeld_.erase(held);
        frame(steady());
        return true;
    }
    // Added before steady() is read, so the key is both struck and held in this frame. A plain
    // `key` is struck for one frame without joining keysHeld_, and a second `down` strikes again
    // but adds no duplicate, so one `up` is enough.
    if (step.args[0] == "down" && held == keysHeld_.end()) keysHeld_.push_back(name);
    InputState input = steady();
    input.keysDown = {name};
    frame(input);
    return true;
}

bool Run::worldArgs(const PlayStep& step, Vec2& pixel) {
    const double x = numberArg(step.args, 0, 0), y = numberArg(step.args, 1, 0);
    return screenPoint(Vec3{float(x), float(y), 0}, pixel, step.verb + " " + step.args[0] + " " + step.args[1]);
}

bool Run::storeSet(const PlayStep& step) {
    const auto& a = step.args;
    // A game may read its saved values in its first frame, so values set after that could come too
    // late.
    if (!fresh_)
        return fail("store set comes before the first frame of a run (at the start or right after restart)");
    PreferenceStore& store = engine_->store();
    long long whole = 0;
    double number = 0;
    // The way the value is written picks its type: "5" in quotes is stored as a string, 5 as an
    // int and 0.5 as a float. Whole numbers are tried first, because 5 would also pass as a float.
    if (step.quoted.size() > 2 && step.quoted[2]) store.setString(a[1], a[2]);
    else if (parsePlaytestWhole(a[2], whole)) store.setInt(a[1], int(whole));
    else if (parsePlaytestNumber(a[2], number)) store.setFloat(a[1], float(number));
    return true;
}

bool Run::perform(const PlayStep& step) {
    const std::string& v = step.verb;
    const auto& a = step.args;
    // What was heard and recorded can still be looked at once the game has ended.
    const bool looksBack =
        v == "expect" && (a[0] == "quit" || a[0] == "event" || a[0] == "events" || a[0] == "no-event" ||
                          a[0] == "sound" || a[0] == "no-sound" || a[0] == "log" || a[0] == "opened");
    if (ended_ && v != "restart" && !looksBack)
        return fail("the game has ended (it asked to quit in frame " + std::to_string(endedAt_) +
                    "), so nothing more can be done in it");
    // Handled before the first frame is run below, which would clear fresh_ and make storeSet()
    // refuse.
    if (v == "store") return storeSet(step);
    // A new run shows its first scene before the player can do anything:
    // its first frame runs before the first step that looks at the game
    // or touches it. Steps that run frames of their own build it in
    // their first frame, and "start" builds another scene instead.
    if (fresh_ && v != "start" && v != "frames" && v != "wait" && v != "restart") {
        idleFrames(1);
        if (ended_ && !looksBack) return true;  // that first frame was the game's last
    }
    if (v == "start") {
        if (!engine_->hasScene(a[0])) return fail("no scene \"" + a[0] + "\" in the content");
        // Only a request: the scene is built in the next frame, so one frame must run before the
        // active name can tell whether it worked.
        engine_->loadScene(a[0]);
        idleFrames(1);
        if (ended_) return true;
        if (engine_->activeSceneName() != a[0])
            return fail("expected scene " + a[0] + " to start, saw " +
                        (engine_->activeSceneName().empty() ? std::string("no scene (its data has faults; see above)")
                                                            : engine_->activeSceneName()));
        return true;
    }
    if (v == "tap") return tap(a[0]);
    if (v == "tap-at") {
        Vec2 pixel;
        if (!worldArgs(step, pixel)) return false;
        // Unlike `tap`, this does not check what the press reached; it only needs a point on the
        // screen.
        pointerDown(pixel, true);
        pointerUp();
        return true;
    }
    if (v == "press" || v == "move") {
        Vec2 pixel;
        if (!worldArgs(step, pixel)) return false;
        pointerDown(pixel, v == "press");
        return true;
    }
    if (v == "release") {
        pointerUp();
        return true;
    }
    if (v == "key") return key(step);
    if (v == "wait") {
        // Half a second gives 30 frames. The wait ends early if the game quits or the run is
        // stopped.
        idleFrames(playtestWaitFrames(numberArg(a, 0, 0)));
        return true;
    }
    if (v == "frames") {
        long long n = 0;
        parsePlaytestWhole(a[0], n);
        idleFrames(n);
        return true;
    }
    if (v == "restart") {
        // The order matters: the old engine is stopped and destroyed before the new one is made,
        // as both work on the same data folder. No frame runs here, so `store set` may follow
        // directly.
        stopEngine();
        engine_.reset();
        startEngine();
        if (!engine_) return fail("the game could not start again");
        // The language is the player's choice, kept apart from the saved
        // game: it outlives the run.
        if (!language_.empty()) engine_->texts().set(language_);
        return true;
    }
    if (v == "language") {
        if (!engine_->texts().set(a[0])) {
            std::string known;
            for (const TextTable* t : engine_->texts().available()) known += (known.empty() ? "" : ", ") + t->language;
            return fail("no language \"" + a[0] + "\" in the content (texts/ has: " +
                        (known.empty() ? std::string("none") : known) + ")");
        }
        // Remembered only once the texts accepted it, so a restart cannot bring back an unknown
        // language.
        language_ = a[0];
        return true;
    }
    if (v == "continue") return continueGame();
    if (v == "screenshot") {
        if (std::string why = driver_.screenshot(*engine_, a[0]); !why.empty())
            return fail("screenshot " + a[0] + ": " + why);
        return true;
    }
    return expect(step);
}

// The way back into the game after `restart`: from the menu's start button
// (if the first scene is a menu) to the game scene, ready to be played.
bool Run::continueGame() {
    // The limit applies to each of the two waits below separately, so the whole step can take up
    // to twice as long.
    const long long limit = playtestWaitFrames(kContinueSeconds);
    auto runUntil = [&](const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no frames,
        // and once more after the last.
        for (long long n = 0; n < limit && !ended_; ++n) {
            if (done()) return true;
            idleFrames(1);
        }
        return done();
    };
    auto startButton = [&]() -> SceneObject* {
        SceneObject* found = nullptr;
        if (Scene* scene = engine_->scene())
            scene->forEach([&](SceneObject& o) {
                // The first match in the scene's order wins. A button that is inactive or has a
                // disabled area is passed over, as a menu may still be fading in.
                if (!found && o.getScript<StartBtn>() && o.activeInHierarchy() && o.clickArea() && o.clickArea()->enabled)
                    found = &o;
            });
        return found;
    };
    // The menu, or the game itself when the content starts with it.
    runUntil([&] { return startButton() || CameraManager::Instance(*engine_); });
    if (ended_) return fail("continue: the game ended before its menu or game showed");
    // A camera manager means the game is already running, and no button is tapped. If the wait ran
    // out with neither, the missing button is reported here.
    if (!CameraManager::Instance(*engine_)) {
        SceneObject* button = startButton();
        if (!button)
            return fail("continue: no start button (StartBtn) to tap and no game (CameraManager) in scene " +
                        engine_->activeSceneName());
        // Goes through tap(), so a covered or off-screen button fails the step just as it would in
        // a script.
        if (!tap(button->path())) return false;
    }
    // Playable: the game's camera free, and the wake-up intro's eyes open.
    auto playable = [&] {
        CameraManager* camera = CameraManager::Instance(*engine_);
        if (!camera || !camera->IsMovementEnabled()) return false;
        bool open = true;
        engine_->scene()->forEach([&](SceneObject& o) {
            // The eyes are open when both lids have shrunk to almost no height; 0.0001 leaves room
            // for rounding at the end of the animation. Inactive eyes and missing lids do not hold
            // the game up.
            if (Awaking* eyes = o.getScript<Awaking>(); eyes && o.activeInHierarchy())
                for (const SceneObject* lid : {eyes->top.get(), eyes->bottom.get()})
                    if (lid && std::abs(lid->localScale().y) > 1e-4f) open = false;
        });
        return open;
    };
    if (!runUntil(playable))
        return fail(ended_ ? std::string("continue: the game ended before it could be played")
                           : "continue: after " + formatNumber(kContinueSeconds) + " s, " +
                                 (CameraManager::Instance(*engine_)
                                      ? "the game (scene " + engine_->activeSceneName() +
                                            ") still cannot be played (camera held or eyes not open)"
                                      : "no game scene has started (scene " +
                                            (engine_->activeSceneName().empty() ? std::string("none")
                                                                                : engine_->activeSceneName()) +
                                            ")"));
    return true;
}

// Takes only the entries past openedSeen_: with 2 seen and 3 recorded, one is added. The mark
// stays when an expectation empties opened_, so an address already matched does not come back.
void Run::collectOpened() {
    if (!engine_ || stopped_) return;
    auto* browser = engine_->services().get<BrowserRecorder>();
    if (!browser) return;
    for (size_t i = openedSeen_; i < browser->opened.size(); ++i) opened_.push_back(browser->opened[i]);
    openedSeen_ = browser->opened.size();
}

}  // namespace playtest_run

PlaytestResult runPlaytest(const Playtest& test, PlaytestDriver& driver,
                           const std::function<void(Engine&)>& finished, std::function<bool()> stop) {
    // Each playtest gets a Run of its own, so nothing heard or held in one carries over to the
    // next.
    playtest_run::Run run(test, driver, std::move(stop));
    return run.go(finished);
}

}  // namespace vostrel
