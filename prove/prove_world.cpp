/*
 * Plays single steps of the game without a window, so that states can be compared and routes
 * written down. A Session seeds an engine's store with a state and loads the scene; actions()
 * lists what can be done there, perform() turns one choice into frames, and settle() steps on
 * until two saved snapshots agree. stateIdentity() then reduces the store to a text in which equal
 * states read alike. All input goes through Session::frame(), which keeps the pointer's last place
 * and press, so the helpers rely on that shared state. Media and scene builds are shared between
 * sessions behind locks.
 */
#include "prove/prove_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string_view>

#include "core/state_saver.h"
#include "hints/hints_system.h"
#include "interaction/frames_animator.h"
#include "interaction/item.h"
#include "interaction/items.h"
#include "interaction/toggle_objects_on_color_change.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_data/content.h"
#include "platform/services/recorders.h"
#include "presentation/settings_panel.h"
#include "playtest/playtest.h"
#include "prove/prove_regions.h"
#include "rooms/camera_manager.h"

namespace vostrel {

// --- states ------------------------------------------------------------------

bool isCoinKey(const std::string& key) { return key.rfind("Coin-", 0) == 0; }

// The tests run from the general to the particular, and the first that applies decides. A key
// outside the hint record counts unless it is a coin or the resting highlight; within the hint
// record only the return room can count.
bool IdentityRule::counts(const std::string& key, const StoreValues& values) const {
    if (isCoinKey(key)) return false;
    if (!highlightKey.empty() && key == highlightKey) {
        // While the bar is shown the highlight is out at rest unless an item
        // is still held, which a restored game would not hold: it counts.
        auto bar = values.find(barKey);
        // The highlight is dropped only when the bar's key holds the int 0. A missing bar key, or
        // one of another type, leaves the highlight in the identity.
        const int* shown = bar == values.end() ? nullptr : std::get_if<int>(&bar->second);
        return !(shown && *shown == 0);
    }
    if (key.rfind("SaveSate-Hints-", 0) != 0) return true;
    if (key != HintsSystem::ReturnToKey) return false;
    if (returnRoomEverywhere) return true;
    if (logbookRoom.empty()) return false;
    // The logbook room is compared with the room saved in this same state, so the return room
    // counts for a state saved in the logbook and for no other. A missing or non-string camera
    // record means it does not count.
    auto room = values.find("SaveSate-Camera-Room");
    const std::string* name = room == values.end() ? nullptr : std::get_if<std::string>(&room->second);
    return name && *name == logbookRoom;
}

std::string describeStoreValue(const PreferenceStore::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        // The sign is printed apart because whole-number division loses it: -0.5 gives -50
        // hundredths, and -50 / 100 is 0, yet the text must be -0.50. A value such as -0.004
        // rounds to 0 and prints as 0.00, the same text as a true zero.
        long long hundredths = std::llround(double(*f) * 100.0);
        char text[64];
        std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", std::llabs(hundredths) / 100,
                      std::llabs(hundredths) % 100);
        return text;
    }
    return "\"" + std::get<std::string>(value) + "\"";
}

// The map hands out its keys in sorted order, so two stores with the same counted values give the
// same text whatever order they were written in. The rule sees the whole store for each key, since
// some keys count only in the light of others.
std::string stateIdentity(const StoreValues& values, const IdentityRule& rule) {
    std::string out;
    for (const auto& [key, value] : values) {
        if (!rule.counts(key, values)) continue;
        out += key;
        out += '=';
        out += describeStoreValue(value);
        out += '\n';
    }
    return out;
}

// --- actions -----------------------------------------------------------------

namespace {
// A point of the world as routes write it: hundredths, no trailing zeros.
std::string coordinate(float v) {
    char text[32];
    // The dot stops the stripping of zeros, so 100.00 becomes "100." and then "100" rather than
    // "1"; 12.50 becomes "12.5".
    std::snprintf(text, sizeof text, "%.2f", double(v));
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    // A tiny negative such as -0.001 is printed as "-0.00" and stripped to "-0"; it is written as
    // "0" so one place has one spelling.
    return out == "-0" ? "0" : out;
}
std::string atText(const Action& a) {
    return a.at ? " at " + coordinate(a.point.x) + " " + coordinate(a.point.y) : "";
}
std::string plainLabel(const Action& a) {
    switch (a.kind) {
        case Action::Kind::Tap: return "tap " + a.target + atText(a);
        case Action::Kind::Use: return "use " + a.item + " on " + a.target + atText(a);
        case Action::Kind::Key: return "key " + a.target;
        case Action::Kind::Wait: return "wait";
        case Action::Kind::Drag: return "drag " + a.target;
    }
    return "";
}
}  // namespace

