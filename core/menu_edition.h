#pragma once
// Two switches that select scene content by store edition. This build is the
// edition in which IfNotSteam acts and IfSteam does nothing.
#include "platform/object_script.h"
#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// The settings of both switches.
class EditionSwitch : public ObjectScript {
public:
    bool DisactivateSelf = true;
    Ref<SceneObject> ToActivate;
    template <class Kind>
    static void declareSettings(SettingsDecl<Kind>& d) {
        d.template add<bool>("DisactivateSelf", &Kind::DisactivateSelf, "switch its own object off once it has acted");
        d.template add<Ref<SceneObject>>("ToActivate", &Kind::ToActivate, "an object to switch on on this edition");
    }
};

// When created: hides its own object (unless DisactivateSelf is cleared),
// then shows ToActivate if one is given.
class IfNotSteam : public EditionSwitch {
public:
    void created() override;
};

// In this edition it does nothing.
class IfSteam : public EditionSwitch {};

}  // namespace vostrel
