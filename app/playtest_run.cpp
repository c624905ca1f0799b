// Playtests: the runner. It drives the engines that the driver makes, one
// frame per 1/60 s, and checks the game between frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "app/playtest.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/recorders.h"

namespace vostrel {

// The fallback for drivers that draw nothing. The returned text is the reason for failure:
// perform() puts it after the step's own words, and an empty string would count as a picture kept.
std::string PlaytestDriver::screenshot(Engine&, const std::filesystem::path&) {
    return "this run draws nothing, so there is no picture to keep";
}

namespace {

// Whether two weak references name the same object, even after it is gone
// (a tap may destroy what it tapped).
bool sameTarget(const std::weak_ptr<SceneObject>& a, const std::weak_ptr<SceneObject>& b) {
    // Compares ownership, not pointers, because lock() gives null for every dead object and would
    // make two different dead ones look equal. An empty reference differs from a reference to a
    // real object, so a click that nothing took never matches the intended target.
    return !a.owner_before(b) && !b.owner_before(a);
}

// Stream formatting keeps six significant digits, so the float nearest to 0.1 reads as 0.1 in
// messages, not as 0.10000000149. The comparisons use the numbers themselves, never this text.
std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The kind goes after the value because a stored int 1 and a stored float 1 would otherwise read
// the same in a failure message. A value that is neither int nor float is taken as a string.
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

// Optional arguments, such as a tolerance at the end of a line, may be missing. An index past the
// end then gives the fallback.
double numberArg(const std::vector<std::string>& a, size_t i, double fallback) {
    double v = fallback;
    if (i < a.size()) parsePlaytestNumber(a[i], v);
    return v;
}

// Hears every one-shot the game plays and hands it on to the real output.
class SoundTap : public AudioOutput {
public:
    SoundTap(std::shared_ptr<AudioOutput> inner, std::vector<std::string>& heard)
        : inner_(std::move(inner)), heard_(heard) {}
    // The name is noted before the clip is handed on, and also when there is no inner output, so
    // sound expectations work in a silent run. A null clip has no name to note but is still passed
    // on.
    void playOneShot(const SoundClip& clip, float volume) override {
        if (clip) heard_.push_back(clip->name);
        if (inner_) inner_->playOneShot(clip, volume);
    }

private:
    // The output that was installed before the tap; it may be null.
    std::shared_ptr<AudioOutput> inner_;
    // Belongs to the Run, so that list must outlive the engine that holds this tap. go() resets
    // the engine before it returns.
    std::vector<std::string>& heard_;
};

// One run of one playtest. It owns the current engine and replaces it on restart, while the lists
// of events, sounds, log lines and opened addresses live here. They are not emptied by a restart,
// so an expectation can still see what happened in the engine before it.
class Run {
public:
    Run(const Playtest& test, PlaytestDriver& driver, std::function<bool()> stop)
        : test_(test), driver_(driver), stop_(std::move(stop)) {}

    // Hooks up the listeners, performs the steps until one fails, then takes everything down
    // again. The listener and the log sink capture this Run, so both must be removed before it is
    // destroyed, which is why failing steps break out of the loop instead of returning.
    PlaytestResult go(const std::function<void(Engine&)>& finished) {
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
                const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
                std::fprintf(stderr, "[%s] %.*s\n", tag, int(message.size()), message.data());
            }
        });
        startEngine();
        for (const PlayStep& step : test_.steps) {
            step_ = &step;
            if (!engine_) {
                fail("the game could not start");
                break;
            }
            const bool performed = perform(step);
            // Checked before the step's own outcome: an interrupted step has had its remaining
            // frames skipped, so it may report a failure that says nothing about the game. The
            // message is then replaced with "stopped".
            if (interrupted_) {
                result_.passed = false;
                result_.interrupted = true;
                result_.line = step.line;
                result_.message = test_.file + ":" + std::to_string(step.line) + ": stopped";
                break;
            }
            if (!performed) break;
            // The bound of a single wait holds for the whole run, taps and all.
            if (result_.framesRun > kPlaytestMaxFrames) {
                fail("the playtest has run for more than an hour of game time");
                break;
            }
        }
        if (engine_) {
            if (finished) finished(*engine_);
            stopEngine();
            engine_.reset();
        }
        // Put back only after the engine has been stopped and destroyed, so what is logged while
        // it shuts down still passes through the sink above.
        setLogSink(std::move(previousSink_));
        if (AnalyticsLog* log = driver_.analytics(); log && listener_) log->removeListener(listener_);
        return result_;
    }

