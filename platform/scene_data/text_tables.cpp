// The string tables: content/texts/LANG.json, one per language,
//   {"name": "Čeština", "texts": {"menu.newGame": "Nová hra", ...}}
// read with every fault named by file and place.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/scene_data/scene_loader_internal.h"
#include "platform/texts.h"

namespace vostrel::detail {

using nlohmann::json;

namespace {
// Checks the form only: "en" and "pt-br" pass, "EN", "en_US" and names longer than 8 characters do
// not.
bool validLanguageId(const std::string& id) {
    return !id.empty() && id.size() <= 8 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}
}  // namespace

// Returns the tables that were read without a fault and appends all faults to `errors`, so a bad
// file costs only its own table. A missing directory gives no tables and no error.
std::vector<TextTable> readTextTables(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    std::vector<TextTable> tables;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return tables;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the tables and messages in the same order on
    // every run.
    std::sort(files.begin(), files.end());
    LoadEnvironment env;
    for (const auto& file : files) {
        const std::string label = "texts/" + file.filename().string();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The test is on the file, not on `text`: copying an empty file sets the fail bit of
        // `text` alone, so an empty file goes on to the parser.
        if (!in || in.bad()) {
            errors.push_back(label + ": cannot read the file");
            continue;
        }
        // A new context for each file, so that failed() below speaks of this file alone.
        LoadContext ctx(label, env);
        auto data = parseSceneText(text.str(), ctx);
        TextTable table;
        table.language = file.stem().string();
        // Reading goes on after a bad file name, so the faults of the content are reported in the
        // same run.
        if (!validLanguageId(table.language))
            ctx.fileError("a string table is named by its language's id in small letters (en.json, cs.json)");
        if (data && !data->is_object()) ctx.fileError("expected an object with \"name\" and \"texts\"");
        else if (data) {
            for (const auto& [key, value] : data->items()) {
                ctx.pushKey(key);
                if (key == "name") {
                    ctx.setSetting("name");
                    ctx.readString(value, table.name);
                } else if (key == "texts") {
                    ctx.setSetting("texts");
                    if (!value.is_object()) ctx.error("expected an object of texts by id, each a string");
                    else
                        for (const auto& [id, entry] : value.items()) {
                            ctx.pushKey(id);
                            ctx.setSetting(id);
                            std::string shown;
                            // The "@" belongs to the place that uses a text: "@menu.newGame" is
                            // looked up under the key "menu.newGame".
                            if (id.empty() || id[0] == '@')
                                ctx.error("a text id is written without its \"@\" and is not empty");
                            else if (ctx.readString(entry, shown))
                                table.texts.emplace(id, std::move(shown));
                            ctx.pop();
                        }
                } else {
                    // Clears the setting name left by the key before, which would otherwise appear
                    // in this message.
                    ctx.setSetting("");
                    ctx.error("unknown key \"" + key + "\" (a string table has: name, texts)");
                }
                ctx.pop();
            }
            if (table.name.empty()) ctx.fileError("\"name\" must give the language's name as it calls itself");
        }
        errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
        if (!ctx.failed()) tables.push_back(std::move(table));
    }
    // A text of another language that the default lacks is left over from a
    // renamed or removed id: nothing shows it.
    auto english = std::find_if(tables.begin(), tables.end(),
                                [](const TextTable& t) { return t.language == Texts::kDefaultLanguage; });
    // Also reached when the default table exists but was dropped above for its own faults. With no
    // tables at all nothing is reported, as content may do without them.
    if (english == tables.end()) {
        if (!tables.empty())
            errors.push_back("texts/" + std::string(Texts::kDefaultLanguage) +
                             ".json: cannot read the file (the default language's table, which every other falls back on)");
        return tables;
    }
    for (const TextTable& t : tables) {
        // Compares addresses, which works because `english` points into `tables` itself. The check
        // runs one way: an id that only the default has is not reported here.
        if (&t == &*english) continue;
        for (const auto& [id, shown] : t.texts)
            if (!english->texts.count(id))
                errors.push_back("texts/" + t.language + ".json: /texts/" + id + ": setting " + id +
                                 ": text id \"" + id + "\" is not in the default language (texts/en.json)");
    }
    // Tables with leftover ids are still returned; only the messages tell of them.
    return tables;
}

}  // namespace vostrel::detail
