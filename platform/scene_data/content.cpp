/*
 * Turns a content folder into a playable game: JSON files are read once into a Content, which then
 * sets up the engine's configuration and registers a builder for each scene and template.
 * Content::read gathers faults as strings "label: place: message" and goes on past a bad file, so
 * one pass reports as much as it can. Builders run later, on the engine's demand, and share one
 * Builds state holding the load environment and media cache. The check path builds the same data
 * into throwaway scenes and returns the faults instead of logging them. placeFaults turns such
 * strings into file, line and column, both for logging here and for callers of check.
 */
#include "platform/scene_data/content.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_data/json_place.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/scene_loader_internal.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they stand in the file, so no line-end conversion shifts the
// places worked out from the text later. An empty file counts as read and gives an empty text.
bool readText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Every "*.json" directly inside `dir`, by name.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
    // A missing folder gives an empty list and no fault, so a game may leave out "scenes" or
    // "resources".
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no set order; sorting makes faults come out in the same order on
    // every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Declared ahead because Content::read calls it, while the definition stands further down in the
// same unnamed namespace.
void mediaNamedIn(const json& data, std::vector<std::string>& pictures, std::vector<std::string>& sounds);

// Reads and parses one file; null after reporting into `errors`.
std::shared_ptr<const json> parseFile(const std::filesystem::path& file, const std::string& label,
                                      std::vector<std::string>& errors) {
    std::string text;
    if (!readText(file, text)) {
        errors.push_back(label + ": cannot read the file");
        return nullptr;
    }
    // Parsing runs with a default environment, since no registry, layers or media are set up yet.
    // The context is local, so its errors are copied out before it goes.
    LoadEnvironment env;
    LoadContext ctx(label, env);
    auto data = parseSceneText(text, ctx);
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    return data;
}

// `layersTaken` stays true unless the layers given could not all be taken.
void readGame(const json& data, GameDescription& game, LoadContext& ctx, bool& layersTaken) {
    // Nothing can be taken from a game.json that is not an object. Clearing layersTaken makes
    // check stop before it builds any scene.
    if (!data.is_object()) {
        ctx.fileError("expected an object of game settings");
        layersTaken = false;
        return;
    }
    // Stays false both when the key is absent and when its value cannot be read as a string, so
    // either way the closing test below adds its error.
    bool haveFirst = false;
    for (const auto& [key, value] : data.items()) {
        // Pushed for the errors recorded while this value is read. The pop at the end of the loop
        // body must be reached on every branch, or later keys would be placed under this one.
        ctx.pushKey(key);
        ctx.setSetting(key);
        if (key == "firstScene") {
            haveFirst = ctx.readString(value, game.firstScene);
        } else if (key == "layers") {
            std::vector<std::string> layers;
            size_t n = 0;
            // Pessimistic until the list has been read: a value that is not a list leaves it false
            // and game.layers untouched.
            layersTaken = false;
            if (ctx.arraySize(value, n, "list of layer names")) {
                std::set<std::string> seen;
                bool every = true;
                for (size_t i = 0; i < n; ++i) {
                    ctx.pushIndex(i);
                    std::string name;
                    if (ctx.readString(value[i], name)) {
                        // A repeated name is an error but stays in the list and does not clear
                        // `every`: two entries "Back" are both kept and the layers still count as
                        // taken.
                        if (!seen.insert(name).second) ctx.error("the layer \"" + name + "\" is listed twice");
                        layers.push_back(name);
                    } else {
                        // The readable names are still used, but the list no longer counts as
                        // complete. With ["Back", 3, "Front"], game.layers becomes Back and Front
                        // while layersTaken ends false.
                        every = false;
                    }
                    ctx.pop();
                }
                if (layers.empty()) ctx.error("at least one drawing layer is needed");
                else game.layers = layers;
                layersTaken = every && !layers.empty();
            }
        } else if (key == "referenceScreen") {
            Vec2 size;
            if (ctx.readVec2(value, size)) {
                // Both sides must be above 0; otherwise game.referenceScreen keeps the value it
                // had, so later code does not get a zero or negative size from here. pixelsPerUnit
                // below follows the same rule.
                if (size.x <= 0 || size.y <= 0) ctx.error("the reference screen needs a positive width and height");
                else game.referenceScreen = size;
            }
        } else if (key == "pixelsPerUnit") {
            float ppu = 0;
            if (ctx.readFloat(value, ppu)) {
                if (ppu <= 0) ctx.error("must be more than 0");
                else game.pixelsPerUnit = ppu;
            }
        } else {
            // An unknown key is no setting, so the name set above is cleared before the error is
            // recorded.
            ctx.setSetting("");
            ctx.error("unknown setting \"" + key +
                      "\" (game.json has: firstScene, layers, referenceScreen, pixelsPerUnit)");
        }
        ctx.pop();
    }
    // What follows concerns the file as a whole, not the last key of the loop.
    ctx.setSetting("");
    if (!haveFirst) ctx.error("\"firstScene\" must name the scene shown at launch");
}

}  // namespace