private:
    bool fail(const std::string& message) {
        result_.passed = false;
        result_.line = step_ ? step_->line : 0;
        result_.message = test_.file + ":" + std::to_string(result_.line) + ": " + message;
        return false;
    }

    // Also used by restart, so everything that belongs to one engine is reset here: the frame
    // flags, the held pointer and the position in the browser recorder. The frame count runs on,
    // since its limit covers the whole playtest.
    void startEngine() {
        engine_ = driver_.startEngine();
        stopped_ = false;
        ended_ = false;
        fresh_ = true;
        held_ = false;
        openedSeen_ = 0;
        if (!engine_) return;
        // The new engine's audio output is wrapped, not replaced, so sounds still reach it. Each
        // engine needs a tap of its own, but all taps write to the same list.
        engine_->services().set<AudioOutput>(
            std::make_shared<SoundTap>(engine_->services().share<AudioOutput>(), sounds_));
    }
    // May be called more than once for an engine: a quit stops it inside frame(), and go() or a
    // restart calls again later. The stopped_ flag makes the second call do nothing. Opened
    // addresses are collected first, because collectOpened() ignores a stopped engine.
    void stopEngine() {
        if (stopped_) return;
        collectOpened();
        driver_.stopEngine(*engine_);
        stopped_ = true;
    }

    // Every frame of the run passes through here, so the caller's stop is asked before each one
    // and can cut a long wait short. Once the game has ended or the run is interrupted, further
    // calls do nothing.
    void frame(const InputState& input) {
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
            // The count already includes the frame that asked to quit. If the request comes in the
            // twelfth frame of the playtest, messages say frame 12.
            endedAt_ = result_.framesRun;
            stopEngine();
        }
    }
    // The input of a frame with no new presses, keys or releases: the
    // pointer stays where and as it is.
    InputState steady() const {
        InputState input;
        input.pointerHeld = held_;
        input.pointerPosition = pointer_;
        return input;
    }
    // A count of zero or less runs nothing and leaves a new engine fresh, so the next step that
    // needs its first frame still gets one. The flags are tested in the loop as well, to avoid
    // spinning through the rest of a long wait.
    void idleFrames(long long n) {
        for (long long i = 0; i < n && !ended_ && !interrupted_; ++i) frame(steady());
    }
    // A frame with the pointer held down at `at` (newly pressed or not); it stays there.
    void pointerDown(Vec2 at, bool pressed) {
        held_ = true;
        pointer_ = at;
        InputState input = steady();
        input.pointerPressed = pressed;
        frame(input);
    }
    // A frame that lets the pointer go where it is; a release only when it was held.
    void pointerUp() {
        InputState input = steady();
        input.pointerHeld = false;
        // Reads the old state and clears it in one go. A second release in a row therefore runs a
        // frame but reports no release to the game.
        input.pointerReleased = std::exchange(held_, false);
        frame(input);
    }

    // Where a world point lies on the screen; "" when on it, else why not.
    std::string screenPoint(Vec3 world, Vec2& pixel) {
        if (!engine_->mainCamera()) return "there is no camera to look through";
        pixel = engine_->worldToScreen(world);
        const Screen s = engine_->screen();
        // The far edges are outside: on a screen 800 pixels wide, x = 799.5 is on it and x = 800
        // is off. Written as a negated "inside" test, it also rejects NaN coordinates, for which
        // every comparison is false.
        if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < float(s.width) && pixel.y < float(s.height)))
            return "the point (" + formatNumber(world.x) + ", " + formatNumber(world.y) +
                   ") is off the screen (at pixel " + formatNumber(pixel.x) + ", " + formatNumber(pixel.y) + " of " +
                   std::to_string(s.width) + "x" + std::to_string(s.height) + ")";
        return "";
    }
    bool screenPoint(Vec3 world, Vec2& pixel, const std::string& what) {
        if (std::string why = screenPoint(world, pixel); !why.empty()) return fail(what + ": " + why);
        return true;
    }

    // A leading "#" looks up by id, without the sign; anything else is taken as a path. The result
    // may be null or an object already marked destroyed, so callers check for both.
    SceneObject* find(const std::string& path) {
        Scene* scene = engine_->scene();
        if (!scene) return nullptr;
        if (!path.empty() && path[0] == '#') return scene->findById(std::string_view(path).substr(1));
        return scene->findByPath(path);
    }

    // On success `object` is set and not destroyed. Otherwise the step has already failed with a
    // message, and the caller just returns false.
    bool needObject(const std::string& path, SceneObject*& object) {
        if (!engine_->scene()) return fail("no scene is running, so there is no " + path);
        object = find(path);
        if (!object || object->isDestroyed())
            return fail("no object " + path + " in scene " + engine_->activeSceneName());
        return true;
    }

    // Whether a press at the centre of the object's click area would reach
    // it now: "" when it would, else why not. `pixel` is that centre.
    std::string wouldReach(SceneObject& object, Vec2& pixel, std::string* coveredBy = nullptr) {
        if (!object.activeInHierarchy()) return "the object is not active";
        ClickArea* area = object.clickArea();
        if (!area) return "the object has no click area";
        if (!area->enabled) return "its click area is disabled";
        const Vec3 p = object.position(), s = object.worldScale();
        // The offset is in the object's own units, so it is scaled before it is added. With x = 2,
        // an offset of 0.5 and a scale of 3, the centre lies at x = 3.5.
        const Vec3 centre{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
        if (std::string why = screenPoint(centre, pixel); !why.empty()) return why;
        SceneObject* top = engine_->clickableAt(pixel);
        if (top == &object) return "";
        if (!top) return "a press there reaches nothing";
        if (coveredBy) *coveredBy = top->path();
        return "it is covered by " + top->path() + ", whose click area lies over it";
    }

    // Two frames: one presses at the centre of the click area, one lets go. The checks before the
    // press give a precise reason when the object could not be tapped at all; after it, the
    // engine's click target tells who really took the click.
    bool tap(const std::string& path) {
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

        // The frame with the press runs game code that may destroy the object. From here on only
        // this weak reference is used, never `object`.
        const std::weak_ptr<SceneObject> intended = object->weak_from_this();
        pointerDown(pixel, true);
        // Must be read between the press and the release, while the engine still shows what this
        // press landed on.
        const std::weak_ptr<SceneObject> took = engine_->clickTarget().weak();
        const bool reached = sameTarget(took, intended);
        std::string others;
        if (!reached) {
            // The path is copied now because the release may destroy the other object too. If it
            // is already gone, no name can be given.
            if (SceneObject* other = took.lock().get()) others = other->path();
        }
        pointerUp();
        if (!reached) {
            if (!others.empty())
                return fail(what + ": expected the click to reach it, saw it go to " + others +
                            ", whose click area lies over it");
            return fail(what + ": expected the click to reach it, saw it reach nothing");
        }
        return true;
    }

    // Turns the first two arguments into a pixel, taking the world point at z = 0. A point that is
    // off the screen fails the step before any input is sent.
    bool worldArgs(const PlayStep& step, Vec2& pixel) {
        const double x = numberArg(step.args, 0, 0), y = numberArg(step.args, 1, 0);
        return screenPoint(Vec3{float(x), float(y), 0}, pixel, step.verb + " " + step.args[0] + " " + step.args[1]);
    }

    // Fills the store before the game can read it, hence the demand for a fresh engine. The way
    // the value is written picks its kind: 5 is stored as an int, 5.5 as a float, and a quoted "5"
    // as a string.
    bool storeSet(const PlayStep& step) {
        const auto& a = step.args;
        if (!fresh_)
            return fail("store set comes before the first frame of a run (at the start or right after restart)");
        PreferenceStore& store = engine_->store();
        long long whole = 0;
        double number = 0;
        if (step.quoted.size() > 2 && step.quoted[2]) store.setString(a[1], a[2]);
        else if (parsePlaytestWhole(a[2], whole)) store.setInt(a[1], int(whole));
        else if (parsePlaytestNumber(a[2], number)) store.setFloat(a[1], float(number));
        return true;
    }

    // Performs one step and returns false once it has failed. The order of the checks matters: the
    // ended game first, then store, then the first frame of a fresh engine, and only then the
    // verbs themselves.
    bool perform(const PlayStep& step) {
        const std::string& v = step.verb;
        const auto& a = step.args;
        // What was heard and recorded can still be looked at once the game has ended.
        const bool looksBack =
            v == "expect" && (a[0] == "quit" || a[0] == "event" || a[0] == "events" || a[0] == "no-event" ||
                              a[0] == "sound" || a[0] == "no-sound" || a[0] == "log" || a[0] == "opened");
        if (ended_ && v != "restart" && !looksBack)
            return fail("the game has ended (it asked to quit in frame " + std::to_string(endedAt_) +
                        "), so nothing more can be done in it");
        // Comes before the automatic first frame below, which would end the fresh state that
        // storeSet() requires.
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
            // Asked first, so that a misspelt scene name gets its own message. A scene that is
            // known may still fail to build in the next frame, which the comparison of names below
            // finds out.
            if (!engine_->hasScene(a[0])) return fail("no scene \"" + a[0] + "\" in the content");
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
            pointerDown(pixel, true);
            pointerUp();
            return true;
        }
        // Both leave the pointer held after the frame, and it stays so through later waits until a
        // release. They differ only in whether the frame counts as a new press.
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
        if (v == "key") {
            InputState input = steady();
            // The key is down for this single frame. Later frames start from steady(), which has
            // no keys in it.
            input.keysDown = {a[0]};
            frame(input);
            return true;
        }
        if (v == "wait") {
            idleFrames(playtestWaitFrames(numberArg(a, 0, 0)));
            return true;
        }
        if (v == "frames") {
            long long n = 0;
            parsePlaytestWhole(a[0], n);
            idleFrames(n);
            return true;
        }
        // The old engine is stopped and destroyed before the next one is made, so what it flushed
        // to the data folder is there for the new one to load. This is the one way to go on after
        // the game has quit.
        if (v == "restart") {
            stopEngine();
            engine_.reset();
            startEngine();
            if (!engine_) return fail("the game could not start again");
            return true;
        }
        if (v == "screenshot") {
            if (std::string why = driver_.screenshot(*engine_, a[0]); !why.empty())
                return fail("screenshot " + a[0] + ": " + why);
            return true;
        }
        return expect(step);
    }

    // The addresses the game asked to open that no `expect opened` has seen yet.
    void collectOpened() {
        if (!engine_ || stopped_) return;
        auto* browser = engine_->services().get<BrowserRecorder>();
        if (!browser) return;
        for (size_t i = openedSeen_; i < browser->opened.size(); ++i) opened_.push_back(browser->opened[i]);
        openedSeen_ = browser->opened.size();
    }

    bool expect(const PlayStep& step);
    bool expectObject(const PlayStep& step);
    bool expectLooks(const PlayStep& step);
    bool expectHeard(const PlayStep& step);

    const Playtest& test_;
    PlaytestDriver& driver_;
    std::function<bool()> stop_;
    std::unique_ptr<Engine> engine_;
    // Points into test_.steps; null until the first step begins.
    const PlayStep* step_ = nullptr;
    PlaytestResult result_;
    std::vector<std::string> events_;   // since the last event expectation
    std::vector<std::string> sounds_;   // one-shots since the last sound expectation
    std::vector<std::string> logged_;   // warnings and errors since the last `expect log`
    std::vector<std::string> opened_;   // addresses since the last `expect opened`
    size_t openedSeen_ = 0;             // of this engine's browser recorder
    LogSink previousSink_;
    int listener_ = 0;
    bool fresh_ = true;    // no frame has run on this engine yet
    bool ended_ = false;   // the game asked to quit
    bool interrupted_ = false;  // the caller's stop said so; no more frames run
    bool stopped_ = false; // this engine's run has been ended
    // In frames of the whole playtest, not of the engine that quit.
    long long endedAt_ = 0;
    bool held_ = false;
    // In screen pixels, as the engine's input takes it.
    Vec2 pointer_;
};

