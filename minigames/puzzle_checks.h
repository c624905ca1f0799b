#pragma once
// Checks that several puzzles make of their scene data.
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/scene_data/script_registry.h"
#include "platform/scene_object.h"

namespace vostrel {

// Every entry of a list that the puzzle uses whole must name an object.
inline void everyEntrySet(ContentCheck& check, const char* setting, const std::vector<Ref<SceneObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]) check.fault(setting, "entry " + std::to_string(i) + " names no object");
}

}  // namespace vostrel
