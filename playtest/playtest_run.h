#pragma once
// The playtest runner's inside, shared by its steps (playtest_run.cpp) and
// its expectations (playtest_expect.cpp). Everything else uses
// playtest/playtest.h.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "playtest/playtest.h"

namespace vostrel::playtest_run {

// A number as the messages write it.
std::string formatNumber(double v);
// A stored value with its kind, as in "3 (int)".
std::string describeValue(const PreferenceStore::Value& value);
// A text as a playtest writes it: line breaks as \n.
std::string quote(const std::string& text);
// The items joined by commas, or "none".
std::string joinOrNone(const std::vector<std::string>& items);
// Argument `i` as a number; `fallback` when there is none.
double numberArg(const std::vector<std::string>& a, size_t i, double fallback);

// One run of a playtest: the engines it drives and what it has heard.
class Run {
public:
    Run(const Playtest& test, PlaytestDriver& driver, std::function<bool()> stop)
        : test_(test), driver_(driver), stop_(std::move(stop)) {}

    PlaytestResult go(const std::function<void(Engine&)>& finished);

private:
    bool fail(const std::string& message);
    void startEngine();
    void stopEngine();
    void frame(const InputState& input);
    // The input of a frame with no new presses, keys or releases: the
    // pointer stays where and as it is.
    InputState steady() const;
    void idleFrames(long long n);
    // A frame with the pointer held down at `at` (newly pressed or not); it stays there.
    void pointerDown(Vec2 at, bool pressed);
    // A frame that lets the pointer go where it is; a release only when it was held.
    void pointerUp();

    // Where a world point lies on the screen; "" when on it, else why not.
    std::string screenPoint(Vec3 world, Vec2& pixel);
    bool screenPoint(Vec3 world, Vec2& pixel, const std::string& what);
    SceneObject* find(const std::string& path);
    bool needObject(const std::string& path, SceneObject*& object);

    // Whether a press at the centre of the object's click area would reach
    // it now: "" when it would, else why not. `pixel` is that centre.
    std::string wouldReach(SceneObject& object, Vec2& pixel, std::string* coveredBy = nullptr);
    bool tap(const std::string& path);
    // A frame with the key going down (and held from then on for "key
    // down"), or going up.
    bool key(const PlayStep& step);
    bool worldArgs(const PlayStep& step, Vec2& pixel);
    bool storeSet(const PlayStep& step);
    bool perform(const PlayStep& step);
    // `continue`: from the menu back into the game, ready to be played.
    static constexpr double kContinueSeconds = 10;
    bool continueGame();

    // The addresses the game asked to open that no `expect opened` has seen yet.
    void collectOpened();
    bool expect(const PlayStep& step);
    bool expectObject(const PlayStep& step);
    bool expectLooks(const PlayStep& step);
    bool expectHeard(const PlayStep& step);

    const Playtest& test_;
    PlaytestDriver& driver_;
    std::function<bool()> stop_;
    std::unique_ptr<Engine> engine_;
    const PlayStep* step_ = nullptr;
    PlaytestResult result_;
    std::vector<std::string> events_;   // since the last event expectation
    std::vector<std::string> sounds_;   // one-shots since the steps after the last expectation began
    std::vector<std::string> logged_;   // warnings and errors since the last `expect log`
    std::vector<std::string> opened_;   // addresses since the last `expect opened`
    size_t openedSeen_ = 0;             // of this engine's browser recorder
    std::string language_;              // chosen by a "language" step; kept across restarts
    LogSink previousSink_;
    int listener_ = 0;
    bool fresh_ = true;    // no frame has run on this engine yet
    bool afterExpect_ = false;  // the step before was an expectation
    bool ended_ = false;   // the game asked to quit
    bool interrupted_ = false;  // the caller's stop said so; no more frames run
    bool stopped_ = false; // this engine's run has been ended
    long long endedAt_ = 0;
    bool held_ = false;
    Vec2 pointer_;
    std::vector<std::string> keysHeld_;  // by "key down", until "key up"
};

}  // namespace vostrel::playtest_run
