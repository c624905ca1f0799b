// Playtests: the runner's expectations, each checking the game between
// frames and saying what it saw when it does not hold.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/recorders.h"
#include "playtest/playtest_run.h"
#include "rooms/camera_manager.h"

namespace vostrel::playtest_run {

// Answers every `expect` step by reading the game's state between frames; nothing here runs a
// frame or sends input. The first argument picks the kind of check: expect() settles prefs,
// events, scene, room, camera and highlight itself and hands the rest to expectHeard(),
// expectLooks() or expectObject(), which takes whatever kind is left over. A check that does not
// hold returns fail(), which writes the message into the result and gives false, and that ends the
// playtest. The heard lists events_, logged_ and opened_ are emptied here by a match, so the order
// of expectations matters, while sounds_ is left for go() to empty.
bool Run::expect(const PlayStep& step) {
    const auto& a = step.args;
    // Arguments are read by index from here on with no check of their number, so a step must
    // already carry as many as its kind needs.
    const std::string& k = a[0];
    if (k == "quit") {
        // ended_ is set by frame() once the game asks to quit, so this check works on an engine
        // that has already been stopped.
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
            // index() picks the name, so this list must keep the order of the variant's
            // alternatives; a new or moved alternative needs the same change here.
            const char* kinds[] = {"int", "float", "string"};
            if (kinds[it->second.index()] != a[2])
                return fail("expected pref " + a[1] + " to be of kind " + a[2] + ", saw " + describeValue(it->second));
            return true;
        }
        if (it == values.end()) return fail("expected pref " + a[1] + " = " + a[2] + ", saw no such key");
        bool same = false;
        // The stored type decides how the expected word is read: an int needs a whole number, a
        // float needs a number and a string is compared letter by letter. `want` is only looked at
        // when its parse succeeded.
        if (auto* i = std::get_if<int>(&it->second)) {
            long long want;
            same = parsePlaytestWhole(a[2], want) && want == *i;
        } else if (auto* f = std::get_if<float>(&it->second)) {
            double want;
            // The tolerance grows with the expected value but never falls below 0.0001: expecting
            // 2000 accepts a difference of 0.2, expecting 0.5 accepts 0.0001. An exact comparison
            // would fail on values such as 0.1, which a float cannot hold exactly.
            same = parsePlaytestNumber(a[2], want) && std::abs(want - *f) <= 1e-4 * std::max(1.0, std::abs(want));
        } else {
            same = std::get<std::string>(it->second) == a[2];
        }
        if (!same) return fail("expected pref " + a[1] + " = " + a[2] + ", saw " + describeValue(it->second));
        return true;
    }
    if (k == "event" || k == "no-event" || k == "events") {
        if (!driver_.analytics()) return fail("no analytics log to listen to");
        // Made before any clearing below, so that a failure message can still list what was heard.
        const std::string recent = joinOrNone(events_);
        if (k == "events") {
            // In this order, others may come between.
            size_t next = 1;
            // `next` points at the first wanted name not yet found. With A and C wanted and A, B,
            // C heard, it goes from 1 to 2 at A, stays at B and reaches 3 at C, which is a.size(),
            // so nothing is missing. A name wanted twice must be heard twice.
            for (const auto& name : events_)
                if (next < a.size() && name == a[next]) ++next;
            if (next < a.size()) {
                std::vector<std::string> wanted(a.begin() + 1, a.end());
                return fail("expected events " + joinOrNone(wanted) + " in this order, saw " + recent +
                            " (missing from " + a[next] + " on)");
            }
            // The whole list goes, including events heard after the last wanted one, so a later
            // expectation cannot find those.
            events_.clear();
            return true;
        }
        const bool seen = std::find(events_.begin(), events_.end(), a[1]) != events_.end();
        if (k == "event") {
            if (!seen) return fail("expected event " + a[1] + ", saw " + recent);
            events_.clear();  // the next `expect event` looks from here on
            return true;
        }
        // An absence leaves the list as it is: several no-event lines, and an event line after
        // them, judge the same stretch.
        if (seen) return fail("expected no event " + a[1] + ", saw " + recent);
        return true;
    }
    if (k == "scene") {
        const std::string& saw = engine_->activeSceneName();
        if (saw != a[1]) return fail("expected scene " + a[1] + ", saw " + (saw.empty() ? "none" : saw));
        return true;
    }
    if (k == "room") {
        // The room the camera rests in: where the camera manager last
        // arrived, with the rig standing there (not on its way elsewhere).
        CameraManager* camera = CameraManager::Instance(*engine_);
        if (!camera) return fail("expected room " + a[1] + ", saw no camera manager in scene " + engine_->activeSceneName());
        const std::string saw = camera->CurrentRoomName();
        // The manager names the room of the last arrival, which stays the old one while a tween
        // carries the rig away. A running tween on the camera's object therefore fails the check
        // even when the name matches. Targets are compared by address, so a tween on another
        // object does not count.
        std::vector<const void*> moving;
        engine_->tweens().finiteTargets(moving);
        if (std::find(moving.begin(), moving.end(), &camera->object()) != moving.end())
            return fail("expected room " + a[1] + ", saw the camera on its way (last in " + saw + ")");
        if (saw != a[1]) return fail("expected room " + a[1] + ", saw " + saw);
        return true;
    }
    if (k == "camera-size") {
        Camera* camera = engine_->mainCamera();
        if (!camera) return fail("expected a camera of size " + a[1] + ", saw no camera");
        // The third word is the tolerance, 0.01 when left out. A difference of exactly the
        // tolerance still passes.
        if (std::abs(camera->orthographicSize - numberArg(a, 1, 0)) > numberArg(a, 2, 0.01))
            return fail("expected a camera of size " + a[1] + ", saw " + formatNumber(camera->orthographicSize));
        return true;
    }
    if (k == "highlight") {
        // Only target() decides the verdict; shown() does no more than word the message.
        SceneObject* target = engine_->keys().target();
        const std::string saw = !engine_->keys().shown() ? "it hidden"
                                : target                 ? "it on " + target->path()
                                                         : "it shown on nothing";
        if (a[1] == "none") {
            if (!target) return true;
            return fail("expected no highlight, saw " + saw);
        }
        // A missing object fails with its own message, so a mistyped path is not reported as a
        // highlight in the wrong place.
        SceneObject* object = nullptr;
        if (!needObject(a[1], object)) return false;
        if (target != object) return fail("expected the highlight on " + a[1] + ", saw " + saw);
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
        // sounds_ is not emptied by a match, so several expectations in a row can count the same
        // sounds. go() empties it before the next step that is not an expectation.
        const long long times = std::count(sounds_.begin(), sounds_.end(), a[1]);
        const std::string heard = joinOrNone(sounds_);
        if (k == "no-sound") {
            if (times > 0) return fail("expected no sound " + a[1] + ", heard " + heard);
            return true;
        }
        // -1 means no count was given, and then one playing or more is enough. Otherwise the first
        // character of the count word is dropped, so x2 asks for exactly 2, and a count of 0
        // passes only when the sound was not heard.
        long long want = -1;
        if (a.size() > 2) parsePlaytestWhole(a[2].substr(1), want);
        if (want < 0 && times == 0) return fail("expected sound " + a[1] + ", heard " + heard);
        if (want >= 0 && times != want)
            return fail("expected sound " + a[1] + " " + std::to_string(want) + " times, heard it " +
                        std::to_string(times) + " times (" + heard + ")");
        return true;
    }
    if (k == "log") {
        // Part of a line is enough to match. Clearing the list inside the loop over it works only
        // because the function returns at once.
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
    // Without a recorder nothing can be heard, so the message says that rather than blaming the
    // game for opening nothing.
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
        // One visible part is enough: an object with a hidden sprite and a visible label counts as
        // drawn while it is active in the hierarchy. Only these flags are read, so an object that
        // is off the screen or fully transparent still counts as visible.
        const bool partShown = (sprite && sprite->visible) || (label && label->visible);
        const bool saw = partShown && object->activeInHierarchy();
        if (saw == want) return true;
        std::string why = saw ? "drawn" : !partShown ? "hidden (its part is not visible)" : "not drawn (the object is inactive)";
        return fail("expected " + a[1] + (want ? " visible" : " not visible") + ", saw it " + why);
    }
    if (k == "color") {
        if (!sprite && !label) return fail("expected a colour on " + a[1] + ", saw no sprite or text");
        // An object with both parts is judged by its sprite alone.
        const Color c = sprite ? sprite->color : label->color;
        // Words 2 to 4 are red, green and blue, word 5 is alpha and word 6 the tolerance. A
        // tolerance can therefore only be given together with an alpha; with three numbers alpha
        // is not compared and the tolerance is 0.01.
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
        // A sprite without a picture reads as an empty name, which the message then calls "no
        // picture".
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
    // The whole text must match, line breaks and blanks included; quote() makes both visible in
    // the message.
    if (label->text != a[2]) return fail("expected text " + quote(a[2]) + " on " + a[1] + ", saw " + quote(label->text));
    return true;
}

// An object's being there, its activity, where it is and whether a tap reaches it.
bool Run::expectObject(const PlayStep& step) {
    const auto& a = step.args;
    const std::string& k = a[0];
    if (k == "exists") {
        // needObject() is not used, because here a missing object may be the wanted answer. With
        // no scene running nothing exists, so expecting false passes.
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
        // The own flag can be on while a parent is off: `active` then sees true and `effective`
        // sees false.
        const bool saw = k == "active" ? object->activeSelf() : object->activeInHierarchy();
        if (saw != want)
            return fail("expected " + a[1] + (k == "active" ? " own flag " : " effectively ") +
                        (want ? "active" : "inactive") + ", saw " + (saw ? "active" : "inactive"));
        return true;
    }
    if (k == "clickable" || k == "untappable") {
        // `untappable X` asks the same as `clickable X false`.
        const bool want = k == "clickable" && a[2] == "true";
        Vec2 pixel;
        // An empty reason means a press would land. No input is sent, so asking does not change
        // the game.
        const std::string why = wouldReach(*object, pixel);
        const bool saw = why.empty();
        if (saw == want) return true;
        if (want) return fail("expected a tap to reach " + a[1] + ", saw that " + why);
        return fail("expected a tap not to reach " + a[1] + ", saw a press at its centre (pixel " +
                    formatNumber(pixel.x) + ", " + formatNumber(pixel.y) + ") reach it");
    }
    const bool isScale = k == "scale";
    const double x = numberArg(a, 2, 0), y = numberArg(a, 3, 0), tolerance = numberArg(a, 4, 0.01);
    // Scale is the object's own, relative to its parent, while position is in world units. Depth
    // is not compared. Each axis has the tolerance to itself: with 0.01, being off by 0.009 on
    // both axes passes.
    const Vec3 p = isScale ? object->localScale() : object->position();
    if (std::abs(p.x - x) > tolerance || std::abs(p.y - y) > tolerance)
        return fail("expected " + a[1] + (isScale ? " scaled " : " at ") + "(" + a[2] + ", " + a[3] + "), saw (" +
                    formatNumber(p.x) + ", " + formatNumber(p.y) + ")");
    return true;
}

}  // namespace vostrel::playtest_run