// The result is never null, even when the folder is missing; callers must look at `errors` to
// learn whether the content is complete. Faults are appended, so entries already in the list stay.
std::shared_ptr<Content> Content::read(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    auto content = std::make_shared<Content>();
    content->dir_ = dir;
    content->shownDir_ = fromWorkingFolder(dir);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        errors.push_back(dir.string() + ": no such content folder");
        return content;
    }
    LoadEnvironment env;
    // False covers a game.json that cannot be read or parsed, where the block below does not run.
    content->layersKnown_ = false;
    if (auto data = parseFile(dir / "game.json", "game.json", errors)) {
        LoadContext ctx("game.json", env);
        // Set before readGame, which only clears it when layers are given badly. A game.json with
        // no "layers" key thus keeps the default layers of GameDescription and counts as known.
        content->layersKnown_ = true;
        readGame(*data, content->game_, ctx, content->layersKnown_);
        errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    }
    // This file is optional: its absence is no fault, while one that is there must parse.
    if (std::filesystem::exists(dir / "settings.json", ec)) {
        if (auto data = parseFile(dir / "settings.json", "settings.json", errors)) {
            LoadContext ctx("settings.json", env);
            if (!data->is_object()) ctx.fileError("expected an object of settings, each a string");
            else
                for (const auto& [key, value] : data->items()) {
                    ctx.pushKey(key);
                    ctx.setSetting(key);
                    std::string text;
                    // A value that is not read as a string is left out; the remaining settings are
                    // still taken.
                    if (ctx.readString(value, text)) content->settings_[key] = text;
                    ctx.pop();
                }
            errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
        }
    }
    // The file's stem is the scene's name and the label is its path within the folder:
    // scenes/Hall.json is stored as "Hall" with the label "scenes/Hall.json", which placeFaults
    // later joins to the folder again.
    for (const auto& file : jsonFiles(dir / "scenes")) {
        std::string label = "scenes/" + file.filename().string();
        if (auto data = parseFile(file, label, errors)) {
            auto pictures = std::make_shared<std::vector<std::string>>();
            auto sounds = std::make_shared<std::vector<std::string>>();
            // The media names are collected once here, so each later build of the scene can
            // preload them without walking the JSON again.
            mediaNamedIn(*data, *pictures, *sounds);
            content->scenes_[file.stem().string()] = File{label, data, std::move(pictures), std::move(sounds)};
        }
    }
    for (const auto& file : jsonFiles(dir / "resources")) {
        std::string label = "resources/" + file.filename().string();
        auto data = parseFile(file, label, errors);
        if (!data) continue;
        // Catches a wrong count early, and the template is then not stored at all. Data without an
        // "objects" array passes here and is left to buildObjects and the count test in
        // registerWith.
        if (data->is_object() && data->contains("objects") && (*data)["objects"].is_array() &&
            (*data)["objects"].size() != 1) {
            errors.push_back(label + ": /objects: a template has exactly one top object, this file has " +
                             std::to_string((*data)["objects"].size()));
            continue;
        }
        // Templates carry no media lists, so nothing is preloaded for them.
        content->templates_[file.stem().string()] = File{label, data, nullptr, nullptr};
    }
    content->texts_ = detail::readTextTables(dir / "texts", errors);
    // Runs after the scenes are read, because it looks the name up among them. A scene file that
    // failed to parse was not stored, so naming it here gives a second fault besides its own.
    if (!content->game_.firstScene.empty() && !content->scenes_.count(content->game_.firstScene))
        errors.push_back("game.json: /firstScene: setting firstScene: no scene \"" + content->game_.firstScene +
                         "\" in scenes/");
    return content;
}

std::vector<std::string> Content::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : scenes_) names.push_back(name);
    return names;
}

