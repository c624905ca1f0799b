#pragma once
// Placeholder until the scene loader lands: declarations compile, settings
// are recorded by name only.
#include "platform/scene_data/script_registry.h"

namespace vostrel {
template <class T>
template <class M>
SettingsDecl<T>& SettingsDecl<T>::add(std::string name, M T::*, Need need) {
    specs_.push_back(SettingSpec{std::move(name), "", need, {}});
    return *this;
}
}  // namespace vostrel
