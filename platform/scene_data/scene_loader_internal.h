#pragma once
// What the parts of the scene loader share and nothing else includes: how a
// JSON value is named in a message, and the table of part kinds.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene_data/script_registry.h"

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

}  // namespace vostrel::detail