std::vector<std::string> Content::templateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : templates_) names.push_back(name);
    return names;
}

void Content::loadTexts(Texts& texts) const {
    for (const TextTable& table : texts_) texts.addTable(table);
}

// Layers, reference screen and pixels per unit are overwritten. Settings are merged: a key from
// settings.json replaces the same key in config, and other keys there stay.
void Content::configure(EngineConfig& config) const {
    config.layers = game_.layers;
    config.referenceScreen = game_.referenceScreen;
    config.pixelsPerUnit = game_.pixelsPerUnit;
    for (const auto& [key, value] : settings_) config.settings[key] = value;
}

// What every build of one engine's scenes and templates shares.
struct Content::Builds {
    // Holds pointers to `media` and `templates` of this same object and to the registry outside
    // it. A Builds must therefore stay where it was constructed, not be copied or moved, and the
    // registry must outlive it.
    LoadEnvironment env;
    Texts texts;  // for checks of text ids; a game that runs has its own
    MediaCache media;
    std::vector<std::string> templates;
    std::filesystem::path dir, shownDir;  // where faults are found, and how they name it
    Builds(const Content& content, const ScriptRegistry& registry, MediaLoader& loader)
        : media(content.dir(), loader), templates(content.templateNames()), dir(content.dir()),
          shownDir(content.shownDir_) {
        env.registry = &registry;
        env.media = &media;
        env.layers = content.game().layers;
        env.templates = &templates;
        env.designScreen = content.game().referenceScreen;
        // Fills the tables only. env.texts is not pointed at them here; checkFile does that when
        // text ids are to be checked.
        content.loadTexts(texts);
    }
};

namespace {
// Every text in a scene file that names a picture or a sound file, wherever
// it stands (a sprite's picture, a script's list of frames, a clip).
void mediaNamedIn(const json& data, std::vector<std::string>& pictures, std::vector<std::string>& sounds) {
    // Walks the whole tree and judges a string by its ending alone, so "art/hall.v2.PNG" counts as
    // a picture through its last dot and the lowercased "png". Names used twice are listed twice.
    if (data.is_string()) {
        const std::string& text = data.get_ref<const std::string&>();
        auto dot = text.rfind('.');
        if (dot == std::string::npos) return;
        std::string ext = text.substr(dot + 1);
        // The cast matters: tolower is undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "svg" || ext == "png" || ext == "jpg" || ext == "jpeg") pictures.push_back(text);
        if (ext == "wav" || ext == "ogg" || ext == "mp3" || ext == "flac" || ext == "opus") sounds.push_back(text);
    } else if (data.is_object() || data.is_array()) {
        // Iterating a JSON object visits its values, so a key that looks like a file name is not
        // collected.
        for (const auto& item : data) mediaNamedIn(item, pictures, sounds);
    }
}

// Each as a fault line an editor opens, as check prints it.
void logFaults(const LoadContext& ctx, const std::filesystem::path& dir, const std::filesystem::path& shownDir) {
    for (const auto& e : placeFaults(ctx.errors(), dir, shownDir)) logError(e);
}
}  // namespace

std::shared_ptr<Content::Builds> Content::builds(const ScriptRegistry& registry, MediaLoader& media) const {
    return std::make_shared<Builds>(*this, registry, media);
}

void Content::registerWith(Engine& engine, const ScriptRegistry& registry, MediaLoader& media) const {
    registerWith(engine, builds(registry, media));
}

// Each registered builder captures `state` by value, so the media cache and environment live as
// long as any of them does. The File is copied too, and its JSON is shared rather than duplicated.
void Content::registerWith(Engine& engine, std::shared_ptr<Builds> state) const {
    loadTexts(engine.texts());
    for (const auto& [name, sceneFile] : scenes_) {
        engine.registerScene(name, [state, file = sceneFile](Scene& scene) {
            // The scene's pictures and sounds decode side by side first; the
            // build then finds them loaded.
            if (file.pictures && file.sounds) state->media.preload(*file.pictures, *file.sounds);
            // A fresh context for each build keeps errors of an earlier build from failing or
            // being logged again with this one.
            LoadContext ctx(file.label, state->env);
            buildObjects(*file.data, scene, nullptr, ctx, scene.started());
            logFaults(ctx, state->dir, state->shownDir);
            return !ctx.failed();
        });
    }
    for (const auto& [name, templateFile] : templates_) {
        engine.registerTemplate(name, [state, file = templateFile](Scene& scene, SceneObject* parent) -> SceneObject* {
            LoadContext ctx(file.label, state->env);
            auto tops = buildObjects(*file.data, scene, parent, ctx, scene.started());
            logFaults(ctx, state->dir, state->shownDir);
            // The caller gets exactly one object or null. With none or several, those already
            // built are destroyed so that they do not stay behind in the running scene.
            if (tops.size() != 1) {
                for (SceneObject* top : tops) top->destroy();
                return nullptr;
            }
            // Reached even when faults were logged: a template that built its one top object is
            // still handed out, whereas a scene builder reports failure through ctx.failed().
            return tops.front();
        });
    }
}

