/*
 * Reads playtests, one command per line, and plays them against a game through a PlaytestDriver.
 * parsePlaytest() splits each line into words and checks its form with checkStep(), gathering the
 * faults of all lines in one pass. runPlaytest() hands the steps to a Run, which starts an engine,
 * turns steps into input frames of fixed length or into checks on the scene, store and events, and
 * stops at the first failure. Run indexes and parses arguments without checking them again, so its
 * steps must already have passed checkStep().
 */
#include "app/playtest.h"

#include <cmath>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/engine.h"
#include "platform/services/jsonl_analytics.h"

namespace vostrel {

namespace {

// --- parsing -------------------------------------------------------------------

// Splits a line into words; "double quoted" words may hold spaces, \" and \\,
// and \n for a line break.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // A quoted word ends at its closing quote, so "a"b gives the two words a and b, and "" gives
    // an empty word. A quote in the middle of an unquoted word is an ordinary character.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment: "#" first on the line, or "#" and a blank after words
        // ("#door" is an id, not a comment).
        if (c == '#' && (words.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
            break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash before any other character stays in the text: "a\tb" keeps both the
                // backslash and the t.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '\\' && i < line.size() && line[i] == 'n') {
                    word += '\n';
                    ++i;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The whole string must be one finite number: "1.5", "+2" and "-3e2" pass, while "", "1.5x", "inf"
// and "nan" fail. from_chars takes no leading plus, so that is skipped first.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Stricter than parseNumber(): "3.0" and "+3" fail, and so does a value too large for long long.
bool parseWhole(const std::string& s, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// What a step needs; "" when it is well formed.
std::string checkStep(const PlayStep& step) {
    const auto& a = step.args;
    // Both bounds are inclusive. As in checkStep() itself, an empty string means that nothing is
    // wrong.
    auto count = [&](size_t lo, size_t hi, const char* form) -> std::string {
        if (a.size() < lo || a.size() > hi) return std::string("expected: ") + form;
        return "";
    };
    auto numbersFrom = [&](size_t first, const char* form) -> std::string {
        for (size_t i = first; i < a.size(); ++i) {
            double d;
            if (!parseNumber(a[i], d)) return "\"" + a[i] + "\" is not a number (" + form + ")";
        }
        return "";
    };
    const std::string& v = step.verb;
    if (v == "start") return count(1, 1, "start SCENE");
    if (v == "tap") return count(1, 1, "tap PATH or tap #ID");
    if (v == "tap-at" || v == "press" || v == "move") {
        std::string form = v + " X Y";
        if (auto e = count(2, 2, form.c_str()); !e.empty()) return e;
        return numbersFrom(0, form.c_str());
    }
    if (v == "release" || v == "restart") return count(0, 0, v.c_str());
    if (v == "key") return count(1, 1, "key NAME");
    if (v == "wait") {
        if (auto e = count(1, 1, "wait SECONDS"); !e.empty()) return e;
        double d;
        if (!parseNumber(a[0], d) || d < 0) return "\"" + a[0] + "\" is not a number of seconds";
        // Beyond this the count of frames no longer fits a whole number.
        if (d / kPlaytestFrameTime > 9.0e15) return "\"" + a[0] + "\" seconds is longer than a playtest can wait";
        return "";
    }
    if (v == "frames") {
        if (auto e = count(1, 1, "frames N"); !e.empty()) return e;
        long long n;
        if (!parseWhole(a[0], n) || n < 0) return "\"" + a[0] + "\" is not a number of frames";
        return "";
    }
    if (v == "expect") {
        if (a.empty()) return "expect what? (active, effective, pref, no-pref, text, event, no-event, scene, position)";
        const std::string& k = a[0];
        if (k == "active" || k == "effective") {
            std::string form = "expect " + k + " PATH true|false";
            if (auto e = count(3, 3, form.c_str()); !e.empty()) return e;
            if (a[2] != "true" && a[2] != "false") return "\"" + a[2] + "\" is not true or false";
            return "";
        }
        // The kind of expectation is itself the first argument, so KEY and VALUE make three.
        if (k == "pref") return count(3, 3, "expect pref KEY VALUE");
        if (k == "no-pref") return count(2, 2, "expect no-pref KEY");
        if (k == "text") return count(3, 3, "expect text PATH \"TEXT\"");
        if (k == "event") return count(2, 2, "expect event NAME");
        if (k == "no-event") return count(2, 2, "expect no-event NAME");
        if (k == "scene") return count(2, 2, "expect scene NAME");
        if (k == "position") {
            const char* form = "expect position PATH X Y [TOLERANCE]";
            // The arguments are position, PATH, X, Y and perhaps TOLERANCE. Numbers start at index
            // 2, so the tolerance is checked with them when it is given.
            if (auto e = count(4, 5, form); !e.empty()) return e;
            return numbersFrom(2, form);
        }
        return "unknown expectation \"" + k +
               "\" (active, effective, pref, no-pref, text, event, no-event, scene, position)";
    }
    return "unknown command \"" + v +
           "\" (start, tap, tap-at, press, move, release, key, wait, frames, restart, expect)";
}

}  // namespace

bool parsePlaytest(const std::string& text, const std::string& fileLabel, Playtest& out,
                   std::vector<std::string>& errors) {
    out.file = fileLabel;
    out.steps.clear();
    // The caller's list may already hold errors from other files, so success means that this call
    // added none.
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the numbers in messages match the file, starting
        // at 1.
        ++number;
        std::vector<std::string> words;
        std::string why;
        if (!splitWords(line, words, why)) {
            errors.push_back(fileLabel + ":" + std::to_string(number) + ": " + why);
            continue;
        }
        if (words.empty()) continue;
        // A faulty line is reported and left out, and reading goes on. After a false result `out`
        // therefore still holds the well-formed steps.
        PlayStep step;
        step.line = number;
        step.verb = words[0];
        step.args.assign(words.begin() + 1, words.end());
        step.text = line;
        while (!step.text.empty() && (step.text.back() == '\r' || step.text.back() == ' ')) step.text.pop_back();
        if (auto problem = checkStep(step); !problem.empty()) {
            errors.push_back(fileLabel + ":" + std::to_string(number) + ": " + problem);
            continue;
        }
        out.steps.push_back(std::move(step));
    }
    return errors.size() == before;
}

bool readPlaytest(const std::string& path, Playtest& out, std::vector<std::string>& errors) {
    // Binary mode leaves the bytes alone. The carriage return of a Windows line ending is then a
    // blank to splitWords() and is trimmed from step.text.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot read the playtest");
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parsePlaytest(s.str(), path, out, errors);
}

// --- running -------------------------------------------------------------------

namespace {

// Whether two weak references name the same object, even after it is gone
// (a tap may destroy what it tapped).
bool sameTarget(const std::weak_ptr<SceneObject>& a, const std::weak_ptr<SceneObject>& b) {
    // Ownership order still works on expired references, where lock() would give null for both and
    // make different dead objects look equal. Two empty references do count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

// A stream shows six significant digits by default, so 1.23456789 appears as 1.23457. This is for
// messages only; comparisons use the values themselves.
std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The type is named because it decides how `expect pref` compares, and it tells the int 1 from the
// string "1".
std::string describeValue(const PreferenceStore::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i) + " (int)";
    if (auto* f = std::get_if<float>(&value)) return formatNumber(*f) + " (float)";
    return "\"" + std::get<std::string>(value) + "\" (string)";
}

// One playthrough of one playtest. The engine may be replaced by a restart step, while the heard
// events, the frame count and the result carry on across it. The test and the driver are held by
// reference and must outlive the run.
class Run {
public:
    Run(const Playtest& test, PlaytestDriver& driver) : test_(test), driver_(driver) {}

    PlaytestResult go(const std::function<void(Engine&)>& finished) {
        // Listening begins before the engine starts, so events logged during start-up are heard as
        // well.
        if (AnalyticsLog* log = driver_.analytics())
            listener_ = log->addListener([this](const std::string& name, const nlohmann::json&) {
                events_.push_back(name);
            });
        engine_ = driver_.startEngine();
        for (const PlayStep& step : test_.steps) {
            // Set before the engine is checked, so a failed start is reported at the line of the
            // first step.
            step_ = &step;
            if (!engine_) {
                fail("the game could not start");
                break;
            }
            if (!perform(step)) break;
        }
        // This happens after a failed step too, so `finished` sees the game as that step left it,
        // before shutdown. After a failed restart there is no engine, and `finished` is not
        // called.
        if (engine_) {
            if (finished) finished(*engine_);
            driver_.stopEngine(*engine_);
            engine_.reset();
        }
        // The listener captures `this`, so it must be removed before the Run goes away.
        if (AnalyticsLog* log = driver_.analytics(); log && listener_) log->removeListener(listener_);
        return result_;
    }

private:
    // Returns false so that a step can fail with `return fail(...)`, which then ends the loop in
    // go(). The message starts with the file and line, as in "intro.txt:12: ...".
    bool fail(const std::string& message) {
        result_.passed = false;
        result_.line = step_ ? step_->line : 0;
        result_.message = test_.file + ":" + std::to_string(result_.line) + ": " + message;
        return false;
    }

    // Run steps the engine only through here, which keeps the frame count and fresh_ right.
    void frame(const InputState& input) {
        driver_.frame(*engine_, kPlaytestFrameTime, input);
        ++result_.framesRun;
        fresh_ = false;
    }
    // The input of a frame with no new presses, keys or releases: the
    // pointer stays where and as it is.
    InputState steady() const {
        InputState input;
        input.pointerHeld = held_;
        input.pointerPosition = pointer_;
        return input;
    }
    void idleFrame() { frame(steady()); }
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
        // steady() still sees the old held_, so the flag is switched off by hand for this frame.
        // The exchange then clears held_ for later frames, and a second release in a row reports
        // nothing released.
        InputState input = steady();
        input.pointerHeld = false;
        input.pointerReleased = std::exchange(held_, false);
        frame(input);
    }

    bool screenPoint(Vec3 world, Vec2& pixel, const std::string& what) {
        if (!engine_->mainCamera()) return fail(what + ": there is no camera to look through");
        pixel = engine_->worldToScreen(world);
        const Screen s = engine_->screen();
        // Written as a negated range so that a NaN pixel, which fails every comparison, counts as
        // off the screen. The upper edges are excluded: at a width of 1280, x may be 1279.5 but
        // not 1280.
        if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < float(s.width) && pixel.y < float(s.height)))
            return fail(what + ": the point (" + formatNumber(world.x) + ", " + formatNumber(world.y) +
                        ") is off the screen (at pixel " + formatNumber(pixel.x) + ", " +
                        formatNumber(pixel.y) + " of " + std::to_string(s.width) + "x" +
                        std::to_string(s.height) + ")");
        return true;
    }

