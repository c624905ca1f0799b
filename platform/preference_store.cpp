#include "platform/preference_store.h"

namespace vostrel {

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void PreferenceStore::setInt(const std::string& key, int value) { set(key, value); }
void PreferenceStore::setFloat(const std::string& key, float value) { set(key, value); }
void PreferenceStore::setString(const std::string& key, const std::string& value) { set(key, value); }

void PreferenceStore::set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
    removed_.erase(key);
}

bool PreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::deleteKey(const std::string& key) {
    // The values mirror the storage: a key not held here is not stored either.
    if (values_.erase(key) == 0) return;
    dirty_.erase(key);
    // After a deleteAll the key is gone from the storage anyway.
    if (!clearedAll_) removed_.insert(key);
}

void PreferenceStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    removed_.clear();
    clearedAll_ = true;
}

bool PreferenceStore::flush() {
    if (dirty_.empty() && removed_.empty() && !clearedAll_) return true;
    std::map<std::string, Value> changed;
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it != values_.end()) changed.emplace(key, it->second);
    }
    if (!writeChanges(changed, removed_, clearedAll_)) return false;
    dirty_.clear();
    removed_.clear();
    clearedAll_ = false;
    ++writeCount_;
    return true;
}

bool PreferenceStore::writeChanges(const std::map<std::string, Value>&, const std::set<std::string>&, bool) {
    return true;
}

}  // namespace vostrel