namespace {
// Checks by really building the file, so it finds the same faults a running game would. The scene
// is local and never started, and its objects go with it on return.
std::vector<std::string> checkFile(Engine& engine, const std::string& sceneName, const json& data,
                                   const std::string& label, const Content& content,
                                   const ScriptRegistry& registry, MediaLoader& media, Content::TextChecks texts) {
    // Declared before `scratch`, so it is destroyed after it and the environment and media outlast
    // the objects built from them.
    Content::Builds state(content, registry, media);
    if (texts.ids) {
        state.env.texts = &state.texts;
        state.env.measure = texts.measure;
    }
    Scene scratch(engine, sceneName);
    LoadContext ctx(label, state.env);
    buildObjects(data, scratch, nullptr, ctx, false);
    return ctx.errors();
}
}  // namespace

std::vector<std::string> Content::checkScene(Engine& engine, const std::string& name, const ScriptRegistry& registry,
                                             MediaLoader& media, TextChecks texts) const {
    auto it = scenes_.find(name);
    // An unknown name must give a fault, because an empty list would read as a file without
    // errors.
    if (it == scenes_.end()) return {"scenes/" + name + ".json: no such scene"};
    return checkFile(engine, name, *it->second.data, it->second.label, *this, registry, media, texts);
}

std::vector<std::string> Content::checkTemplate(Engine& engine, const std::string& name,
                                                const ScriptRegistry& registry, MediaLoader& media,
                                                TextChecks texts) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return {"resources/" + name + ".json: no such template"};
    // The prefix keeps the scratch scene's name apart from that of a scene called the same as the
    // template.
    return checkFile(engine, "check:" + name, *it->second.data, it->second.label, *this, registry, media, texts);
}

namespace {
// The texts the game's code shows outside the scene files, each faulted in
// the table of the language it is missing from (or, missing from every
// table, the default's).
void checkGameTexts(const Content& content, const ScriptRegistry& registry, TextMeasure* measure,
                    std::vector<std::string>& errors) {
    // A content folder without string tables is in English: the code's
    // texts show their own.
    if (content.textTables().empty()) return;
    Texts texts;
    content.loadTexts(texts);
    // Only what measuring a text needs is filled in; nothing is built here, so registry, layers
    // and media stay unset.
    LoadEnvironment env;
    env.texts = &texts;
    env.measure = measure;
    env.designScreen = content.game().referenceScreen;
    for (const GameText& text : registry.gameTexts()) {
        // A text with no box of its own is measured where its kind shows it.
        const std::string id = text.id;
        detail::checkShownTextIn(
            env, text.box, [&id](const ContentCheck::TextLookup& lookup) { return lookup(id); },
            [&](const std::string& message) {
                // The language is taken from the message's own wording. In "in language de: too
                // wide", the 12 characters of "in language " are skipped and the rest is cut at
                // the first space or colon, leaving "de". Changing that wording elsewhere would
                // send these faults to the default language's file.
                std::string language = Texts::kDefaultLanguage;
                if (auto at = message.find("in language "); at != std::string::npos) {
                    language = message.substr(at + 12);
                    language = language.substr(0, language.find_first_of(" :"));
                }
                // Covers a cut-out word that names no loaded table, so the fault does not point at
                // a table that was never read.
                if (!texts.table(language)) language = Texts::kDefaultLanguage;
                // The id's first character is dropped to get its key in the table. The id must
                // hold at least one character, since substr(1) throws on an empty string.
                errors.push_back("texts/" + language + ".json: /texts/" + text.id.substr(1) + ": the game's own text " +
                                 json(text.id.substr(1)).dump() +
                                 " (" + text.shownBy + "): " + message);
            });
    }
}
}  // namespace

