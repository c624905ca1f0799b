#include "platform/preference_store.h"

#include <algorithm>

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
    auto it = values_.insert_or_assign(key, std::move(value)).first;
    dirty_.insert(&*it);
    if (!removed_.empty()) removed_.erase(key);
}

void PreferenceStore::markDirty(const std::string& key) {
    auto it = values_.find(key);
    if (it != values_.end()) dirty_.insert(&*it);
}

bool PreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::deleteKey(const std::string& key) {
    // The values mirror the storage: a key not held here is not stored either.
    auto it = values_.find(key);
    if (it == values_.end()) return;
    dirty_.erase(&*it);
    values_.erase(it);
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
    if (!hasChanges()) return true;
    Changes changed;
    changed.reserve(dirty_.size());
    if (dirty_.size() == values_.size()) {
        // Every key changed (a first save into a fresh store).
        for (const Entry& entry : values_) changed.push_back(&entry);
    } else if (dirty_.size() * 8 >= values_.size()) {
        // Most keys changed: the values are in key order already.
        for (const Entry& entry : values_)
            if (dirty_.count(&entry)) changed.push_back(&entry);
    } else {
        changed.assign(dirty_.begin(), dirty_.end());
        std::sort(changed.begin(), changed.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
    }
    if (!writeChanges(changed, removed_, clearedAll_)) return false;
    // A set that once held every key (a first save) keeps its buckets through
    // clear(), and every later clear would wipe them all: let them go.
    if (dirty_.bucket_count() > 1024)
        std::unordered_set<const Entry*>().swap(dirty_);
    else
        dirty_.clear();
    removed_.clear();
    clearedAll_ = false;
    ++writeCount_;
    return true;
}

bool PreferenceStore::writeChanges(const Changes&, const std::set<std::string>&, bool) {
    return true;
}

}  // namespace vostrel