// The let-go is part of the label only. playLines() writes the commands of the action itself,
// without the tap that lets the item go.
std::string Action::label() const {
    return letGo.empty() ? plainLabel(*this) : plainLabel(*this) + ", then let go of " + letGo;
}

// A use is two commands, first the tap that selects the item and then the tap on the target; only
// the second can be aimed at a point. A drag puts its snippet's name on a "# " line ahead of the
// snippet's own commands.
std::vector<std::string> Action::playLines() const {
    switch (kind) {
        case Kind::Tap:
            if (at) return {"tap-at " + coordinate(point.x) + " " + coordinate(point.y)};
            return {"tap " + playtestWord(target)};
        case Kind::Use:
            if (at) return {"tap " + playtestWord(item), "tap-at " + coordinate(point.x) + " " + coordinate(point.y)};
            return {"tap " + playtestWord(item), "tap " + playtestWord(target)};
        case Kind::Key: return {"key " + target};
        case Kind::Wait: {
            std::ostringstream s;
            s << "wait " << waitSeconds;
            return {s.str()};
        }
        case Kind::Drag: {
            std::vector<std::string> out{"# " + target};
            out.insert(out.end(), lines.begin(), lines.end());
            return out;
        }
    }
    return {};
}

// Only the kind sets the cost: a tap at a point costs the same as a tap in the middle, and a
// let-go adds nothing. The 9 at the end is dearer than each listed kind.
int Action::cost() const {
    switch (kind) {
        case Kind::Tap: return 1;
        case Kind::Key: return 2;
        case Kind::Use: return 3;
        case Kind::Drag: return 4;
        case Kind::Wait: return 5;
    }
    return 9;
}

// Climbs from the object to its root, then joins the names in reverse. Siblings of the same name
// are told apart by how many living ones come before: with three named "Key" of which the first is
// destroyed, the second is "Key" and the third "Key[1]". A path therefore holds only for the
// hierarchy as it is now, and shifts when an earlier namesake goes.
std::string playPath(const SceneObject& object) {
    std::vector<std::string> segments;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const auto& siblings = o->parent() ? o->parent()->children() : o->scene().roots();
        int index = 0;
        for (const auto& s : siblings) {
            // Stops before the object counts itself, so the first of its name gets index 0 and no
            // suffix.
            if (s.get() == o) break;
            if (!s->isDestroyed() && s->name() == o->name()) ++index;
        }
        segments.push_back(index ? o->name() + "[" + std::to_string(index) + "]" : o->name());
    }
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

// --- media -------------------------------------------------------------------

Picture SharedMediaLoader::loadPicture(const std::filesystem::path& file, const std::string& name,
                                       std::string& error) {
    // The lock is held through the load itself, so threads that ask for the same file at once wait
    // for one read instead of each doing their own.
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, fresh] = pictures_.try_emplace(file.string());
    // Failures are kept as well: a file that did not load is not tried again, and its first error
    // is handed to each later caller. The file's path alone is the key, so the name matters only
    // on the first load.
    if (fresh) it->second.picture = plain_.loadPicture(file, name, it->second.error);
    if (!it->second.picture) error = it->second.error;
    return it->second.picture;
}

SoundClip SharedMediaLoader::loadSound(const std::filesystem::path& file, const std::string& name,
                                       std::string& error) {
    // Works as loadPicture() does, under the same mutex but with its own map, so a path asked for
    // as a sound never meets an entry made for a picture.
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, fresh] = sounds_.try_emplace(file.string());
    if (fresh) it->second.sound = plain_.loadSound(file, name, it->second.error);
    if (!it->second.sound) error = it->second.error;
    return it->second.sound;
}

