/*
 * Describes one scene object as lines of text: first the head from inspectorHead(), then the value
 * saved for it in the preference store, then each script with its settings. The store supplies the
 * saved value, and the script registry supplies the functions that turn settings into text.
 */
#include "app/inspector.h"

#include "core/state_saver.h"
#include "platform/engine.h"
#include "platform/scene_data/script_registry.h"
#include "platform/sdl/author_overlay.h"

namespace vostrel {

std::vector<std::string> inspectorLines(Engine& engine, const SceneObject& object, const ScriptRegistry& registry) {
    std::vector<std::string> lines = inspectorHead(object);
    const std::string key = "SaveState:" + StateSaver::GetObjectName(object);
    const auto& values = engine.store().values();
    if (auto it = values.find(key); it != values.end()) {
        std::string value;
        // Strings are quoted, so a stored text "1" can be told from the number 1.
        if (auto* i = std::get_if<int>(&it->second)) value = std::to_string(*i);
        else if (auto* f = std::get_if<float>(&it->second)) value = std::to_string(*f);
        else value = "\"" + std::get<std::string>(it->second) + "\"";
        lines.push_back("stored: " + key + " = " + value);
    } else {
        lines.push_back("stored: " + key + " (not in the store)");
    }
    for (const ObjectScript* script : object.scripts()) {
        if (!script) continue;
        lines.push_back(script->kindName() + (script->isEnabled() ? "" : " (switched off)"));
        const ScriptKind* kind = registry.find(script->kindName());
        // A script whose kind is not registered keeps its name line but shows no settings.
        if (!kind) continue;
        // The settings' readers take the script as its kind's class; the
        // script part is at the start of each (as for the kinds' reference).
        const void* target = script;
        for (const SettingSpec& setting : kind->settings)
            if (setting.show) lines.push_back("  " + setting.name + " = " + setting.show(target));
    }
    return lines;
}

}  // namespace vostrel
