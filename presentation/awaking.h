#pragma once
// The wake-up intro: two covers over the top and the bottom of the view are
// eyelids. The very first time they blink open a little, close, and then open
// fully (3.5 s); on every later start they just open (1 s). Only then are the
// listed click areas switched on, so nothing the scene keeps off can be tapped
// during the intro.
#include <vector>

#include "platform/object_script.h"
#include "platform/parts.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace vostrel {

class Awaking : public ObjectScript {
public:
    // 1 until the first-time blink has played to its end, then 0. Written
    // only when the eyes are open, so quitting during the first intro shows
    // the blink again; a reset of the saved game takes it with everything else.
    static constexpr const char* kFirstTimeKey = "SaveSate-Awaking-FirstTime";

    Ref<SceneObject> top;
    Ref<SceneObject> bottom;
    std::vector<Ref<ClickArea>> toEnable;

    static void declareSettings(SettingsDecl<Awaking>& d) {
        d.add("top", &Awaking::top, Need::Required, "the upper eyelid cover");
        d.add("bottom", &Awaking::bottom, Need::Required, "the lower eyelid cover");
        d.add("toEnable", &Awaking::toEnable, "click areas switched on when the eyes are open");
    }
    void firstFrame() override;

private:
    // Both covers' heights to `value` over `duration`, side by side, appended to `sequence`.
    void Scale(Sequence& sequence, float value, float duration);
};

}  // namespace vostrel