// Handles the kinds about the game as a whole and passes the others on. A kind that no branch
// names ends up in expectObject(), so a new kind needs its branch here before that last line.
bool Run::expect(const PlayStep& step) {
    const auto& a = step.args;
    const std::string& k = a[0];
    if (k == "quit") {
        if (!ended_) return fail("expected the game to have asked to quit, saw it still running");
        return true;
    }
    if (k == "pref" || k == "no-pref" || k == "pref-kind") {
        const auto& values = engine_->store().values();
        auto it = values.find(a[1]);
        if (k == "no-pref") {
            if (it != values.end()) return fail("expected no pref " + a[1] + ", saw " + describeValue(it->second));
            return true;
        }
        if (k == "pref-kind") {
            if (it == values.end()) return fail("expected pref " + a[1] + " to be of kind " + a[2] + ", saw no such key");
            // In the order of the alternatives in PreferenceStore::Value, since index() picks the
            // name. A change to that variant has to be repeated here.
            const char* kinds[] = {"int", "float", "string"};
            if (kinds[it->second.index()] != a[2])
                return fail("expected pref " + a[1] + " to be of kind " + a[2] + ", saw " + describeValue(it->second));
            return true;
        }
        if (it == values.end()) return fail("expected pref " + a[1] + " = " + a[2] + ", saw no such key");
        bool same = false;
        // The stored kind decides how the expected text is read, so the same text can match an
        // int, a float or a string.
        if (auto* i = std::get_if<int>(&it->second)) {
            long long want;
            same = parsePlaytestWhole(a[2], want) && want == *i;
        } else if (auto* f = std::get_if<float>(&it->second)) {
            double want;
            // Allows for float rounding: 0.0001 for values up to 1, and in proportion above that.
            // An expected 2000 may thus be off by 0.2.
            same = parsePlaytestNumber(a[2], want) && std::abs(want - *f) <= 1e-4 * std::max(1.0, std::abs(want));
        } else {
            same = std::get<std::string>(it->second) == a[2];
        }
        if (!same) return fail("expected pref " + a[1] + " = " + a[2] + ", saw " + describeValue(it->second));
        return true;
    }
    if (k == "event" || k == "no-event" || k == "events") {
        if (!driver_.analytics()) return fail("no analytics log to listen to");
        const std::string recent = joinOrNone(events_);
        if (k == "events") {
            // In this order, others may come between.
            size_t next = 1;
            // One pass is enough. If A, X, B were heard and "A B" is wanted, A moves `next` to 2,
            // X is skipped, B moves it to 3, the size of the arguments, and the check passes.
            for (const auto& name : events_)
                if (next < a.size() && name == a[next]) ++next;
            if (next < a.size()) {
                std::vector<std::string> wanted(a.begin() + 1, a.end());
                return fail("expected events " + joinOrNone(wanted) + " in this order, saw " + recent +
                            " (missing from " + a[next] + " on)");
            }
            events_.clear();
            return true;
        }
        const bool seen = std::find(events_.begin(), events_.end(), a[1]) != events_.end();
        if (k == "event") {
            if (!seen) return fail("expected event " + a[1] + ", saw " + recent);
            events_.clear();  // the next `expect event` looks from here on
            return true;
        }
        // Unlike the other two kinds, this one leaves the list alone, so several no-event lines in
        // a row all look at the same stretch of events.
        if (seen) return fail("expected no event " + a[1] + ", saw " + recent);
        return true;
    }
    if (k == "scene") {
        const std::string& saw = engine_->activeSceneName();
        if (saw != a[1]) return fail("expected scene " + a[1] + ", saw " + (saw.empty() ? "none" : saw));
        return true;
    }
    if (k == "camera-size") {
        Camera* camera = engine_->mainCamera();
        if (!camera) return fail("expected a camera of size " + a[1] + ", saw no camera");
        if (std::abs(camera->orthographicSize - numberArg(a, 1, 0)) > numberArg(a, 2, 0.01))
            return fail("expected a camera of size " + a[1] + ", saw " + formatNumber(camera->orthographicSize));
        return true;
    }
    if (k == "sound" || k == "no-sound" || k == "log" || k == "opened") return expectHeard(step);
    if (k == "visible" || k == "color" || k == "picture" || k == "light" || k == "text" || k == "volume")
        return expectLooks(step);
    return expectObject(step);
}

