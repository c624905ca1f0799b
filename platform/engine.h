#pragma once
// The engine: scenes, the frame loop, routines, tweens, input, clock, random,
// the preference store and the platform's services.
//
// Engine::step(dt, input) runs one frame:
//  1. a requested scene load takes effect: every object of the old scene is
//     destroyed (disabled, then destroyed steps), the new scene is built and
//     its scripts are created in priority order (managers, then the state
//     restorer, then the rest in tree order);
//  2. a finger's press waits a moment for a second finger (touch_presses.h);
//     UI layers are placed on the camera; contact areas that began to overlap
//     report it; keys move the highlight and, while it shows, stand in for
//     the pointer (key_navigation.h); the keys and touches that hold up the
//     marks of what can be tapped are read (hotspot_marks.h); then a pointer press goes to the
//     topmost enabled click area
//     under the pointer on an effectively active object (topmost = drawn on
//     top: UI over world, then drawing layer, then order, then tree order);
//  3. first-frame calls for scripts that have not had one, then every
//     enabled script's every-frame call, then the tweens advance;
//  4. routines resume (next frame, seconds passed, conditions that now say stop);
//  5. every enabled script's after-every-frame call;
//  6. end of frame: end-of-frame routines resume, UI layers are placed on the
//     camera again (it may have moved this frame), the highlight follows its
//     target, the marks of what can be tapped are taken, a requested screen capture
//     is taken, objects marked for destruction go away, the store flushes.
// Script order inside a step is tree order (roots in order, depth first).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hotspot_marks.h"
#include "platform/input.h"
#include "platform/key_navigation.h"
#include "platform/math.h"
#include "platform/object_script.h"
#include "platform/preference_store.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/tap_targets.h"
#include "platform/texts.h"
#include "platform/touch_presses.h"
#include "platform/tween.h"

namespace vostrel {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new object, active, as the last child of `parent` (or the last root).
    // While the scene runs, scripts added to it later run their created and
    // enabled steps as they are added (see SceneObject::addScript); to wire a
    // whole subtree first, create its root inactive and activate it at the end.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
    // The first effectively active object of that name, in tree order, or null.
    SceneObject* findActive(std::string_view name) const;
    // Every object, depth first in tree order (destroyed ones included until
    // they go away at the end of the frame).
    void forEach(const std::function<void(SceneObject&)>& visit) const;
    // The object at a path of names joined by "/" from a root ("Rooms/Kitchen/Door";
    // "Name[2]" picks the third sibling of that name), or null.
    SceneObject* findByPath(std::string_view path) const;
    // The first object carrying that content id, or null.
    SceneObject* findById(std::string_view id) const;
    // True once the scene's start (script creation) has run.
    bool started() const { return started_; }
    // True from the moment the scene begins to unload (a new scene was
    // loaded, or the run ends): every object of it is on its way out, even
    // the ones whose disabled steps have not run yet.
    bool leaving() const { return leaving_; }

private:
    friend class Engine;
    friend class SceneObject;
    Engine* engine_;
    std::string name_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    bool started_ = false;
    bool leaving_ = false;
};

// Builds a scene's objects. Returns false (after reporting why) when the
// scene cannot be built; the engine then keeps no scene.
using SceneBuilder = std::function<bool(Scene& scene)>;
// Builds a template's objects under `parent` (null: as a root) and returns
// its root, or null after reporting why.
using TemplateBuilder = std::function<SceneObject*(Scene& scene, SceneObject* parent)>;

struct EngineConfig {
    std::optional<uint64_t> seed;
    Screen screen;
    std::filesystem::path dataDir = ".";   // the persistent data folder
    std::vector<std::string> layers{"Default"};  // drawing layers, bottom first
    Vec2 referenceScreen{1280, 720};       // for UI layers
    float pixelsPerUnit = 10;              // picture pixels per world unit
    std::map<std::string, std::string> settings;  // the build's settings (addresses, ids)
    bool mobile = false;                   // the game runs on a phone or tablet
    bool canQuit = true;                   // the platform lets the game end itself (a web page cannot)
};