    SceneObject* find(const std::string& path) {
        Scene* scene = engine_->scene();
        if (!scene) return nullptr;
        // "#door" looks up the id door; anything without the # is taken as a path.
        if (!path.empty() && path[0] == '#') return scene->findById(std::string_view(path).substr(1));
        return scene->findByPath(path);
    }

    // On true, `object` is not null and not destroyed, so callers use it at once. On false the
    // failure is already recorded, and the caller only has to return.
    bool needObject(const std::string& path, SceneObject*& object) {
        if (!engine_->scene()) return fail("no scene is running, so there is no " + path);
        object = find(path);
        if (!object || object->isDestroyed())
            return fail("no object " + path + " in scene " + engine_->activeSceneName());
        return true;
    }

    // Taps with the pointer on the screen, as a player would, instead of calling the object
    // directly. An object covered by another click area therefore fails the step.
    bool tap(const std::string& path) {
        SceneObject* object = nullptr;
        if (!needObject(path, object)) return false;
        const std::string what = "tap " + path;
        if (!object->activeInHierarchy()) return fail(what + ": the object is not active");
        ClickArea* area = object->clickArea();
        if (!area) return fail(what + ": the object has no click area");
        if (!area->enabled) return fail(what + ": its click area is disabled");
        const Vec3 p = object->position(), s = object->worldScale();
        // The offset is scaled with the object: at x = 2, with offset 0.5 and scale 3, the centre
        // is at 2 + 0.5 * 3 = 3.5.
        const Vec3 centre{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
        Vec2 pixel;
        if (!screenPoint(centre, pixel, what)) return false;

        // Taken before the press frame, which may destroy the object; `object` is not used after
        // that.
        const std::weak_ptr<SceneObject> intended = object->weak_from_this();
        pointerDown(pixel, true);
        // Read after the press frame and before the release frame, so it tells what the press
        // itself reached.
        const std::weak_ptr<SceneObject> took = engine_->clickTarget().weak();
        const bool reached = sameTarget(took, intended);
        std::string others;
        // The path is copied now, because the other object may be gone after the release frame.
        if (!reached) {
            if (SceneObject* other = took.lock().get()) others = other->path();
        }
        // The release is sent even when the click went elsewhere, so the pointer is not left held;
        // only then is the miss reported.
        pointerUp();
        if (!reached) {
            if (!others.empty())
                return fail(what + ": expected the click to reach it, saw it go to " + others +
                            ", whose click area lies over it");
            return fail(what + ": expected the click to reach it, saw it reach nothing");
        }
        return true;
    }

    bool worldArgs(const PlayStep& step, Vec2& pixel) {
        // checkStep() has already accepted both numbers, so the results are not looked at. They
        // are world coordinates on the plane z = 0, not pixels.
        double x = 0, y = 0;
        parseNumber(step.args[0], x);
        parseNumber(step.args[1], y);
        return screenPoint(Vec3{float(x), float(y), 0}, pixel, step.verb + " " + step.args[0] + " " + step.args[1]);
    }

    bool perform(const PlayStep& step) {
        const std::string& v = step.verb;
        const auto& a = step.args;
        // A new run shows its first scene before the player can do anything:
        // its first frame runs before the first step that looks at the game
        // or touches it. Steps that run frames of their own build it in
        // their first frame, and "start" builds another scene instead.
        if (fresh_ && v != "start" && v != "frames" && v != "wait") idleFrame();
        if (v == "start") {
            if (!engine_->hasScene(a[0])) return fail("no scene \"" + a[0] + "\" in the content");
            engine_->loadScene(a[0]);
            // The new scene is built in a frame, so one has to run before the active name can show
            // whether the start worked.
            idleFrame();
            if (engine_->activeSceneName() != a[0])
                return fail("expected scene " + a[0] + " to start, saw " +
                            (engine_->activeSceneName().empty() ? std::string("no scene (its data has faults; see above)")
                                                                : engine_->activeSceneName()));
            return true;
        }
        if (v == "tap") return tap(a[0]);
        // Unlike `tap`, this does not ask what the click reached: any point on the screen will do.
        if (v == "tap-at") {
            Vec2 pixel;
            if (!worldArgs(step, pixel)) return false;
            pointerDown(pixel, true);
            pointerUp();
            return true;
        }
        // Both leave the pointer held, and the frames of later steps repeat that through steady()
        // until something releases it or the game restarts.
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
            // The key is down for this one frame only, since steady() sets no keys for the next.
            input.keysDown = {a[0]};
            frame(input);
            return true;
        }
        if (v == "wait") {
            double seconds = 0;
            parseNumber(a[0], seconds);
            // A part of a frame rounds up to a whole one, and the small amount taken off first
            // keeps rounding errors from adding another. If the quotient is 2.5 this gives 3
            // frames, if it is 5.0000000001 it gives 5, and `wait 0` gives none.
            const long long frames = std::llround(std::ceil(seconds / kPlaytestFrameTime - 1e-6));
            for (long long i = 0; i < frames; ++i) idleFrame();
            return true;
        }
        if (v == "frames") {
            long long n = 0;
            parseWhole(a[0], n);
            for (long long i = 0; i < n; ++i) idleFrame();
            return true;
        }
        if (v == "restart") {
            // The old engine is stopped and destroyed before the next one starts, so the two are
            // never alive together. The pointer is let go without a release frame, and fresh_
            // makes the next step show the first scene. Events heard so far are kept.
            driver_.stopEngine(*engine_);
            engine_.reset();
            held_ = false;
            engine_ = driver_.startEngine();
            if (!engine_) return fail("the game could not start again");
            fresh_ = true;
            return true;
        }
        // checkStep() refuses unknown verbs, so only `expect` is left here.
        return expect(step);
    }

