#pragma once
// The game as the proof sees it: one engine per transition, its store seeded
// from a state, the game scene loaded without window or media decoding; the
// actions a player has at rest; coming to rest.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/media.h"
#include "platform/preference_store.h"
#include "platform/scene_data/content.h"

namespace vostrel {

class Engine;
class ScriptRegistry;
class SceneObject;
class ThreadLogCapture;

using StoreValues = std::map<std::string, PreferenceStore::Value>;

// Keys that travel with a state but are not what makes it: the coins found
// and the hint record and the order of the items in the bar (they change no
// puzzle), and the bar's selection highlight while the bar is hidden, where
// nothing else reads it. The room the logbook returns to is
// part of the state while the camera is in the logbook, where its back
// button reads it; everywhere else the hint button writes it afresh on the
// way in.
struct IdentityRule {
    std::string logbookRoom;            // the camera record's room while in the logbook; "" when none
    bool returnRoomEverywhere = false;  // another way into the logbook: the return room always counts
    std::string highlightKey;           // the selection highlight's key, when left out; "" otherwise
    std::string barKey;                 // the bar's key: the highlight is left out only while the bar is off

    bool counts(const std::string& key, const StoreValues& values) const;
};
bool isCoinKey(const std::string& key);
// The game keys of a store in one text: sorted keys, numbers rounded to
// hundredths, so a camera a rounding error away is the same camera.
std::string stateIdentity(const StoreValues& values, const IdentityRule& rule);
std::string describeStoreValue(const PreferenceStore::Value& value);

struct Action {
    enum class Kind { Tap, Use, Key, Wait, Drag };
    Kind kind = Kind::Tap;
    std::string target;  // Tap, Use: the tapped object's path; Key: the key; Drag: the snippet's name
    std::string item;    // Use: the selected item's path
    double waitSeconds = 0;  // Wait: how long
    std::vector<std::string> lines;  // Drag: the snippet's commands
    // The item still held once the action came to rest, tapped again to let
    // it go (then the game comes to rest once more); "" when none was held.
    std::string letGo;
    // Tap, Use: the target is tapped at this point of the world, a part of
    // its area away from its middle (the middle is covered, or the area
    // shows in more than one part); otherwise in its middle.
    bool at = false;
    Vec2 point;

    std::string label() const;
    // As playtest commands.
    std::vector<std::string> playLines() const;
    // Lower is simpler: of two actions with the same result, the simpler stays.
    int cost() const;
};

// A drag (or any other gesture) the content offers for the proof:
// content/prove/NAME.play, a playtest snippet whose header line
// "# when: PATH" names the object that must be effectively active for it to apply.
struct Snippet {
    std::string name;
    std::string when;
    std::vector<std::string> lines;
    std::string file;  // where it was read
    int whenLine = 0;  // the line of "# when:"
};

struct HintStageCondition {
    std::string name;
    std::string objectPath;  // "" when its object is not found
    bool isActive = true;
    bool hasHintText = false;  // some hint of the stage has text
    int hintCount = 0;         // its hints, each one coin
};

// What the proof reads from the content besides the engine's own view.
struct GameFacts {
    std::string scene = "Game";
    std::string goalPath;          // the ending's object ("" when none)
    int totalCoinsInGame = -1;     // -1: no hint system in the content
    std::vector<std::string> coinObjects;  // objects that reveal a coin when tapped (their coin keys)
    std::vector<HintStageCondition> stages;
    std::string stagesPlace;  // where the stages are set: "FILE, the hintStages of OBJECT"
    // The logbook's unlock button (its object's path; "" when none) and its
    // key. It is inert when it has no children and nothing else names it:
    // then hiding it once a stage's hints are all bought changes nothing else.
    std::string buyButtonPath;
    std::string buyButtonKey;
    bool buyButtonInert = false;
    std::vector<Snippet> snippets;
    IdentityRule identity;
    std::vector<std::string> errors;
};
GameFacts readGameFacts(const Content& content, const std::string& goal);

// The content's pictures and sounds read once for all the proof's engines:
// every transition loads the same scene, and reading each file's size again
// for each of them costs more than playing the transition.
class SharedMediaLoader : public MediaLoader {
public:
    Picture loadPicture(const std::filesystem::path& file, const std::string& name, std::string& error) override;
    SoundClip loadSound(const std::filesystem::path& file, const std::string& name, std::string& error) override;

private:
    struct Loaded {
        Picture picture;
        SoundClip sound;
        std::string error;
    };
    std::mutex mutex_;
    std::map<std::string, Loaded> pictures_, sounds_;
    PlainMediaLoader plain_;
};

struct ProveGame {
    std::shared_ptr<const Content> content;
    Screen screen;  // the screen every engine of the proof has
    const ScriptRegistry* registry = nullptr;
    std::filesystem::path dataDir;  // for what the game writes to files
    GameFacts facts;
    // Shared by the sessions on every thread; outlives them.
    std::shared_ptr<SharedMediaLoader> media = std::make_shared<SharedMediaLoader>();

