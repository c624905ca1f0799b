#pragma once
// The torch light puzzle: the player presses on the burning torch and drags
// it, without letting go, to the target it lights. Touching water on the way,
// or letting go before the target, puts it out in a puff of smoke and sends
// it back to its start. At the target, the target's lighting animation plays,
// the game holds the camera for a moment, then jumps to returnTarget and
// switches the objects that show the lit target.
//
// The torch's contact area sits on another object (its flame, say) carrying
// a TorchHitCollider, which passes the contacts on. Water and target are any
// objects with contact areas named "Water" and "Final".
#include <vector>

#include "interaction/frames_animator.h"
#include "platform/math.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class Torch : public ObjectScript {
public:
    std::vector<Ref<SceneObject>> toDisable;  // when solved; missing entries are skipped
    std::vector<Ref<SceneObject>> toEnable;   // when solved, after toDisable
    Ref<SceneObject> returnTarget;            // the room the camera jumps to when solved
    SoundClip sound;                          // optional: as the camera jumps
    Ref<FramesAnimator> finalFrameAnimator;   // the target's lighting; switched off until reached
    Ref<SceneObject> smoke;                   // the puff shown where the torch went out
    Ref<SceneObject> _dragHandIcon;           // the drag hint; hidden at the first press
    SoundClip _smokeDeadSound;
    SoundClip _turretLitSound;

    // The contact names, exact and case-sensitive.
    static constexpr const char* WaterName = "Water";
    static constexpr const char* FinalName = "Final";
    // How long the lit target holds the camera before it jumps.
    static constexpr double HoldTime = 1.5;

    static void declareSettings(SettingsDecl<Torch>& d);
    static void checkContent(const Torch& torch, ContentCheck& check);

    // The torch's contact area began to overlap `other`'s.
    void TorchCollision(SceneObject& other);
    // Puts the torch out and sends it back to its start.
    void Lost();

    bool IsDragging() const { return dragging; }
    bool IsDone() const { return done; }

    void created() override;
    void clicked() override;
    void everyFrame() override;

private:
    void Finish();
    Routine FinishRoutine();

    Vec3 startPos;
    Vec3 mouseDelta;
    bool dragging = false;
    bool done = false;
};

// On the object that carries the torch's contact area: passes every contact
// that begins on to the torch.
class TorchHitCollider : public ObjectScript {
public:
    Ref<Torch> _torch;

    static void declareSettings(SettingsDecl<TorchHitCollider>& d);
    static void checkContent(const TorchHitCollider& collider, ContentCheck& check);

    void contactBegan(SceneObject& other) override;
};

}  // namespace vostrel