std::shared_ptr<Content::Builds> ProveGame::builds() const {
    // The lock guards the map and also the first build for a thread. content and registry must be
    // set before this is called, as both are dereferenced here.
    std::lock_guard<std::mutex> lock(buildsMutex_);
    auto& kept = builds_[std::this_thread::get_id()];
    if (!kept) kept = content->builds(*registry, *media);
    return kept;
}

// --- one engine --------------------------------------------------------------

Session::Session(const ProveGame& game, const StoreValues& seed) : game_(game) {
    // Listening starts before the engine exists, so warnings and errors from its construction and
    // from the scene's loading land in reports_ too. Messages at Info level are dropped.
    capture_ = std::make_unique<ThreadLogCapture>([this](LogLevel level, std::string_view message) {
        if (level != LogLevel::Info) reports_.emplace_back(message);
    });
    EngineConfig config;
    game.content->configure(config);
    // The same seed for each session, so that two runs from one state do not differ by it.
    config.seed = 1;
    config.dataDir = game.dataDir;
    config.screen = game.screen;
    engine_ = std::make_unique<Engine>(config);
    PreferenceStore& store = engine_->store();
    // The state must be in the store before the scene is loaded below, because objects that read
    // their saved values while loading would otherwise start from an empty store.
    for (const auto& [key, value] : seed) {
        if (auto* i = std::get_if<int>(&value)) store.setInt(key, *i);
        else if (auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        else store.setString(key, std::get<std::string>(value));
    }
    store.flush();
    game.content->registerWith(*engine_, game.builds());
    // Nothing the proof does may open a page on the machine it runs on.
    auto browser = std::make_shared<BrowserRecorder>();
    // One recorder is set under both types: the game finds it as its browser opener, and the proof
    // can ask for it as a recorder.
    engine_->services().set<BrowserOpener>(browser);
    engine_->services().set<BrowserRecorder>(browser);
    if (engine_->hasScene(game.facts.scene)) engine_->loadScene(game.facts.scene);
    // One frame is run here already, so framesRun() is 1 on a new session, and interruptAfter()
    // counts from there.
    frame();
}

// Left to the default order, the members declared after engine_ would be destroyed before it.
// Resetting it here lets the engine go while the whole session is still alive.
Session::~Session() { engine_.reset(); }

bool Session::inGame() const { return engine_->activeSceneName() == game_.facts.scene && engine_->scene(); }

void Session::frame(bool pressed, bool held, float x, float y, const char* key) {
    // The budget is checked before the step: interruptAfter(3) at frame 10 lets three more frames
    // run, and the fourth call sets interrupted_ instead. The return comes before held_ and the
    // position change, so resume() goes on with the pointer as it was.
    if (interruptAt_ >= 0 && frames_ >= interruptAt_) {
        interrupted_ = true;
        return;
    }
    InputState input;
    input.pointerPressed = pressed;
    input.pointerHeld = held;
    // A release is the step from held to not held, worked out from the frame before. It therefore
    // lasts one frame, and held_ must be updated only after this line.
    input.pointerReleased = held_ && !held;
    input.pointerPosition = Vec2{x, y};
    if (key) input.keysDown.emplace_back(key);
    held_ = held;
    px_ = x;
    py_ = y;
    engine_->step(kPlaytestFrameTime, input);
    ++frames_;
}

namespace {
// The rooms' endless motions: their routines wake for ever and their moves
// end only to start again, and none of them touches the puzzle's state (a
// looping animation, a colour that swings back and forth, a chest's shakes,
// a cloud's crossings, a bobbing, a flickering fire).
bool isAmbient(std::string_view kind) {
    return kind == "Chest" || kind == "Cloud" || kind == "UpDown" || kind == "DancingFire";
}
bool isAmbient(const ObjectScript& script) {
    // Animators and tints share their kind between endless and one-time use, so the instance's own
    // flag decides; the other kinds are judged by name alone.
    if (auto* animator = dynamic_cast<const FramesAnimator*>(&script)) return !animator->oneTime;
    if (auto* tint = dynamic_cast<const ToggleObjectsOnColorChange*>(&script)) return tint->_isLoop;
    return isAmbient(script.kindName());
}
}  // namespace

// Takes the soonest of the timed waits that have an owner and are neither ambient nor the saver's.
// Waits due in 0.8 and 3 seconds give 0.8; one already overdue gives 0, which still differs from
// the -1 for no wait.
double Session::nextWake() const {
    double next = -1;
    for (const auto& wait : engine_->routineWaits()) {
        if (wait.kind != WaitSpec::Kind::Seconds || !wait.owner) continue;
        // The periodic save request wakes every few seconds for ever and
        // changes nothing that a forced save has not already written.
        if (wait.owner->kindName() == "StateSaver") continue;
        if (isAmbient(*wait.owner)) continue;
        const double in = std::max(0.0, wait.dueAt - engine_->time());
        if (next < 0 || in < next) next = in;
    }
    return next;
}

bool Session::quiet() const {
    if (!inGame()) return false;
    Engine& e = *engine_;
    // A scene without a camera manager passes this test; one that has it is not quiet while camera
    // movement is disabled.
    if (CameraManager* camera = CameraManager::Instance(e); camera && !camera->IsMovementEnabled()) return false;
    if (StateSaver::SaveNeeded(e)) return false;
    const auto& roots = e.scene()->roots();
    const std::shared_ptr<SceneObject> firstRoot = roots.empty() ? nullptr : roots.front();
    // Walking the whole scene on each frame would be slow, so the ambient objects are listed once
    // and the list is rebuilt only when the scene or its first root changes. An object made later
    // is not in the list, and its finite moves count as movement.
    if (ambientScene_ != e.scene() || ambientRoot_.lock() != firstRoot) {
        ambientScene_ = e.scene();
        ambientRoot_ = firstRoot;
        ambient_.clear();
        e.scene()->forEach([&](SceneObject& o) {
            for (ObjectScript* script : o.scripts())
                if (script && isAmbient(*script)) {
                    ambient_.push_back(Ambient{o.weak_from_this(), &o});
                    break;
                }
        });
    }
    e.tweens().finiteTargets(finite_);
    if (!finite_.empty()) {
        // Only the ambient objects' moves that end are let pass: an endless
        // swing must not hide another object's move that is still running.
        ambientKeys_.clear();
        for (const Ambient& a : ambient_) {
            // The raw pointer is used only as a key to compare, and only while the object lives.
            // Otherwise a new object at a freed address could have its move let pass.
            if (a.weak.expired() || a.object->isDestroyed()) continue;
            ambientKeys_.push_back(a.object);
            // A move may target the sprite rather than the object, so both addresses are let pass.
            if (const Sprite* sprite = a.object->sprite()) ambientKeys_.push_back(sprite);
        }
        for (const void* key : finite_)
            if (std::find(ambientKeys_.begin(), ambientKeys_.end(), key) == ambientKeys_.end()) return false;
    }
    // A wake exactly kSettleHorizon away does not disturb the quiet, while one at 0.49 seconds
    // does. The negative answer for no wait must be ruled out first, as it is also below the
    // horizon.
    const double wake = nextWake();
    return !(wake >= 0 && wake < kSettleHorizon);
}

StoreValues Session::saveAndSnapshot() {
    StateSaver::ForceSave(*engine_);
    // One frame runs between the forced save and the reading, with the pointer kept as it was so
    // that the step adds no input. The frame can change the scene, which is why settle() checks
    // inGame() again afterwards.
    frame(false, held_, px_, py_);
    return engine_->store().values();
}

// Rest needs two equal snapshots with a full horizon of quiet before each. If the snapshots read
// A, B, B, the game is at rest at the third. One frame that is not quiet discards both the count
// and the earlier snapshot. `values` is written only for AtRest.
Session::Rest Session::settle(StoreValues& values, double limit) {
    const double start = engine_->time();
    // The small subtraction keeps a quotient that lands a hair above a whole number from being
    // rounded up by one frame.
    const int horizon = int(std::ceil(kSettleHorizon / kPlaytestFrameTime - 1e-6));
    StoreValues last;
    bool have = false;
    int quietFrames = 0;
    while (true) {
        // This must be asked on each turn: after an interruption frames no longer advance the
        // engine's time, so the limit below would never be reached and a restless game would loop
        // for ever.
        if (interrupted_) return Rest::NoRest;
        if (!inGame()) return Rest::LeftGame;
        if (engine_->time() - start > limit) return Rest::NoRest;
        if (quiet()) {
            if (++quietFrames >= horizon) {
                StoreValues now = saveAndSnapshot();
                if (!inGame()) return Rest::LeftGame;
                // quiet() is asked once more because the frame run for the save may itself have
                // set something going.
                if (have && now == last && quiet()) {
                    values = std::move(now);
                    return Rest::AtRest;
                }
                last = std::move(now);
                have = true;
                quietFrames = 0;
                continue;
            }
        } else {
            quietFrames = 0;
            have = false;
        }
        frame(false, held_, px_, py_);
    }
}

SceneObject* Session::find(const std::string& path) const {
    Scene* scene = engine_->scene();
    if (!scene) return nullptr;
    SceneObject* o = scene->findByPath(path);
    return o && !o->isDestroyed() ? o : nullptr;
}

bool Session::tapPoint(SceneObject& object, float& x, float& y) const {
    ClickArea* area = object.clickArea();
    if (!area || !engine_->mainCamera()) return false;
    const Vec3 p = object.position(), s = object.worldScale();
    // The area's offset is scaled with the object: at x 3 with offset 0.5 and scale 2 the middle
    // lies at x 4.
    const Vec2 pixel = engine_->worldToScreen(Vec3{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z});
    const Screen screen = engine_->screen();
    // The far edges are excluded, so x runs from 0 to width - 1 in whole pixels. On failure x and
    // y keep what they held.
    if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < float(screen.width) && pixel.y < float(screen.height))) return false;
    x = pixel.x;
    y = pixel.y;
    return true;
}

