#pragma once
// The player's persistent store of named int, float and string values.
//
// Reads come from memory. Writes mark keys dirty; flush() hands the dirty keys
// to the backing storage in one go (the engine calls it at the end of every
// frame and when the application ends). The base class is the in-memory store
// that tests use; SqlitePreferenceStore persists to a file.
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace vostrel {

class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;
    using Entry = std::pair<const std::string, Value>;
    // The keys a flush writes, with their values, in key order.
    using Changes = std::vector<const Entry*>;
    virtual ~PreferenceStore() = default;

    // A key holds one kind; a get of another kind (or of a missing key)
    // returns the default.
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes what changed since the last flush. Returns false when the
    // backing storage failed (the values stay in memory and dirty).
    virtual bool flush();
    // How many flushes actually wrote something (for tests and benchmarks).
    int writeCount() const { return writeCount_; }
    const std::map<std::string, Value>& values() const { return values_; }

protected:
    // The backing storage's part of a flush: `changed` holds the dirty keys
    // with their values (the store's own entries, not copies), `removed` the
    // keys deleted since; `clearedAll` says a deleteAll came first. Return
    // false on failure.
    virtual bool writeChanges(const Changes& changed, const std::set<std::string>& removed, bool clearedAll);
    // Marks a key held in values_ as changed.
    void markDirty(const std::string& key);
    bool hasChanges() const { return !dirty_.empty() || !removed_.empty() || clearedAll_; }
    std::map<std::string, Value> values_;
    // The entries of values_ changed since the last flush (entries of a map
    // stay where they are until erased).
    std::unordered_set<const Entry*> dirty_;
    std::set<std::string> removed_;
    bool clearedAll_ = false;
    int writeCount_ = 0;

private:
    void set(const std::string& key, Value value);
};

}  // namespace vostrel
