#pragma once
// The engine's private state and the steps its parts share: the tree and its
// lifecycle (engine_tree.cpp), routines (engine_routines.cpp), scene changes
// (engine_scenes.cpp), the view (engine_view.cpp), input dispatch
// (engine_input.cpp) and the frame that runs them in order (engine.cpp).
// Only those files include it.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {

// Game time is a sum of frame times; a wait of exactly k frames' worth of
// seconds must not slip to the next frame on a rounding error.
inline constexpr double kEngineTimeSlack = 1e-6;

struct RoutineEntry {
    ObjectScript* owner = nullptr;
    Routine::Handle handle;  // null once finished or stopped
    WaitSpec::Kind kind = WaitSpec::Kind::NextFrame;
    double resumeAt = 0;
    std::function<bool()> done;
    uint64_t beganFrame = 0;  // the frame in which the current wait began
    uint64_t stamp = 0;       // orders waits begun within one frame
    size_t slot = 0;          // its place in the engine's list (and in the wake times)
    bool running = false;
    bool stopRequested = false;
};

struct Engine::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    static std::string describe(const ObjectScript& script);

    // Script steps are the game's code: an error in one is reported with the
    // script and its object, and the frame goes on.
    template <class F>
    static void guarded(ObjectScript& script, const char* step, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            logError(describe(script) + ": " + step + " failed: " + e.what());
        } catch (...) {
            logError(describe(script) + ": " + step + " failed");
        }
    }

    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
    std::unique_ptr<Scene> scene;
    std::optional<std::string> pendingScene;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    uint64_t waitStamp = 0;
    size_t finishedRoutines = 0;  // finished since the last compaction
    // Beside each routine of the list, the earliest game time at which it can
    // be due: its end for a wait of seconds, never for a finished one or one
    // waiting for the end of the frame, at once for the other waits. The
    // frame's pass reads only these until one can be due, so the thousands
    // that wait for their next animation frame cost a comparison each.
    std::vector<double> wakeAt;
    bool anyEndOfFrameWait = false;

    std::vector<std::weak_ptr<SceneObject>> destroyQueue;
    std::vector<std::weak_ptr<SceneObject>> scriptRemovals;
    std::vector<std::pair<std::weak_ptr<Part>, std::weak_ptr<Part>>> contacts;
    std::optional<std::filesystem::path> capture;
    int building = 0;
    bool inStep = false;
    bool shutdownAfterStep = false;
    bool storeFailing = false;

    // Tree-order lists, rebuilt when the tree changes. The pointers stay valid
    // until the end of the frame: nothing is freed before then.
    uint64_t cacheVersion = UINT64_MAX;
    uint64_t cacheSleepVersion = UINT64_MAX;
    struct Placed {
        SceneObject* object;
        size_t treeIndex;
    };
    std::vector<ObjectScript*> scripts;
    // The scripts that may still want an every-frame (or after-every-frame)
    // call: a script whose default step ran once leaves the list, so scripts
    // without those steps cost nothing per frame.
    std::vector<ObjectScript*> everyFrame, afterEveryFrame;
    std::vector<Placed> clickables, contactables, uiLayers;
    std::vector<SceneObject*> cameras, audioObjects;

    bool dispatching(const SceneObject& object) const {
        return scene && &object.scene() == scene.get() && scene->started_ && building == 0;
    }

    void refreshCache();
    void prune(std::vector<ObjectScript*>& list, bool ObjectScript::*without);

    // --- lifecycle --------------------------------------------------------

    void createAndEnable(ObjectScript& s);
    void disable(ObjectScript& s);
    void startPlayback(SceneObject& o);

    // `o` just became effectively active: top-down, each script created (the
    // first time) and enabled. Anything a step changes is respected: a script
    // whose object was deactivated meanwhile gets no further steps.
    void activate(SceneObject& o);

    // `o` just stopped being effectively active: children first, each script
    // disabled, and every routine of its scripts stopped.
    void deactivate(SceneObject& o);
    void stopRoutinesBelow(SceneObject& o);

    // Destroyed steps, children first, for the scripts that were created.
    void runDestroyed(SceneObject& o);
    void detach(SceneObject& o);

    // The end-of-frame part of destruction. Destroyed steps may destroy more
    // objects; those go in the same flush.
    void flushDestroyed();

    // --- routines ---------------------------------------------------------

    void resume(RoutineEntry& e);
    void finish(RoutineEntry& e);
    void stopRoutines(const ObjectScript& owner);
    void compactRoutines();
    bool due(RoutineEntry& e);
    void resumeRoutines();
    void resumeEndOfFrame();
    void destroyAllRoutines();

    // --- scenes -----------------------------------------------------------

    void unloadScene();
    void startScene();
    void loadPending();

    // --- the view and the UI layers on it ------------------------------------

    struct View {
        Vec3 center;
        float halfHeight;
    };
    View view();
    void placeUiLayers();
    // --- input: contacts and the click ----------------------------------------

    void notifyContact(SceneObject& self, SceneObject& other);

    // Contacts are found once per frame, in step 2, between the boxes as they
    // stand then. Each box is swept from where it was at the previous check,
    // so a move of any length within a frame cannot step over a thin area.
    void reportContacts();

    // The object whose enabled click area on an effectively active object
    // lies topmost at `point`: UI over the world, then drawing layer, order
    // and tree order, as things are drawn.
    SceneObject* topmostClickableAt(Vec3 point);
    void dispatchClick();
};


}  // namespace vostrel
