#pragma once
// What the parts of the scene loader share and nothing else includes: how a
// JSON value is named in a message, and the table of part kinds.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/script_registry.h"
#include "platform/texts.h"

namespace vostrel::detail {

// A value as a message names it: "the number 3", "the string \"door\"", "a list".
std::string describe(const nlohmann::json& v);

// A part that scene data can give an object: its key under "parts", its
// settings, and how it is added.
struct PartKind {
    const char* key;
    std::vector<SettingSpec> fields;
    std::function<void*(SceneObject&)> add;
};

// Fixed tables, built once.
const std::vector<PartKind>& partKinds();

// Every string table in `dir` (content/texts/), each with its faults in
// `errors`; a table with any fault is left out.
std::vector<TextTable> readTextTables(const std::filesystem::path& dir, std::vector<std::string>& errors);

// Checks a text shown in `label` (null: in none) in every language of the
// environment's string tables: each id `compose` looks up must be in that
// language's table, and the composed text must fit the label's box at the
// design screen, measured with the environment's font. Each fault goes to
// `fault` as its message. Nothing is checked of what the environment lacks.
void checkShownText(const LoadEnvironment& env, const std::vector<SceneObject*>& tops, const TextLabel* label,
                    const std::function<std::string(const ContentCheck::TextLookup&)>& compose,
                    const std::function<void(const std::string&)>& fault);
// The same for a text drawn in a box given in design pixels.
void checkShownTextIn(const LoadEnvironment& env, const TextBox& box,
                      const std::function<std::string(const ContentCheck::TextLookup&)>& compose,
                      const std::function<void(const std::string&)>& fault);

}  // namespace vostrel::detail
