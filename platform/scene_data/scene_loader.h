#pragma once
// Building scene objects from scene data (JSON), and the context that every
// setting is read through.
//
// A scene or template file is
//   {"objects": [ OBJECT, ... ]}
// and an OBJECT is
//   {"name": "Door", "id": "door", "active": true, "position": [x, y, z],
//    "scale": [x, y, z], "parts": {"sprite": {...}, "text": {...}, ...},
//    "scripts": [{"kind": "ToggleObjectsOnClick", "enabled": true, "settings": {...}}],
//    "children": [ OBJECT, ... ]}
// Only "name" is required. Settings refer to other objects of the same file
// by id; those references are bound once every object of the file exists.
//
// Every fault is collected, not thrown, as one line that names the file, the
// place in it (a JSON pointer), the object's path and the setting:
//   scenes/Game.json: /objects/0/children/2/scripts/1/settings/withItem:
//   object Rooms/Kitchen/Door: setting withItem: no object with id "key"
// A file with any fault builds nothing: whatever was made of it is destroyed.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/tween.h"

namespace vostrel {

class Engine;
class Scene;
class SceneObject;
class ObjectScript;
class ScriptRegistry;
struct ScriptKind;
struct SettingSpec;
class TextLabel;
class TextMeasure;
class Texts;

// Pictures and sounds by content-relative name, loaded once per name. A
// failed load is not remembered, so a file that appears later is found.
class MediaCache {
public:
    MediaCache(std::filesystem::path contentDir, MediaLoader& loader)
        : contentDir_(std::move(contentDir)), loader_(&loader) {}
    Picture picture(const std::string& name, std::string& error);
    SoundClip sound(const std::string& name, std::string& error);
    // Loads the pictures and sounds of these names not loaded yet, side by
    // side when the loader can (the largest files first), so that the
    // picture() and sound() calls of a scene's build find them. Failures are
    // left for picture() and sound() to meet and report.
    void preload(const std::vector<std::string>& pictures, const std::vector<std::string>& sounds);
    void preloadPictures(const std::vector<std::string>& names) { preload(names, {}); }
    const std::filesystem::path& contentDir() const { return contentDir_; }

private:
    // The file for a content-relative name; empty (with `error`) when the
    // name is absolute or climbs out of the content folder.
    std::filesystem::path fileFor(const std::string& name, std::string& error) const;
    std::filesystem::path contentDir_;
    MediaLoader* loader_;
    std::map<std::string, Picture> pictures_;
    std::map<std::string, SoundClip> sounds_;
};

// What a file's objects are built with.
struct LoadEnvironment {
    const ScriptRegistry* registry = nullptr;
    MediaCache* media = nullptr;               // null: every picture or sound is an error
    std::vector<std::string> layers{"Default"};  // drawing layer names, bottom first
    // The templates that can be copied (resources/NAME.json), for the kinds'
    // own checks; null when not known.
    const std::vector<std::string>* templates = nullptr;
    // The string tables every text id must be in; null: text ids are not
    // checked (a game that runs shows a missing text in English).
    const Texts* texts = nullptr;
    // The font texts are measured with against their boxes; null: nothing is
    // measured. Measured at `designScreen`, the game's reference screen.
    TextMeasure* measure = nullptr;
    Vec2 designScreen{1280, 720};
};

class LoadContext {
public:
    LoadContext(std::string fileLabel, const LoadEnvironment& env);
    ~LoadContext();
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    const std::string& file() const { return file_; }
    const LoadEnvironment& environment() const { return env_; }

    // --- where we are -------------------------------------------------------
    void pushKey(std::string_view key);
    void pushIndex(size_t index);
    void pop();
    std::string pointer() const;
    // The object whose data is being read, by path from the file's root.
    void setObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string& objectPath() const { return objectPath_; }
    // The setting being read ("withItem", "hintStages[2].Name"); "" for none.
    void setSetting(std::string name) { setting_ = std::move(name); }
    const std::string& setting() const { return setting_; }

    // --- faults -------------------------------------------------------------
    // Records a fault at the current place.
    void error(std::string_view message);
    // A fault of the whole file (not valid JSON, no "objects" list).
    void fileError(std::string_view message);
    const std::vector<std::string>& errors() const { return errors_; }
    bool failed() const { return !errors_.empty(); }