// The list runs taps, uses, Escape, snippets, then the wait. Two items and three other objects,
// each showing only its middle, give 3 taps and 2 x 4 uses, since an item can also be used on the
// other item. No frame runs in here, so the raw object pointers stay good until the return.
std::vector<Action> Session::actions() {
    std::vector<Action> out;
    // Cleared ahead of the scene check, so outside the game the census is empty rather than left
    // from an earlier call.
    census_ = TapCensus{};
    if (!inGame()) return out;
    // Every part of an area that shows is a place to tap: one target per part.
    struct Target {
        SceneObject* object;
        TapRegion region;
    };
    std::vector<Target> targets, items;
    engine_->scene()->forEach([&](SceneObject& o) {
        if (o.isDestroyed() || !o.activeInHierarchy()) return;
        ClickArea* area = o.clickArea();
        if (!area || !area->enabled) return;
        // The player's settings are no part of the puzzle: their panel
        // changes nothing that the game saves or plays by.
        if (o.getScript<SettingsButton>()) return;
        VisibleParts parts = visibleParts(*engine_, o);
        if (parts.regions.empty()) {
            if (parts.onScreen) census_.covered.emplace_back(playPath(o), std::move(parts.coveredBy));
            return;
        }
        census_.tappable.push_back(playPath(o));
        const bool item = o.getScript<Item>() != nullptr;
        for (const TapRegion& r : parts.regions) {
            targets.push_back(Target{&o, r});
            // An item is taken up by a tap on its middle, as a playtest's tap makes it.
            if (item && r.middle) items.push_back(Target{&o, r});
        }
    });
    auto act = [](Action::Kind kind, std::string target, std::string item = {}) {
        Action a;
        a.kind = kind;
        a.target = std::move(target);
        a.item = std::move(item);
        return a;
    };
    auto aimed = [](Action a, const TapRegion& r) {
        // A middle is tapped by path alone, which leaves the point to be worked out when the tap
        // is made; other parts need their point carried along.
        if (!r.middle) {
            a.at = true;
            a.point = r.world;
        }
        return a;
    };
    // An item tapped on its own is only selected, and the selection is not
    // progress (it is never saved): items count as the first half of a use.
    for (const Target& t : targets)
        if (!t.object->getScript<Item>()) out.push_back(aimed(act(Action::Kind::Tap, playPath(*t.object)), t.region));
    for (const Target& i : items) {
        for (const Target& t : targets)
            if (t.object != i.object)
                out.push_back(aimed(act(Action::Kind::Use, playPath(*t.object), playPath(*i.object)), t.region));
    }
    out.push_back(act(Action::Kind::Key, "Escape"));
    for (const Snippet& s : game_.facts.snippets) {
        SceneObject* when = find(s.when);
        if (when && when->activeInHierarchy()) {
            out.push_back(act(Action::Kind::Drag, s.name));
            out.back().lines = s.lines;
        }
    }
    if (const double wake = nextWake(); wake >= 0) {
        // Just past the wake, in whole frames, so the route waits as long.
        const double frames = std::ceil(wake / kPlaytestFrameTime - 1e-6) + 1;
        out.push_back(act(Action::Kind::Wait, ""));
        out.back().waitSeconds = frames * kPlaytestFrameTime;
    }
    return out;
}