// What happened since the last line of the same kind: sounds, log lines,
// addresses opened.
bool Run::expectHeard(const PlayStep& step) {
    const auto& a = step.args;
    const std::string& k = a[0];
    if (k == "sound" || k == "no-sound") {
        const long long times = std::count(sounds_.begin(), sounds_.end(), a[1]);
        const std::string heard = joinOrNone(sounds_);
        if (k == "no-sound") {
            if (times > 0) return fail("expected no sound " + a[1] + ", heard " + heard);
            return true;
        }
        // Stays at -1 when no count is given, and then one or more plays will do. The count's
        // first character is not part of the number and is cut off. A count of 0 passes only if
        // the sound was not heard.
        long long want = -1;
        if (a.size() > 2) parsePlaytestWhole(a[2].substr(1), want);
        if (want < 0 && times == 0) return fail("expected sound " + a[1] + ", heard " + heard);
        if (want >= 0 && times != want)
            return fail("expected sound " + a[1] + " " + std::to_string(want) + " times, heard it " +
                        std::to_string(times) + " times (" + heard + ")");
        sounds_.clear();  // the next sound expectation looks from here on
        return true;
    }
    if (k == "log") {
        for (const auto& line : logged_)
            if (line.find(a[1]) != std::string::npos) {
                logged_.clear();
                return true;
            }
        std::string saw;
        for (const auto& line : logged_) saw += "\n  " + line;
        return fail("expected a reported fault or warning holding " + quote(a[1]) + ", saw " +
                    (saw.empty() ? std::string("none") : saw));
    }
    // opened
    collectOpened();
    // Addresses collected from an earlier engine are still good to check, so the step fails here
    // only if there is neither a recorder nor anything collected.
    if (!engine_->services().get<BrowserRecorder>() && opened_.empty())
        return fail("expected the game to open " + a[1] + ", but this run hands addresses to the browser");
    if (std::find(opened_.begin(), opened_.end(), a[1]) == opened_.end())
        return fail("expected the game to open " + a[1] + ", saw " + joinOrNone(opened_));
    opened_.clear();
    return true;
}