    // --- values ---------------------------------------------------------------
    // Each reads one JSON value into `out`; on a wrong type it reports "expected
    // TYPE, got ..." and leaves `out` as it was.
    bool readBool(const nlohmann::json& v, bool& out);
    bool readInt(const nlohmann::json& v, int& out);
    bool readFloat(const nlohmann::json& v, float& out);
    bool readString(const nlohmann::json& v, std::string& out);
    bool readVec2(const nlohmann::json& v, Vec2& out);
    bool readVec3(const nlohmann::json& v, Vec3& out);
    bool readColor(const nlohmann::json& v, Color& out);
    bool readEase(const nlohmann::json& v, Ease& out);
    bool readPicture(const nlohmann::json& v, Picture& out);
    // A list of pictures: a JSON list of files, or frames cut from one
    // picture as {"picture": FILE, "columns": C, "rows": R, "count": N}
    // (equal cells, left to right then top to bottom; rows 1, count all).
    bool readPictureList(const nlohmann::json& v, std::vector<Picture>& out);
    bool readSound(const nlohmann::json& v, SoundClip& out);
    // A drawing layer by name.
    bool readLayer(const nlohmann::json& v, int& out);

    // --- structure --------------------------------------------------------------
    static bool isNull(const nlohmann::json& v);
    // Checks that `v` is an array (else reports "expected TYPE") and gives its size.
    bool arraySize(const nlohmann::json& v, size_t& size, std::string_view typeName);
    static const nlohmann::json& element(const nlohmann::json& v, size_t index);
    // Applies the members of a JSON object to `target` through `specs`:
    // unknown names, wrong types and missing required fields are faults.
    // `owner` names what the specs belong to in messages ("HintStage").
    bool applySettings(void* target, const nlohmann::json& v, const std::vector<SettingSpec>& specs,
                       std::string_view owner, bool nested);

    // --- references -------------------------------------------------------------
    // Reads an id (a string; null means none) and queues `bind` to run on the
    // object with that id once the whole file is built. `bind` returns an
    // empty string on success, or what is wrong with the object ("has no sprite").
    bool readReference(const nlohmann::json& v, std::function<std::string(SceneObject&)> bind);
    // Objects by id; filled while building.
    bool registerId(const std::string& id, SceneObject& object);
    SceneObject* findId(const std::string& id) const;
    // Binds every queued reference; faults name the place the id was written.
    void resolveReferences();
    // Remembers a built script for the kinds' own checks, at the current place.
    void noteScript(ObjectScript& script, const ScriptKind& kind);
    // Runs each noted script's kind checks (after resolveReferences), and
    // the checks of the noted labels' texts.
    void checkScripts(const std::vector<SceneObject*>& tops);
    // Remembers a label read at the current place (its "text" setting) for
    // the check of its text: every id in every language, and the text in its box.
    void noteLabel(TextLabel& label);

private:
    struct Pending;
    struct Noted;
    struct NotedLabel;
    class Checker;
    std::string file_;
    const LoadEnvironment& env_;
    std::vector<std::string> path_;
    std::string objectPath_;
    std::string setting_;
    std::vector<std::string> errors_;
    std::map<std::string, SceneObject*> ids_;
    std::vector<Pending> pending_;
    std::vector<Noted> noted_;
    std::vector<NotedLabel> notedLabels_;
};

// Parses scene data text. Null (with a fault naming the line) when it is not JSON.
std::shared_ptr<const nlohmann::json> parseSceneText(const std::string& text, LoadContext& ctx);

// Builds every object of a parsed file into `scene`, under `parent` (null: as
// roots). Returns the built top objects, or nothing when there was any fault
// (then, in a running scene, everything built is destroyed again; a scene
// that has not started is left to its owner to throw away). With `activateAtEnd` the top
// objects are kept inactive while their scripts are attached and set up, and
// only then take their own active flags, so no script starts half wired (use it
// when building into a running scene).
std::vector<SceneObject*> buildObjects(const nlohmann::json& file, Scene& scene,
                                       SceneObject* parent, LoadContext& ctx, bool activateAtEnd);

}  // namespace vostrel
