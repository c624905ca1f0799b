#pragma once
// The content folder: the game's description, its build settings, its scenes
// and its templates.
//
//   game.json        {"firstScene": "Startup", "layers": ["Background", ...],
//                     "referenceScreen": [1280, 720], "pixelsPerUnit": 100}
//   settings.json    {"PrivacyPolicyAddress": "https://...", ...}  (strings only)
//   scenes/NAME.json     a scene, registered with the engine as NAME
//   resources/NAME.json  a template (exactly one top object), registered as NAME
//   texts/LANG.json      a language's string table ({"name": ..., "texts": {ID: TEXT}})
//
// Files are read and parsed once; scenes and templates are built from the
// parsed data each time the engine loads or copies them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"
#include "platform/media.h"
#include "platform/texts.h"

namespace vostrel {

class Engine;
class ScriptRegistry;
class TextMeasure;
struct EngineConfig;

struct GameDescription {
    std::string firstScene;
    std::vector<std::string> layers{"Default"};
    Vec2 referenceScreen{1280, 720};
    float pixelsPerUnit = 100;
};

// What a check of scene files makes of their texts.
struct ContentTextChecks {
    bool ids = false;                // every text id in every string table
    TextMeasure* measure = nullptr;  // and every text in its box, in every language
};

class Content {
public:
    // Reads the folder. Faults (each naming its file) are appended to
    // `errors`; what could be read is kept, so `check` sees every fault at once.
    static std::shared_ptr<Content> read(const std::filesystem::path& dir, std::vector<std::string>& errors);

    const std::filesystem::path& dir() const { return dir_; }
    const GameDescription& game() const { return game_; }
    // False when game.json could not be read, or not all of its layers could
    // be taken: the layers the scenes are built on are then not the author's.
    bool layersKnown() const { return layersKnown_; }
    const std::map<std::string, std::string>& settings() const { return settings_; }
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;
    // The string tables that could be read, by language id.
    const std::vector<TextTable>& textTables() const { return texts_; }
    // Puts every string table into `texts`; the language stays as it is.
    void loadTexts(Texts& texts) const;

    // Copies the layers, reference screen, pixels per unit and settings into
    // an engine's configuration.
    void configure(EngineConfig& config) const;
    // Registers every scene and template with `engine`, and gives it the
    // string tables. Pictures and sounds
    // load through `media` (kept for the engine's lifetime, as is `registry`).
    // A scene or template with faults logs each of them and is not built.
    void registerWith(Engine& engine, const ScriptRegistry& registry, MediaLoader& media) const;

    // What the builds of one engine share: the pictures and sounds already
    // found. Many engines built one after another on one thread (the proof
    // builds the game scene for every move it tries) can share one, so each
    // file is looked up once; it is not for engines on other threads.
    struct Builds;
    std::shared_ptr<Builds> builds(const ScriptRegistry& registry, MediaLoader& media) const;
    void registerWith(Engine& engine, std::shared_ptr<Builds> builds) const;

    // Builds one scene's or template's objects into a scratch scene of
    // `engine` and returns every fault ("" file label: the content-relative name).
    // With `texts`, every text id must be in every string table, and with
    // `measure` too every text must fit its box in every language.
    using TextChecks = ContentTextChecks;
    std::vector<std::string> checkScene(Engine& engine, const std::string& name, const ScriptRegistry& registry,
                                        MediaLoader& media, TextChecks texts = {}) const;
    std::vector<std::string> checkTemplate(Engine& engine, const std::string& name, const ScriptRegistry& registry,
                                           MediaLoader& media, TextChecks texts = {}) const;

private:
    struct File {
        std::string label;  // "scenes/Game.json"
        std::shared_ptr<const nlohmann::json> data;
        // Every picture and sound file the data names, found once when it is read.
        std::shared_ptr<const std::vector<std::string>> pictures, sounds;
    };
    std::filesystem::path dir_;
    std::filesystem::path shownDir_;  // dir_ as seen from the working folder when it was read
    GameDescription game_;
    bool layersKnown_ = false;
    std::map<std::string, std::string> settings_;
    std::map<std::string, File> scenes_;
    std::map<std::string, File> templates_;
    std::vector<TextTable> texts_;
};

// Loads every scene and template of the folder into a scratch engine (files
// checked for existence by PlainMediaLoader) and returns every fault. A
// game.json that cannot be read, or whose layers cannot all be taken, stops the
// scenes and templates from being checked (they are built on its layers),
// and one more fault says so. Every text id of the scenes, the templates and
// the game's code must be in every string table; with `measure` (the
// renderer's font), every text must fit the box it is drawn in, in every
// language, at the game's reference screen.
std::vector<std::string> check(const std::filesystem::path& contentDir, const ScriptRegistry& registry,
                               TextMeasure* measure = nullptr);

// Faults as editors and CI tools read them, each as FILE:LINE:COLUMN: error:
// WHAT, for example "content/scenes/Game.json:12:34: error: /objects/0/...:
// object Rooms/Hall/Door: ...". FILE is the content file as `shownDir` / its
// name in the content (`contentDir`, where it is read); LINE and COLUMN (in
// characters) are where the value at fault stands, or 1:1 when the fault is
// the whole file's or its place cannot be found. A fault of no content file
// ("/x: no such content folder") reads "/x: error: no such content folder".
std::vector<std::string> placeFaults(const std::vector<std::string>& faults, const std::filesystem::path& contentDir,
                                     const std::filesystem::path& shownDir);
// `path` as an author at the working folder would type it: relative where it
// lies under the working folder, else as it is.
std::filesystem::path fromWorkingFolder(const std::filesystem::path& path);

}  // namespace vostrel
