#pragma once
// Two switches that select scene content by store edition. This build is the
// edition in which IfNotSteam acts and IfSteam does nothing.
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// When created: hides its own object (unless DisactivateSelf is cleared),
// then shows ToActivate if one is given.
class IfNotSteam : public ObjectScript {
public:
    bool DisactivateSelf = true;
    Ref<SceneObject> ToActivate;
    static void declareSettings(SettingsDecl<IfNotSteam>& d) {
        d.add("DisactivateSelf", &IfNotSteam::DisactivateSelf);
        d.add("ToActivate", &IfNotSteam::ToActivate);
    }
    void created() override;
};

// The same settings as IfNotSteam; in this edition it does nothing.
class IfSteam : public ObjectScript {
public:
    bool DisactivateSelf = true;
    Ref<SceneObject> ToActivate;
    static void declareSettings(SettingsDecl<IfSteam>& d) {
        d.add("DisactivateSelf", &IfSteam::DisactivateSelf);
        d.add("ToActivate", &IfSteam::ToActivate);
    }
};

}  // namespace vostrel