// How an object is drawn and heard: visibility, colour, picture, light,
// text, volume.
bool Run::expectLooks(const PlayStep& step) {
    const auto& a = step.args;
    const std::string& k = a[0];
    SceneObject* object = nullptr;
    if (!needObject(a[1], object)) return false;
    Sprite* sprite = object->sprite();
    TextLabel* label = object->textLabel();
    if (k == "visible") {
        if (!sprite && !label) return fail("expected " + a[1] + " to be drawn or not, saw no sprite or text");
        const bool want = a[2] == "true";
        // One shown part is enough when the object has both a sprite and a text. The object and
        // its parents must be active as well. Colour and alpha play no part, nor does the camera's
        // view.
        const bool partShown = (sprite && sprite->visible) || (label && label->visible);
        const bool saw = partShown && object->activeInHierarchy();
        if (saw == want) return true;
        std::string why = saw ? "drawn" : !partShown ? "hidden (its part is not visible)" : "not drawn (the object is inactive)";
        return fail("expected " + a[1] + (want ? " visible" : " not visible") + ", saw it " + why);
    }
    if (k == "color") {
        if (!sprite && !label) return fail("expected a colour on " + a[1] + ", saw no sprite or text");
        // The sprite's colour wins when the object also has a text.
        const Color c = sprite ? sprite->color : label->color;
        // The alpha is the sixth argument and the tolerance the seventh, so a tolerance can only
        // follow an alpha. Without an alpha, only red, green and blue are compared.
        const bool withAlpha = a.size() >= 6;
        const double tolerance = numberArg(a, 6, 0.01);
        const double want[] = {numberArg(a, 2, 0), numberArg(a, 3, 0), numberArg(a, 4, 0), numberArg(a, 5, 1)};
        const double saw[] = {c.r, c.g, c.b, c.a};
        bool same = true;
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) same = same && std::abs(want[i] - saw[i]) <= tolerance;
        if (same) return true;
        return fail("expected " + a[1] + " coloured (" + formatNumber(want[0]) + ", " + formatNumber(want[1]) + ", " +
                    formatNumber(want[2]) + (withAlpha ? ", " + formatNumber(want[3]) : std::string()) + "), saw (" +
                    formatNumber(c.r) + ", " + formatNumber(c.g) + ", " + formatNumber(c.b) + ", " +
                    formatNumber(c.a) + ")");
    }
    if (k == "picture") {
        if (!sprite) return fail("expected picture " + a[2] + " on " + a[1] + ", saw no sprite");
        // A sprite without a picture is treated as having an empty name, which keeps the null
        // pointer out of the comparison.
        const std::string saw = sprite->picture ? sprite->picture->name : std::string();
        if (saw != a[2])
            return fail("expected picture " + a[2] + " on " + a[1] + ", saw " + (saw.empty() ? "no picture" : saw));
        return true;
    }
    if (k == "light") {
        Light* light = object->light();
        if (!light) return fail("expected a light of intensity " + a[2] + " on " + a[1] + ", saw no light");
        if (std::abs(light->intensity - numberArg(a, 2, 0)) > numberArg(a, 3, 0.01))
            return fail("expected a light of intensity " + a[2] + " on " + a[1] + ", saw " +
                        formatNumber(light->intensity));
        return true;
    }
    if (k == "volume") {
        AudioSource* source = object->audioSource();
        if (!source) return fail("expected volume " + a[2] + " on " + a[1] + ", saw no audio source");
        if (std::abs(source->volume - numberArg(a, 2, 0)) > numberArg(a, 3, 0.01))
            return fail("expected volume " + a[2] + " on " + a[1] + ", saw " + formatNumber(source->volume));
        return true;
    }
    // text
    if (!label) return fail("expected text " + quote(a[2]) + " on " + a[1] + ", saw no text label");
    if (label->text != a[2]) return fail("expected text " + quote(a[2]) + " on " + a[1] + ", saw " + quote(label->text));
    return true;
}

