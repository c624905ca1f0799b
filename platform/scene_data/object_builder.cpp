// Building objects from scene data: an object's own keys (name, id, active,
// position, scale), its parts, its scripts and their settings, its children,
// and a whole file of them wired and checked before anything starts.
#include "platform/scene_data/scene_loader.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene_data/scene_loader_internal.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

using nlohmann::json;
using detail::describe;
using detail::PartKind;
using detail::partKinds;

namespace {

// Builds a file's objects depth first from JSON, reporting faults through the shared LoadContext
// and going on where it can. buildObjects checks the top of the file, then has Builder make each
// object with its parts, scripts and children. References are resolved only when the whole tree
// exists, and the content checks follow if nothing has failed. Only then are the top objects
// switched on, so with activateAtEnd they stay inactive until everything is wired; a failed file
// gives back no objects.
const char* const kObjectKeys[] = {"name", "id", "active", "position", "scale", "parts", "scripts", "children"};

// Holds no state of its own: the current place lives in ctx. Each method must therefore leave the
// pushed path as it found it, and set the object path and setting name before reporting.
struct Builder {
    Scene& scene;
    LoadContext& ctx;

    // Builds one object and its subtree; null when the object could not be
    // made at all (no usable name).
    // With `holdInactive` the object is left inactive and `wantActive` gets
    // the own flag that the data asks for.
    SceneObject* build(const json& data, SceneObject* parent, const std::string& parentPath,
                       bool holdInactive = false, bool* wantActive = nullptr) {
        if (!data.is_object()) {
            ctx.setObjectPath(parentPath);
            ctx.setSetting("");
            ctx.error("expected an object, got " + describe(data));
            return nullptr;
        }
        std::string name;
        ctx.setSetting("");
        // Until the name is known, the object is reported as its parent's path with "/?", such as
        // "Hall/?".
        ctx.setObjectPath(parentPath.empty() ? "" : parentPath + "/?");
        auto nameIt = data.find("name");
        if (nameIt == data.end()) {
            ctx.error("an object needs a \"name\"");
            return nullptr;
        }
        ctx.pushKey("name");
        bool named = ctx.readString(*nameIt, name);
        ctx.pop();
        if (!named) return nullptr;
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.setObjectPath(path);

        // From here on the object exists in the scene. Later faults do not undo it, so its
        // remaining keys and children are still read and their faults reported too.
        SceneObject& object = scene.createObject(name, parent);
        if (holdInactive) object.setActive(false);
        for (const auto& [key, value] : data.items()) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || key == k;
            if (!known) {
                ctx.pushKey(key);
                // The message spells the keys out by hand, so a new key has to be added here as
                // well as to kObjectKeys.
                ctx.error("unknown key \"" + key +
                          "\" (an object has: name, id, active, position, scale, parts, scripts, children)");
                ctx.pop();
            }
        }
        if (auto it = data.find("id"); it != data.end()) {
            ctx.pushKey("id");
            std::string id;
            if (ctx.readString(*it, id)) {
                if (id.empty()) ctx.error("an id must not be empty");
                else if (!ctx.registerId(id, object)) ctx.error("the id " + json(id).dump() + " is used twice");
                else object.setId(id);
            }
            ctx.pop();
        }
        if (auto it = data.find("active"); it != data.end()) {
            ctx.pushKey("active");
            bool active = true;
            if (ctx.readBool(*it, active) && !active) object.setActive(false);
            // A missing or unreadable flag counts as true. The caller needs the flag separately
            // because a held object is inactive whatever the data says.
            if (wantActive) *wantActive = active;
            ctx.pop();
        }
        if (auto it = data.find("position"); it != data.end()) {
            ctx.pushKey("position");
            Vec3 p;
            if (ctx.readVec3(*it, p)) object.setLocalPosition(p);
            ctx.pop();
        }
        if (auto it = data.find("scale"); it != data.end()) {
            ctx.pushKey("scale");
            Vec3 s{1, 1, 1};
            if (ctx.readVec3(*it, s)) object.setLocalScale(s);
            ctx.pop();
        }
        if (auto it = data.find("parts"); it != data.end()) {
            ctx.pushKey("parts");
            buildParts(*it, object);
            ctx.pop();
            ctx.setSetting("");
        }
        if (auto it = data.find("scripts"); it != data.end()) {
            ctx.pushKey("scripts");
            buildScripts(*it, object);
            ctx.pop();
            ctx.setSetting("");
        }
        if (auto it = data.find("children"); it != data.end()) {
            ctx.pushKey("children");
            if (!it->is_array()) {
                ctx.error("expected a list of objects, got " + describe(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i) {
                    ctx.pushIndex(i);
                    // Children are not held inactive themselves, as their top object is held for
                    // the whole subtree. A child that cannot be made is left out, and its siblings
                    // are still built.
                    build((*it)[i], &object, path);
                    ctx.pop();
                }
            }
            ctx.pop();
            // Building the children has moved the object path to the last of them, so it is put
            // back to this object.
            ctx.setObjectPath(path);
        }
        return &object;
    }

