#pragma once
// The reward of a found coin, on the root of the "CoinPrize" template: the
// coin rises from where it was found, plays one loop of its animation, flies
// into the hint button with sparkles trailing behind it, and counts only when
// it lands (the hint button bounces, the hint system takes the coin and
// writes its record at once). The copy rides on the camera rig, so a camera
// glide carries it along.
//
// A coin whose flight is cut short (its object destroyed before it lands, as
// when the player leaves for the menu) still counts as it goes: the click
// that revealed it has marked it found for good, so it will not show again.
// A coin whose flight ends with the game killed (no destroyed step runs) is
// counted by the hint system at the next start.
#include <string>

#include "interaction/frames_animator.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

class Engine;
class SceneObject;

class CoinPrize : public ObjectScript {
public:
    static constexpr const char* TemplateName = "CoinPrize";
    static constexpr float RiseHeight = 5;
    static constexpr float RiseTime = 0.5f;
    static constexpr float FlightTime = 0.5f;
    static constexpr float SparkleSpread = 10;      // sparkles scatter this far on each axis
    static constexpr float SparkleInterval = 0.05f;

    // Switched off in the template; the flight switches it on.
    Ref<FramesAnimator> framesAnimator;
    // The template copied for each sparkle.
    std::string sparkle;

    static void declareSettings(SettingsDecl<CoinPrize>& d);
    // The animator must be there, switched off, and able to end a loop (else
    // the coin never lands), and the sparkle template must exist.
    static void checkContent(const CoinPrize& coin, ContentCheck& check);

    // Shows a found coin at `t`'s world position: a copy of the template,
    // riding on the camera rig. Everything after, the counting included, runs
    // on its own. A template that cannot be copied, or whose copy carries no
    // CoinPrize, has the coin counted at once instead.
    static void ShowAt(Engine& engine, SceneObject& t);

    // True until the coin has been counted (it lands or its object goes).
    bool OwesCoin() const { return owed_; }

    void created() override;
    void firstFrame() override;
    void destroyed() override;

private:
    Routine Flight();
    Routine Sparkles();
    void count();

    // A copy in a running scene whose coin has not been counted yet.
    bool owed_ = false;
};

}  // namespace vostrel
