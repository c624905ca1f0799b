/*
 * Lists script kinds as text or Markdown by reading the registry, so the listing follows the
 * declarations. rowsOf flattens a kind's settings, nested records included, into rows of strings,
 * and kindsText and kindsMarkdown differ just in how they lay those rows out.
 */
#include "app/kinds_reference.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/scene_data/script_registry.h"

namespace vostrel {

namespace {

// One row of the reference: a setting, or a field of a record setting
// ("stages[].Name").
struct Row {
    std::string name, form, value, need, doc;
};

// Adds a row for a setting and then, by recursion, rows for its fields, so a record stands
// directly above its parts. The prefix carries the path so far: a list named "stages" passes on
// "stages[].", and its field Name becomes "stages[].Name".
void addRows(std::vector<Row>& rows, const std::vector<SettingSpec>& specs, const void* prototype,
             const std::string& prefix) {
    for (const SettingSpec& setting : specs) {
        Row row;
        row.name = prefix + setting.name;
        row.form = setting.typeName;
        // The default is read out of a prototype object; without one, or without a show function,
        // the value stays empty.
        row.value = setting.show && prototype ? setting.show(prototype) : "";
        row.need = setting.need == Need::Required ? "required" : "optional";
        row.doc = setting.doc;
        rows.push_back(row);
        if (setting.fields) {
            const bool list = setting.typeName.rfind("list of", 0) == 0;
            addRows(rows, *setting.fields, setting.fieldsPrototype, row.name + (list ? "[]." : "."));
        }
    }
}

std::vector<Row> rowsOf(const ScriptKind& kind) {
    std::vector<Row> rows;
    // A newly created script holds the default values. The pointer must stay alive while addRows
    // reads from it.
    const std::shared_ptr<ObjectScript> fresh = kind.create ? kind.create() : nullptr;
    addRows(rows, kind.settings, fresh.get(), "");
    return rows;
}

// Markdown tables end a cell at "|".
std::string cell(std::string text) {
    std::string out;
    for (char c : text) {
        // A newline would end the table row, so it becomes a blank.
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

}  // namespace

std::string kindsText(const ScriptRegistry& registry) {
    std::string out;
    for (const auto& [name, kind] : registry.kinds()) {
        out += name;
        if (!kind.doc.empty()) out += ": " + kind.doc;
        out += "\n";
        const auto rows = rowsOf(kind);
        if (rows.empty()) out += "    (no settings)\n";
        size_t width = 0;
        // The longest name sets the column. With a width of 8, a name of 5 letters gets 8 - 5 + 2
        // = 5 blanks, so the forms line up.
        for (const Row& r : rows) width = std::max(width, r.name.size());
        for (const Row& r : rows) {
            out += "    " + r.name + std::string(width - r.name.size() + 2, ' ') + r.form + ", " + r.need;
            // A required setting shows no default, as the author has to give a value anyway.
            if (!r.value.empty() && r.need != "required") out += ", default " + r.value;
            out += "\n";
            if (!r.doc.empty()) out += "    " + std::string(width + 2, ' ') + r.doc + "\n";
        }
        out += "\n";
    }
    return out;
}

std::string kindsMarkdown(const ScriptRegistry& registry) {
    std::string out =
        "# Script kinds\n\n"
        "Every script kind that scene data can name, with its settings. This page is made\n"
        "by `vostrel kinds --markdown` from the kinds' own declarations (a test keeps it\n"
        "so); change the declarations, then run `scripts/make_kinds_doc.sh`. The forms\n"
        "are those of docs/content.md. A field of a record setting is written\n"
        "`setting.Field`, of a list of records `setting[].Field`.\n\n";
    for (const auto& entry : registry.kinds()) {
        const std::string& name = entry.first;
        std::string anchor;
        // Markdown viewers commonly make a heading's anchor in lower case, so the link must match
        // that. The cast matters because tolower is undefined for negative char values.
        for (char c : name) anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += "- [" + name + "](#" + anchor + ")\n";
    }
    out += "\n";
    for (const auto& [name, kind] : registry.kinds()) {
        out += "## " + name + "\n\n";
        if (!kind.doc.empty()) out += cell(kind.doc) + "\n\n";
        const auto rows = rowsOf(kind);
        if (rows.empty()) {
            out += "No settings.\n\n";
            continue;
        }
        out += "| setting | form | default | need | meaning |\n|---|---|---|---|---|\n";
        for (const Row& r : rows)
            out += "| `" + r.name + "` | " + cell(r.form) + " | " +
                   (r.value.empty() || r.need == "required" ? std::string("") : "`" + cell(r.value) + "`") + " | " +
                   r.need + " | " + cell(r.doc) + " |\n";
        out += "\n";
    }
    return out;
}

}  // namespace vostrel