    void buildParts(const json& parts, SceneObject& object) {
        if (!parts.is_object()) {
            ctx.error("expected an object of parts, got " + describe(parts));
            return;
        }
        for (const auto& [key, value] : parts.items()) {
            ctx.pushKey(key);
            const PartKind* kind = nullptr;
            for (const auto& k : partKinds())
                if (key == k.key) kind = &k;
            if (!kind) {
                ctx.setSetting("");
                ctx.error("unknown part \"" + key +
                          "\" (parts: sprite, text, clickArea, contactArea, audio, light, camera, uiLayer)");
            } else {
                // applySettings takes the current setting name as the prefix for nested ones, so
                // the part's key has to be set before the call.
                ctx.setSetting(key);
                // add puts the part on the object and returns the target that the kind's fields
                // write to. The part is there even when one of its settings fails.
                ctx.applySettings(kind->add(object), value, kind->fields, key, true);
            }
            ctx.pop();
        }
    }

    void buildScripts(const json& scripts, SceneObject& object) {
        if (!scripts.is_array()) {
            ctx.error("expected a list of scripts, got " + describe(scripts));
            return;
        }
        for (size_t i = 0; i < scripts.size(); ++i) {
            ctx.pushIndex(i);
            ctx.setSetting("");
            buildScript(scripts[i], object);
            ctx.pop();
        }
    }

    void buildScript(const json& data, SceneObject& object) {
        if (!data.is_object()) {
            ctx.error("expected a script as {\"kind\": ..., \"settings\": {...}}, got " + describe(data));
            return;
        }
        for (const auto& [key, value] : data.items())
            if (key != "kind" && key != "settings" && key != "enabled") {
                ctx.pushKey(key);
                ctx.error("unknown key \"" + key + "\" (a script has: kind, enabled, settings)");
                ctx.pop();
            }
        auto kindIt = data.find("kind");
        if (kindIt == data.end()) {
            ctx.error("a script needs a \"kind\"");
            return;
        }
        std::string kindName;
        ctx.pushKey("kind");
        bool haveName = ctx.readString(*kindIt, kindName);
        // With no registry in the environment, every kind is reported as unknown.
        const ScriptKind* kind = haveName && ctx.environment().registry
                                     ? ctx.environment().registry->find(kindName)
                                     : nullptr;
        if (haveName && !kind) ctx.error("unknown script kind " + json(kindName).dump());
        ctx.pop();
        if (!kind) return;
        ObjectScript& script = kind->attach(object);
        // Noted while the path stands at the script itself, after "kind" is popped and before
        // "settings" is pushed; the checker builds the places of its faults on that pointer.
        ctx.noteScript(script, *kind);
        // A script may start switched off until another script enables it;
        // it is built and wired all the same.
        if (auto enabledIt = data.find("enabled"); enabledIt != data.end()) {
            ctx.pushKey("enabled");
            bool enabled = true;
            if (ctx.readBool(*enabledIt, enabled) && !enabled) script.setEnabled(false);
            ctx.pop();
        }
        // A script without "settings" still goes through applySettings with an empty object, so
        // that its required settings are reported as missing. It is static because settings below
        // refers to it.
        static const json kNoSettings = json::object();
        auto settingsIt = data.find("settings");
        const json& settings = settingsIt == data.end() ? kNoSettings : *settingsIt;
        // Pushed only when the key is there, so that the fault for a missing setting points at the
        // script, which does exist in the text.
        if (settingsIt != data.end()) ctx.pushKey("settings");
        ctx.setSetting("");
        ctx.applySettings(&script, settings, kind->settings, kindName, false);
        if (settingsIt != data.end()) ctx.pop();
    }
};

}  // namespace

