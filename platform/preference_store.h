#pragma once
// The player's persistent store of named int, float and string values.
//
// Reads come from memory. Writes mark keys dirty; flush() hands the dirty keys
// to the backing storage in one go (the engine calls it at the end of every
// frame and when the application ends). The base class is the in-memory store
// that tests use; SqlitePreferenceStore persists to a file.
//
// The first save of a large game sets every key of the scene in one frame, so
// the values are laid out for that: each key with its value and its dirty mark
// sits in a slot of storage that never moves (chunks of slots), found through
// an open hash table of slot numbers; a dirty key is marked in its slot and
// listed, and a flush sorts only the dirty keys into key order.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
    PreferenceStore() = default;
    virtual ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holds one kind; a get of another kind (or of a missing key)
    // returns the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    std::string getString(std::string_view key, const std::string& defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, const std::string& value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes what changed since the last flush. Returns false when the
    // backing storage failed (the values stay in memory and dirty).
    virtual bool flush();
    // How many flushes actually wrote something (for tests and benchmarks).
    int writeCount() const { return writeCount_; }
    // Every key with its value, in key order: a copy, made at each call, for
    // tests and tools (the game reads its keys one at a time).
    std::map<std::string, Value> values() const;
    size_t size() const { return live_; }

protected:
    // The backing storage's part of a flush: `changed` holds the dirty keys
    // with their values (the store's own entries, not copies, valid until the
    // store changes), `removed` the keys deleted since; `clearedAll` says a
    // deleteAll came first. Return false on failure.
    virtual bool writeChanges(const Changes& changed, const std::set<std::string>& removed, bool clearedAll);
    // Sets a key and marks it dirty, as the public setters do.
    void set(std::string_view key, Value value);
    // Puts a value read from the backing storage: held, not dirty.
    void loadValue(std::string_view key, Value value);
    // Drops every value held, recording nothing to write (for a backing
    // storage whose read failed halfway).
    void forgetValues();
    bool hasChanges() const { return !dirty_.empty() || !removed_.empty() || clearedAll_; }

private:
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    struct Slot {
        std::optional<Entry> entry;  // empty while the slot is free
        bool dirty = false;
    };
    // One place of the hash table: the key's hash (its low 32 bits, compared
    // before the key itself) and the slot holding it.
    struct Bucket {
        uint32_t hash = 0;
        uint32_t slot = kNoSlot;
    };

    Slot& slot(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const Slot& slot(uint32_t index) const { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    static uint32_t hashOf(std::string_view key);
    // The bucket that holds `key`, or kNoSlot.
    uint32_t findBucket(std::string_view key, uint32_t hash) const;
    const Value* find(std::string_view key) const;
    // Returns the slot now holding `key` (a new one when it was missing).
    uint32_t slotFor(std::string_view key, Value&& value);
    uint32_t newSlot();
    void insertBucket(uint32_t hash, uint32_t slotIndex);
    void eraseBucket(uint32_t bucket);
    void grow();

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    uint32_t slotsUsed_ = 0;  // slots ever handed out, free ones included
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
    // Power-of-two size, at most half full; linear probing, and a removal
    // moves the following run back so no gaps are left to step over.
    std::vector<Bucket> buckets_;
    // Every slot marked dirty since the last flush, and perhaps slots no
    // longer marked (their key deleted since) or named twice (a deleted key's
    // slot taken by a new one); a flush keeps only those still marked, once.
    std::vector<uint32_t> dirty_;
    std::set<std::string> removed_;
    bool clearedAll_ = false;
    int writeCount_ = 0;
};

}  // namespace vostrel