// An object's being there, its activity, where it is and whether a tap reaches it.
bool Run::expectObject(const PlayStep& step) {
    const auto& a = step.args;
    const std::string& k = a[0];
    if (k == "exists") {
        // Does not use needObject(), because here a missing object is an answer and not a fault.
        // With no scene running, nothing exists.
        SceneObject* object = engine_->scene() ? find(a[1]) : nullptr;
        const bool saw = object && !object->isDestroyed();
        if (saw != (a[2] == "true"))
            return fail("expected " + a[1] + (saw ? " not to exist, saw it in scene " : " to exist, saw none in scene ") +
                        (engine_->activeSceneName().empty() ? std::string("(none)") : engine_->activeSceneName()));
        return true;
    }
    SceneObject* object = nullptr;
    if (!needObject(a[1], object)) return false;
    if (k == "active" || k == "effective") {
        const bool want = a[2] == "true";
        // The own flag can be true while an inactive parent keeps the object from being
        // effectively active.
        const bool saw = k == "active" ? object->activeSelf() : object->activeInHierarchy();
        if (saw != want)
            return fail("expected " + a[1] + (k == "active" ? " own flag " : " effectively ") +
                        (want ? "active" : "inactive") + ", saw " + (saw ? "active" : "inactive"));
        return true;
    }
    if (k == "clickable" || k == "untappable") {
        // "untappable" means the same as "clickable" with false, and carries no such argument to
        // read.
        const bool want = k == "clickable" && a[2] == "true";
        Vec2 pixel;
        const std::string why = wouldReach(*object, pixel);
        const bool saw = why.empty();
        if (saw == want) return true;
        if (want) return fail("expected a tap to reach " + a[1] + ", saw that " + why);
        return fail("expected a tap not to reach " + a[1] + ", saw a press at its centre (pixel " +
                    formatNumber(pixel.x) + ", " + formatNumber(pixel.y) + ") reach it");
    }
    // What is left is the scale or the position. Each axis is compared on its own against the
    // tolerance, and z is ignored. The scale is the object's local one, without that of its
    // parents.
    const bool isScale = k == "scale";
    const double x = numberArg(a, 2, 0), y = numberArg(a, 3, 0), tolerance = numberArg(a, 4, 0.01);
    const Vec3 p = isScale ? object->localScale() : object->position();
    if (std::abs(p.x - x) > tolerance || std::abs(p.y - y) > tolerance)
        return fail("expected " + a[1] + (isScale ? " scaled " : " at ") + "(" + a[2] + ", " + a[3] + "), saw (" +
                    formatNumber(p.x) + ", " + formatNumber(p.y) + ")");
    return true;
}

}  // namespace

// Each call makes a Run of its own, so nothing heard or recorded carries over from one playtest to
// the next.
PlaytestResult runPlaytest(const Playtest& test, PlaytestDriver& driver,
                           const std::function<void(Engine&)>& finished, std::function<bool()> stop) {
    Run run(test, driver, std::move(stop));
    return run.go(finished);
}

}  // namespace vostrel