std::vector<std::string> check(const std::filesystem::path& contentDir, const ScriptRegistry& registry,
                               TextMeasure* measure) {
    // Faults come in a fixed order: those of reading, then scenes, templates and the code's own
    // texts. An empty result means none were found.
    std::vector<std::string> errors;
    auto content = Content::read(contentDir, errors);
    // Every sprite is drawn on one of game.json's layers, so without them
    // every scene would fault a hundred times over; game.json's own faults
    // say what to mend.
    if (!content->layersKnown()) {
        errors.push_back("game.json: the scenes and templates are not checked until game.json is mended "
                         "(they are built on its layers)");
        return errors;
    }
    EngineConfig config;
    content->configure(config);
    // One engine serves every check. The content is not registered with it; each file is built
    // directly into its own scratch scene.
    Engine engine(config);
    PlainMediaLoader media;
    const Content::TextChecks texts{true, measure};
    for (const auto& name : content->sceneNames()) {
        auto found = content->checkScene(engine, name, registry, media, texts);
        errors.insert(errors.end(), found.begin(), found.end());
    }
    for (const auto& name : content->templateNames()) {
        auto found = content->checkTemplate(engine, name, registry, media, texts);
        errors.insert(errors.end(), found.begin(), found.end());
    }
    checkGameTexts(*content, registry, measure, errors);
    return errors;
}

// Shortens a path for display by comparing names only, without resolving links. From /work/game,
// the folder /work/game/content becomes "content", while /work/other would be "../other" and so
// stays absolute. An empty relative path means the two have no common root, and is tested first
// because its begin() must not be read.
std::filesystem::path fromWorkingFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || dir.is_relative()) return dir.lexically_normal();
    const std::filesystem::path relative = dir.lexically_normal().lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..") return dir.lexically_normal();
    return relative;
}

// Gives one line for each fault, in the same order. Files are read from contentDir but named by
// shownDir, so the output can use a short path.
std::vector<std::string> placeFaults(const std::vector<std::string>& faults, const std::filesystem::path& contentDir,
                                     const std::filesystem::path& shownDir) {
    std::map<std::string, std::string> texts;  // by label; "" when unreadable
    std::vector<std::string> out;
    out.reserve(faults.size());
    for (const std::string& fault : faults) {
        // The first ": " ends the label. Without one the label is empty, so contentFile is false
        // and the substr calls on `colon + 2` further down are not reached with npos.
        const size_t colon = fault.find(": ");
        const std::string label = colon == std::string::npos ? "" : fault.substr(0, colon);
        // Only the content's own files ("game.json", "scenes/Hall.json") are
        // placed; anything else ("/tmp/x: no such content folder") is a fault
        // of no file in it.
        const bool contentFile = label.size() > 5 && label.compare(label.size() - 5, 5, ".json") == 0 &&
                                 std::filesystem::path(label).is_relative() && label.find("..") == std::string::npos;
        if (!contentFile) {
            out.push_back(colon == std::string::npos ? "error: " + fault
                                                     : label + ": error: " + fault.substr(colon + 2));
            continue;
        }
        const std::string file = (shownDir / label).string();
        std::string rest = fault.substr(colon + 2);
        // The parser's own place: "line 12, column 7: not valid JSON ...".
        int line = 0, column = 0, used = 0;
        if (std::sscanf(rest.c_str(), "line %d, column %d: %n", &line, &column, &used) == 2 && used > 0) {
            out.push_back(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " +
                          rest.substr(used));
            continue;
        }
        TextPlace place;
        if (!rest.empty() && rest.front() == '/') {
            // Each file is read at most once however many faults it has. An unreadable one is
            // remembered as an empty text, so it is not tried again.
            auto [it, fresh] = texts.try_emplace(label);
            if (fresh && !readText(contentDir / label, it->second)) it->second.clear();
            // For "/firstScene: setting firstScene: no scene", the pointer is "/firstScene", the
            // part before the first ": ".
            const std::string pointer = rest.substr(0, rest.find(": "));
            if (!it->second.empty()) place = placeOfPointer(it->second, pointer);
        }
        // A fault of the whole file, or one whose place cannot be found,
        // stands at the file's start, so an editor still opens the file.
        if (place.line == 0) place = TextPlace{1, 1};
        // The pointer stays in the message, because the line and column may only be the file's
        // start and the pointer then still tells where to look.
        out.push_back(file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": error: " + rest);
    }
    return out;
}

}  // namespace vostrel