// Refuses before running a frame when the object is missing, off the screen or not the topmost at
// that pixel. Past that point it runs exactly a press and a release frame, and reports whether the
// press reached the object.
bool Session::tap(const std::string& path, std::string& why, const Vec2* point) {
    SceneObject* object = find(path);
    if (!object || !object->activeInHierarchy()) {
        why = path + " is not there to tap";
        return false;
    }
    float x = 0, y = 0;
    bool placed = false;
    if (point && engine_->mainCamera()) {
        // Points of an action carry no depth, so they are taken to lie on the plane z = 0.
        const Vec2 pixel = engine_->worldToScreen(Vec3{point->x, point->y, 0});
        const Screen screen = engine_->screen();
        placed = pixel.x >= 0 && pixel.y >= 0 && pixel.x < float(screen.width) && pixel.y < float(screen.height);
        x = pixel.x;
        y = pixel.y;
    } else if (!point) {
        placed = tapPoint(*object, x, y);
    }
    if (!object->clickArea() || !object->clickArea()->enabled || !placed || engine_->clickableAt(Vec2{x, y}) != object) {
        why = path + " cannot be tapped";
        return false;
    }
    // The press may destroy the object, so from here on only weak references are used.
    const std::weak_ptr<SceneObject> intended = object->weak_from_this();
    frame(true, true, x, y);
    const std::weak_ptr<SceneObject> took = engine_->clickTarget().weak();
    // Neither one ordered before the other means both share one owner. Unlike comparing locked
    // pointers, this still recognises the object when the press has already destroyed it.
    const bool reached = !took.owner_before(intended) && !intended.owner_before(took);
    // The release runs even when the press went elsewhere, so the pointer is not left down.
    frame(false, false, x, y);
    if (!reached) why = "the tap on " + path + " went elsewhere";
    return reached;
}