    // What the scene builds of the sessions on the calling thread share: each
    // picture and sound is looked up once per thread, not once per session.
    std::shared_ptr<Content::Builds> builds() const;

private:
    mutable std::mutex buildsMutex_;
    mutable std::map<std::thread::id, std::shared_ptr<Content::Builds>> builds_;
};

// Game time allowed for a transition to come to rest.
inline constexpr double kRestLimit = 20.0;
// How long a state must stay unchanged and quiet to be at rest.
inline constexpr double kSettleHorizon = 0.5;

// One engine of the proof.
class Session {
public:
    Session(const ProveGame& game, const StoreValues& seed);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine& engine() { return *engine_; }
    bool inGame() const;
    void frame(bool pressed = false, bool held = false, float x = 0, float y = 0, const char* key = nullptr);
    int framesRun() const { return frames_; }

    enum class Rest { AtRest, NoRest, LeftGame };
    // Runs frames until the game is at rest (then `values` holds the store
    // after a save) or `limit` seconds of game time have gone.
    Rest settle(StoreValues& values, double limit = kRestLimit);
    // Nothing moves, nothing waits to happen soon, no save is pending.
    bool quiet() const;
    // Seconds until a routine of the game (not the periodic save) wakes, or
    // a negative number when none waits.
    double nextWake() const;
    StoreValues saveAndSnapshot();

    // The actions a player has now, in a fixed order.
    std::vector<Action> actions();
    // What the last actions() saw of the click areas: those with a part
    // that can be tapped, and those on the screen wholly covered (with the
    // areas that cover them), by path.
    struct TapCensus {
        std::vector<std::string> tappable;
        std::vector<std::pair<std::string, std::vector<std::string>>> covered;
    };
    const TapCensus& census() const { return census_; }
    // Taps the object at `path` in its middle, or at `point` of the world.
    bool tap(const std::string& path, std::string& why, const Vec2* point = nullptr);
    // Runs the action's frames; false (with why) when it cannot be done here.
    bool perform(const Action& action, std::string& why);
    // The item held now, when a tap on it can let it go and do nothing else
    // (its path); "" otherwise.
    std::string heldItem() const;
    // Taps the held item at `path` to let it go.
    bool letGo(const std::string& path, std::string& why) { return tap(path, why); }

    bool atGoal() const;
    std::vector<bool> stages() const;
    std::vector<std::string> takeReports() { return std::move(reports_); }
    // From `frames` frames on, no more frames run: the action and the
    // settling stop where they are, as a player who quits at that frame.
    void interruptAfter(int frames) { interruptAt_ = frames_ + frames; }
    bool interrupted() const { return interrupted_; }
    // Frames run again, as when the player comes back.
    void resume() {
        interruptAt_ = -1;
        interrupted_ = false;
    }

private:
    bool drag(const Action& action, std::string& why);
    SceneObject* find(const std::string& path) const;
    bool tapPoint(SceneObject& object, float& x, float& y) const;

    const ProveGame& game_;
    std::vector<std::string> reports_;
    // Before the engine, so what it reports while it goes away is heard too.
    std::unique_ptr<ThreadLogCapture> capture_;
    std::unique_ptr<Engine> engine_;
    // The objects whose moves are endless (see quiet()), found once per scene.
    // A scene loaded again may sit where the last one was, so its first root
    // tells the two apart.
    mutable const void* ambientScene_ = nullptr;
    mutable std::weak_ptr<SceneObject> ambientRoot_;
    struct Ambient {
        std::weak_ptr<SceneObject> weak;  // expired once the object is gone
        const SceneObject* object = nullptr;
    };
    mutable std::vector<Ambient> ambient_;
    mutable std::vector<const void*> finite_, ambientKeys_;  // scratch of quiet()
    TapCensus census_;
    int frames_ = 0;
    bool held_ = false;
    float px_ = 0, py_ = 0;
    int interruptAt_ = -1;
    bool interrupted_ = false;
};

// A path that Scene::findByPath (and a playtest's tap) resolves to this object.
std::string playPath(const SceneObject& object);

}  // namespace vostrel