class Engine {
public:
    // `store` may be null: then an in-memory store is used.
    explicit Engine(EngineConfig config, std::unique_ptr<PreferenceStore> store = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- scenes -------------------------------------------------------------
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Takes effect at the start of the next frame (step 1). An unknown name is
    // reported and ignored.
    void loadScene(std::string name);
    // The active scene's name ("" before the first load).
    const std::string& activeSceneName() const;
    Scene* scene() const;
    void registerTemplate(std::string name, TemplateBuilder builder);
    // Builds a template into the active scene at a world position; null
    // (reported) when unknown or broken.
    SceneObject* instantiate(std::string_view templateName, Vec3 worldPosition,
                             SceneObject* parent = nullptr);

    // --- the frame ----------------------------------------------------------
    void step(double dt, const InputState& input);
    // Ends the run as quitting does: the scene is unloaded (disabled and
    // destroyed steps) and the store flushed. Called by the app at exit.
    void shutdown();
    const InputState& input() const { return input_; }
    // The object whose click area took this frame's press; none when there
    // was no press or it hit no click area (playtests check their taps with it).
    const Ref<SceneObject>& clickTarget() const { return clickTarget_; }
    // The object whose click area a press at this screen pixel would reach
    // now (the same rule as a real press); null when none would.
    SceneObject* clickableAt(Vec2 pixel) const;
    // Every tap target of the screen now, in tree order, each with a pixel
    // where a press reaches it (tap_targets.h).
    std::vector<TapTarget> tapTargets() const;
    // The object as a tap target now; none when no press on the screen reaches it.
    std::optional<TapTarget> tapTargetOf(const SceneObject& object) const;
    // Keyboard and pad play: the highlight and the pointer it stands in for.
    KeyNavigation& keys() { return keys_; }
    const KeyNavigation& keys() const { return keys_; }
    // Marks of what can be tapped while the player holds them up (hotspot_marks.h).
    HotspotMarks& hotspots() { return hotspots_; }
    const HotspotMarks& hotspots() const { return hotspots_; }
    double time() const { return time_; }        // game time in seconds
    double deltaTime() const { return dt_; }
    uint64_t frameCount() const { return frame_; }

    // --- services -----------------------------------------------------------
    Random& random() { return random_; }
    TweenManager& tweens() { return *tweens_; }
    PreferenceStore& store() { return *store_; }
    TypedSet& services() { return services_; }
    TypedSet& runState() { return runState_; }
    // The game's texts in every language (content/texts/). Labels that show a
    // text id are given their text as their scene or template copy is built
    // and again, in the open scene, at every change of language.
    Texts& texts() { return texts_; }
    const Texts& texts() const { return texts_; }
    // Gives every label under `root` (its subtree, itself included) that shows
    // a text id the text of the current language.
    void rereadTexts(SceneObject& root);
    const EngineConfig& config() const { return config_; }
    // A setting of the build (content/settings.json); "" when missing.
    std::string setting(std::string_view name) const;
    std::optional<int> layerIndex(std::string_view layerName) const;
    // The objects of the active scene that have an audio source, active or
    // not, in tree order; kept between frames and rebuilt when the tree changes.
    const std::vector<SceneObject*>& audioSourceObjects() const;

    // --- screen and camera ----------------------------------------------------
    Screen& screen() { return config_.screen; }
    // The first enabled camera on an effectively active object, in tree order.
    Camera* mainCamera() const;
    // Screen pixels (origin top left) to world units through the main camera.
    Vec3 screenToWorld(Vec2 pixel) const;
    Vec2 worldToScreen(Vec3 world) const;
    // World units per reference pixel for UI layers on the current screen.
    float uiUnitsPerPixel(const UiLayer& layer) const;

    // --- platform requests ----------------------------------------------------
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool keepScreenAwake() const { return keepAwake_; }
    void setKeepScreenAwake(bool on) { keepAwake_ = on; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Asks for a capture of the frame just drawn, written at the end of this
    // frame to `file` (relative paths are in the data folder).
    void requestCapture(std::filesystem::path file);
    using CaptureHandler = std::function<bool(const std::filesystem::path&)>;
    void setCaptureHandler(CaptureHandler handler) { captureHandler_ = std::move(handler); }
    // A path inside the data folder; a name that would leave it is refused (empty).
    std::filesystem::path dataPath(std::string_view fileName) const;

    // --- internals used by scene objects and scripts --------------------------
    void startRoutine(ObjectScript& owner, Routine routine);
    void stopRoutines(const ObjectScript& owner);
    size_t routineCount() const;
    // What each live routine waits for now (its script, the kind of wait and,
    // for a wait of seconds, the game time it is due), in start order.
    struct RoutineWait {
        const ObjectScript* owner = nullptr;
        WaitSpec::Kind kind = WaitSpec::Kind::NextFrame;
        double dueAt = 0;
    };
    std::vector<RoutineWait> routineWaits() const;
    // Lifecycle dispatch; see object_script.h.
    void objectActivated(SceneObject& object);
    void objectDeactivated(SceneObject& object);
    void scriptAttached(ObjectScript& script);
    void scriptEnabledChanged(ObjectScript& script);
    void scriptRemoved(ObjectScript& script);
    // `object` and its subtree were just marked for destruction; `wasActive`
    // says whether it was effectively active before.
    void objectDestroyQueued(SceneObject& object, bool wasActive);
    void treeChanged() { ++treeVersion_; }
    // Moves on whenever an object is created, renamed, moved, reordered or
    // removed, or the scene changes: equal versions mean the same tree.
    uint64_t treeVersion() const { return treeVersion_; }
    void activeFlagChanged(const SceneObject* object) {
        ++activeFlagsVersion_;
        if (flagLog_.size() < kFlagLogSize) flagLog_.push_back(object);
        else flagLogOverflowed_ = true;
    }
    // Moves on whenever any object's own active flag changes: equal versions
    // (with equal tree versions) mean every own flag is as it was.
    uint64_t activeFlagsVersion() const { return activeFlagsVersion_; }
    // The objects whose own active flag changed since the log was last
    // cleared, in order (one may come more than once); `flagLogComplete()`
    // false when more changed than the log holds. The pointers are good only
    // while the tree version is the one at the clearing: an object removed
    // since moves the tree on. For the saver, which reads and clears it.
    const std::vector<const SceneObject*>& flagLog() const { return flagLog_; }
    bool flagLogComplete() const { return !flagLogOverflowed_; }
    void clearFlagLog() {
        flagLog_.clear();
        flagLogOverflowed_ = false;
    }
    static constexpr size_t kFlagLogSize = 4096;
    // An object fell asleep or woke: the lists of every-frame calls are made again.
    void sleepChanged() { ++sleepVersion_; }

private:
    float unitsPerReferencePixel(const UiLayer& layer, float cameraHalfHeight) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    EngineConfig config_;
    Random random_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PreferenceStore> store_;
    TypedSet services_;
    TypedSet runState_;
    Texts texts_;
    InputState input_;
    TouchPresses touchPresses_;
    KeyNavigation keys_;
    HotspotMarks hotspots_;
    double time_ = 0;
    double dt_ = 0;
    uint64_t frame_ = 0;
    uint64_t treeVersion_ = 0;
    uint64_t activeFlagsVersion_ = 0;
    std::vector<const SceneObject*> flagLog_;
    bool flagLogOverflowed_ = false;
    uint64_t sleepVersion_ = 0;
    int targetFrameRate_ = 60;
    bool keepAwake_ = false;
    bool quitRequested_ = false;
    CaptureHandler captureHandler_;
    Ref<SceneObject> clickTarget_;
};

}  // namespace vostrel