// The snippet is parsed as a whole first, so text that does not read fails before any frame. A
// failure at a later step keeps the frames already run, and the pointer may still be down.
bool Session::drag(const Action& action, std::string& why) {
    std::string text;
    for (const auto& l : action.lines) text += l + "\n";
    Playtest steps;
    std::vector<std::string> errors;
    if (!parsePlaytest(text, action.target, steps, errors)) {
        why = errors.empty() ? "the gesture does not read" : errors.front();
        return false;
    }
    auto number = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    // A finger stays on the screen: a point of the gesture off it (the
    // object it drags is in another room) means the gesture does not apply.
    auto pixel = [&](const PlayStep& step, float& x, float& y) {
        if (!engine_->mainCamera()) return false;
        const Vec2 p = engine_->worldToScreen(Vec3{float(number(step.args[0])), float(number(step.args[1])), 0});
        const Screen screen = engine_->screen();
        if (!(p.x >= 0 && p.y >= 0 && p.x < float(screen.width) && p.y < float(screen.height))) {
            why = "line " + std::to_string(step.line) + ": the point is off the screen";
            return false;
        }
        x = p.x;
        y = p.y;
        return true;
    };
    for (const PlayStep& step : steps.steps) {
        if (!inGame()) {
            why = "the game scene was left";
            return false;
        }
        const std::string& v = step.verb;
        float x = 0, y = 0;
        if (v == "tap") {
            if (!tap(step.args[0], why)) return false;
        } else if (v == "tap-at") {
            if (!pixel(step, x, y)) return false;
            // Unlike a tap by path, this does not ask what lies under the point.
            frame(true, true, x, y);
            frame(false, false, x, y);
        } else if (v == "press" || v == "move") {
            if (!pixel(step, x, y)) return false;
            frame(v == "press", true, x, y);
        } else if (v == "release") {
            frame(false, false, px_, py_);
        } else if (v == "key") {
            frame(false, held_, px_, py_, step.args[0].c_str());
        } else if (v == "wait" || v == "frames") {
            // Seconds are rounded up to whole frames, less the same small slack as in settle();
            // `frames` gives its count directly.
            const double n = v == "wait" ? std::ceil(number(step.args[0]) / kPlaytestFrameTime - 1e-6)
                                         : number(step.args[0]);
            for (long long i = 0; i < (long long)n; ++i) frame(false, held_, px_, py_);
        } else if (v == "expect") {
            SceneObject* o = find(step.args[1]);
            const bool want = step.args[2] == "true";
            // "active" asks for the object's own switch, any other word for its state together
            // with its parents. An object that is not found fails the step even when false is
            // expected.
            if (!o || (step.args[0] == "active" ? o->activeSelf() : o->activeInHierarchy()) != want) {
                why = "line " + std::to_string(step.line) + " does not hold";
                return false;
            }
        } else {
            why = "\"" + v + "\" cannot be part of a gesture";
            return false;
        }
    }
    // A gesture that ends without a release gets one here at its last point, so the next action
    // starts with the pointer up.
    if (held_) frame(false, false, px_, py_);
    return true;
}

