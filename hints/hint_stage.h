#pragma once
// The puzzle's hint stages, in play order: each has its hint texts and the
// one condition that completes it.
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// Holds while the own active flag of Object (not whether it is active in the
// tree) equals IsActive.
struct CompleteCondition {
    Ref<SceneObject> Object;
    bool IsActive = false;

    // A condition whose object is missing or destroyed never holds.
    bool Holds() const {
        const SceneObject* o = Object.get();
        return o && o->activeSelf() == IsActive;
    }

    static void declareFields(RecordDecl<CompleteCondition>& d) {
        d.add("Object", &CompleteCondition::Object, "the object watched");
        d.add("IsActive", &CompleteCondition::IsActive,
              "the stage is complete while the object's own active flag equals this");
    }
};

struct HintStage {
    // Part of the stage's stored count key and of its unlock events.
    std::string Name;
    // In unlock order; a backslash followed by n inside a text is a line break.
    std::vector<std::string> Hints;
    CompleteCondition CompleteConditions;

    static void declareFields(RecordDecl<HintStage>& d) {
        d.add("Name", &HintStage::Name, "the stage's name, in its stored count key and its events");
        d.add("Hints", &HintStage::Hints, "the hint texts in unlock order; \\n in a text is a line break");
        d.add("CompleteConditions", &HintStage::CompleteConditions,
              "the condition that completes the stage: {\"Object\": id, \"IsActive\": bool}");
    }
};

}  // namespace vostrel
