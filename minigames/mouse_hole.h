#pragma once
// The mouse hole: four gem slots inside the hole and four outside that show
// them. Without the top mirror the outside slots show the inside ones slot
// for slot; with it, in reverse order. In the frame the mirror is placed or
// taken away the inside gems are turned round, so the outside keeps its look.
#include <vector>

#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

class MouseHole : public ObjectScript {
public:
    static constexpr int Slots = 4;

    std::vector<Ref<SceneObject>> inHoleGem;   // the first four are the slots inside
    std::vector<Ref<SceneObject>> outHoleGem;  // the first four are the slots outside
    Ref<SceneObject> topMirror;                // its own flag selects the reversed order

    static void declareSettings(SettingsDecl<MouseHole>& d);
    static void checkContent(const MouseHole& hole, ContentCheck& check);

    void firstFrame() override;
    void everyFrame() override;

private:
    int mirrored(int slot) const { return topMirrorSelected ? Slots - 1 - slot : slot; }
    bool topMirrorSelected = false;
    bool prevTopMirrorSelected = false;
};

}  // namespace vostrel