bool Session::perform(const Action& action, std::string& why) {
    switch (action.kind) {
        case Action::Kind::Tap: return tap(action.target, why, action.at ? &action.point : nullptr);
        case Action::Kind::Use:
            // The target is tapped only if the tap on the item reached it. If the second tap
            // fails, the first has still been played.
            return tap(action.item, why) && tap(action.target, why, action.at ? &action.point : nullptr);
        case Action::Kind::Key:
            frame(false, false, px_, py_, action.target.c_str());
            return true;
        case Action::Kind::Wait: {
            // actions() made the seconds as a whole number of frames, so rounding to the nearest
            // gives that number back without drift.
            const long long n = std::llround(action.waitSeconds / kPlaytestFrameTime);
            for (long long i = 0; i < n && inGame(); ++i) frame(false, false, px_, py_);
            return true;
        }
        case Action::Kind::Drag: return drag(action, why);
    }
    return false;
}

std::string Session::heldItem() const {
    Items* bar = inGame() ? Items::Instance(*engine_) : nullptr;
    SceneObject* held = bar ? bar->Selected.get() : nullptr;
    if (!held || held->isDestroyed() || !held->activeInHierarchy()) return "";
    // Where the bar is hidden (in the logbook) the item cannot be tapped: it
    // stays held until the way back lets it go.
    // A tap on an item that carries more than the item's own script could do
    // more than let it go.
    for (ObjectScript* script : held->scripts())
        if (script && !dynamic_cast<Item*>(script)) return "";
    ClickArea* area = held->clickArea();
    float x = 0, y = 0;
    // These are the conditions tap() checks before it presses, so a path returned here can be
    // handed to letGo() while nothing has moved.
    if (!area || !area->enabled || !tapPoint(*held, x, y) || engine_->clickableAt(Vec2{x, y}) != held) return "";
    return playPath(*held);
}

bool Session::atGoal() const {
    if (game_.facts.goalPath.empty() || !inGame()) return false;
    SceneObject* goal = find(game_.facts.goalPath);
    // The goal must show together with its parents; a goal switched on under a hidden parent is
    // not reached.
    return goal && goal->activeInHierarchy();
}

std::vector<bool> Session::stages() const {
    std::vector<bool> out;
    for (const auto& stage : game_.facts.stages) {
        // One answer per stage, in the order of the facts. Only the object's own switch is
        // compared, so a stage that wants it off holds once it is switched off itself, not when a
        // parent hides it. A stage whose object is not found is false either way.
        SceneObject* o = stage.objectPath.empty() ? nullptr : find(stage.objectPath);
        out.push_back(o && o->activeSelf() == stage.isActive);
    }
    return out;
}

}  // namespace vostrel