    bool expect(const PlayStep& step) {
        const auto& a = step.args;
        const std::string& k = a[0];
        if (k == "active" || k == "effective") {
            SceneObject* object = nullptr;
            if (!needObject(a[1], object)) return false;
            const bool want = a[2] == "true";
            const bool saw = k == "active" ? object->activeSelf() : object->activeInHierarchy();
            if (saw != want)
                return fail("expected " + a[1] + (k == "active" ? " own flag " : " effectively ") +
                            (want ? "active" : "inactive") + ", saw " + (saw ? "active" : "inactive"));
            return true;
        }
        if (k == "pref" || k == "no-pref") {
            const auto& values = engine_->store().values();
            auto it = values.find(a[1]);
            if (k == "no-pref") {
                if (it != values.end())
                    return fail("expected no pref " + a[1] + ", saw " + describeValue(it->second));
                return true;
            }
            if (it == values.end()) return fail("expected pref " + a[1] + " = " + a[2] + ", saw no such key");
            bool same = false;
            // The stored type decides how the expected word is read. A stored int 3 matches "3"
            // but not "3.0", while a string has to match character for character.
            if (auto* i = std::get_if<int>(&it->second)) {
                long long want;
                // `want` has a value only when the word parses, so the order of the two tests
                // matters.
                same = parseWhole(a[2], want) && want == *i;
            } else if (auto* f = std::get_if<float>(&it->second)) {
                double want;
                // The tolerance is 0.0001 for expected values up to 1 in size and grows in
                // proportion beyond that: for 1000 it is 0.1.
                same = parseNumber(a[2], want) && std::abs(want - *f) <= 1e-4 * std::max(1.0, std::abs(want));
            } else {
                same = std::get<std::string>(it->second) == a[2];
            }
            if (!same) return fail("expected pref " + a[1] + " = " + a[2] + ", saw " + describeValue(it->second));
            return true;
        }
        if (k == "text") {
            SceneObject* object = nullptr;
            if (!needObject(a[1], object)) return false;
            TextLabel* label = object->textLabel();
            if (!label) return fail("expected text \"" + a[2] + "\" on " + a[1] + ", saw no text label");
            // The match is exact, blanks and case included; a line break in the label is written
            // \n inside the quotes.
            if (label->text != a[2]) return fail("expected text \"" + a[2] + "\" on " + a[1] + ", saw \"" + label->text + "\"");
            return true;
        }
        if (k == "event" || k == "no-event") {
            // Without a log nothing can be heard, so even `no-event` fails here instead of passing
            // for lack of a listener.
            if (!driver_.analytics()) return fail("no analytics log to listen to");
            bool seen = false;
            for (const auto& name : events_) seen = seen || name == a[1];
            std::string recent;
            for (const auto& name : events_) recent += (recent.empty() ? "" : ", ") + name;
            if (recent.empty()) recent = "none";
            if (k == "event") {
                if (!seen) return fail("expected event " + a[1] + ", saw " + recent);
                // The whole list goes, not just the match. After a and b were heard, `expect event
                // b` passes, and `expect event a` then fails until a comes again. `no-event`
                // leaves the list as it is, so it covers the time since the last matched event.
                events_.clear();  // the next `expect event` looks from here on
                return true;
            }
            if (seen) return fail("expected no event " + a[1] + ", saw " + recent);
            return true;
        }
        if (k == "scene") {
            const std::string& saw = engine_->activeSceneName();
            // An empty name means that no scene is active, which the message shows as "none".
            if (saw != a[1]) return fail("expected scene " + a[1] + ", saw " + (saw.empty() ? "none" : saw));
            return true;
        }
        if (k == "position") {
            SceneObject* object = nullptr;
            if (!needObject(a[1], object)) return false;
            // The tolerance applies to x and y separately, and z is not compared. With the
            // default, an x of 2.005 matches 2 but 2.02 does not.
            double x = 0, y = 0, tolerance = 0.01;
            parseNumber(a[2], x);
            parseNumber(a[3], y);
            if (a.size() > 4) parseNumber(a[4], tolerance);
            const Vec3 p = object->position();
            if (std::abs(p.x - x) > tolerance || std::abs(p.y - y) > tolerance)
                return fail("expected " + a[1] + " at (" + a[2] + ", " + a[3] + "), saw (" + formatNumber(p.x) +
                            ", " + formatNumber(p.y) + ")");
            return true;
        }
        return fail("unknown expectation " + k);
    }

    const Playtest& test_;
    PlaytestDriver& driver_;
    std::unique_ptr<Engine> engine_;
    const PlayStep* step_ = nullptr;
    PlaytestResult result_;
    std::vector<std::string> events_;
    // Stays 0 when the driver has no log, and go() then removes nothing.
    int listener_ = 0;
    bool fresh_ = true;  // no frame has run on this engine yet
    bool held_ = false;
    Vec2 pointer_;
};

}  // namespace

PlaytestResult runPlaytest(const Playtest& test, PlaytestDriver& driver,
                           const std::function<void(Engine&)>& finished) {
    // Each call gets its own Run, so no events, pointer state or result carry over from an earlier
    // playtest.
    Run run(test, driver);
    return run.go(finished);
}

}  // namespace vostrel