// Seven significant digits hide the noise of a float widened to double: 0.1f is 0.100000001490...
// as a double and prints as "0.1".
std::string detail::numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

std::string detail::quotedText(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Finds the registered name by comparing types, passing over kinds that give none. With no
// registry or no match it returns the word "such", so a message still has something to say.
std::string detail::scriptKindLabel(const LoadContext& ctx, const std::type_info& type) {
    if (const ScriptRegistry* registry = ctx.environment().registry)
        for (const auto& [name, kind] : registry->kinds())
            if (kind.type && *kind.type == type) return name;
    return "such";
}

// An empty result can mean a failed file or an empty "objects" list; ctx tells the two apart.
std::vector<SceneObject*> buildObjects(const json& file, Scene& scene, SceneObject* parent,
                                       LoadContext& ctx, bool activateAtEnd) {
    ctx.setObjectPath("");
    ctx.setSetting("");
    if (!file.is_object()) {
        ctx.fileError("expected {\"objects\": [...]} at the top, got " + describe(file));
        return {};
    }
    auto objectsIt = file.find("objects");
    if (objectsIt == file.end() || !objectsIt->is_array()) {
        ctx.fileError("expected a list \"objects\" at the top");
        return {};
    }
    for (const auto& [key, value] : file.items())
        if (key != "objects") {
            ctx.pushKey(key);
            ctx.error("unknown key \"" + key + "\" (a file has only \"objects\")");
            ctx.pop();
        }

    Builder builder{scene, ctx};
    std::vector<SceneObject*> tops;
    // Runs parallel to tops: both grow only when a top object was made, so equal positions belong
    // together even after one was skipped.
    std::vector<bool> wantActive;
    ctx.pushKey("objects");
    for (size_t i = 0; i < objectsIt->size(); ++i) {
        ctx.pushIndex(i);
        const json& data = (*objectsIt)[i];
        // Held inactive so that no script starts before it is wired; the own
        // flag from the data is set at the end.
        bool active = true;
        if (SceneObject* top = builder.build(data, parent, "", activateAtEnd, &active)) {
            tops.push_back(top);
            wantActive.push_back(active);
        }
        ctx.pop();
    }
    ctx.pop();
    ctx.setObjectPath("");
    ctx.setSetting("");
    // Waits until every top object and its subtree is built, since a reference may name an object
    // that comes later in the file.
    ctx.resolveReferences();
    // The kinds' own checks look at wired scripts, so they wait for a file
    // whose references all hold.
    if (!ctx.failed()) ctx.checkScripts(tops);

    if (ctx.failed()) {
        // A scene that has not started is thrown away whole by its owner.
        if (scene.started())
            for (SceneObject* top : tops) top->destroy();
        // The tops already made are not handed out: in a started scene they have just been
        // destroyed, otherwise they go with the scene.
        return {};
    }
    if (activateAtEnd)
        for (size_t i = 0; i < tops.size(); ++i)
            if (wantActive[i]) tops[i]->setActive(true);
    return tops;
}

}  // namespace vostrel
