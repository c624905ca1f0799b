#include "platform/preference_store.h"

#include <gtest/gtest.h>

#include <random>

namespace vostrel {
namespace {

TEST(PreferenceStoreTest, EachKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    PreferenceStore store;
    store.setInt("SaveState", 1);
    store.setFloat("volume", 0.5f);
    store.setString("EndGameShareId", "abc");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"SaveState", 1, -1, "-"},
        {"volume", -1, 0.5f, "-"},
        {"EndGameShareId", -1, -1, "abc"},
        {"missing", -1, -1, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.getFloat(c.key, -1), c.asFloat);
        EXPECT_EQ(store.getString(c.key, "-"), c.asString);
    }
    EXPECT_EQ(store.getInt("missing"), 0);
    store.setString("SaveState", "now a string");  // a new write replaces the kind
    EXPECT_EQ(store.getInt("SaveState", 7), 7);
    EXPECT_TRUE(store.hasKey("SaveState"));
}

// Records what each flush hands to the storage; can be told to fail.
class RecordingStore : public PreferenceStore {
public:
    bool fail = false;
    std::map<std::string, Value> lastChanged;
    std::set<std::string> lastRemoved;
    bool lastCleared = false;

protected:
    bool writeChanges(const Changes& changed, const std::set<std::string>& removed, bool clearedAll) override {
        if (fail) return false;
        lastChanged.clear();
        std::string previous;
        for (const Entry* entry : changed) {
            // Handed over in key order, each key once.
            EXPECT_TRUE(lastChanged.empty() || previous < entry->first) << entry->first;
            previous = entry->first;
            lastChanged.insert(*entry);
        }
        lastRemoved = removed;
        lastCleared = clearedAll;
        return true;
    }
};

TEST(PreferenceStoreTest, FlushWritesOnlyWhatChangedAndKeepsItOnFailure) {
    RecordingStore store;
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.writeCount(), 0);  // nothing to write

    store.setInt("a", 1);
    store.setInt("a", 2);
    store.setInt("b", 3);
    store.fail = true;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("a"), 2);  // still readable from memory
    store.fail = false;
    EXPECT_TRUE(store.flush());  // written again after the failure
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(store.lastChanged.size(), 2u);
    EXPECT_EQ(std::get<int>(store.lastChanged.at("a")), 2);

    store.deleteKey("b");
    store.deleteKey("never-set");  // nothing to remove
    store.setInt("c", 4);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.lastChanged.size(), 1u);
    EXPECT_EQ(store.lastRemoved, std::set<std::string>{"b"});
    EXPECT_FALSE(store.hasKey("b"));

    store.deleteAll();
    store.setInt("fresh", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.lastCleared);
    EXPECT_EQ(store.lastChanged.size(), 1u);
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.writeCount(), 3);
}

TEST(PreferenceStoreTest, RewritingADeletedKeyIsAWriteNotARemoval) {
    RecordingStore store;
    store.setInt("k", 1);
    store.flush();
    store.deleteKey("k");
    store.setInt("k", 5);
    store.flush();
    EXPECT_TRUE(store.lastRemoved.empty());
    EXPECT_EQ(std::get<int>(store.lastChanged.at("k")), 5);
}

// Keys shaped to catch a store that loses or misorders one: long shared
// beginnings (past 8 and 16 bytes), keys that begin other keys, zero bytes
// inside and at the end, bytes above 0x7f, and many that differ only late.
std::vector<std::string> awkwardKeys() {
    std::vector<std::string> keys = {"", "a", std::string("a\0", 2), std::string("a\0\0", 3), "a\x7f", "a\x80", "a\xff",
                                     "SaveState", "SaveState:", "SaveStat", std::string("SaveStat\0e", 10)};
    for (int room = 0; room < 12; ++room) {
        const std::string roomKey = "SaveState:Rooms:Room" + std::to_string(room);
        keys.push_back(roomKey);
        for (int thing = 0; thing < 40; ++thing) {
            const std::string thingKey = roomKey + ":Thing" + std::to_string(thing);
            keys.push_back(thingKey);
            for (const char* child : {"Closed", "Open", "Coin"}) keys.push_back(thingKey + ":" + child);
        }
    }
    for (int i = 0; i < 40; ++i) keys.push_back(std::string(8 + i % 17, 'x') + char('A' + i % 5) + std::string(i % 3, '\0'));
    // More than a handful of keys that read the same but for how many zero
    // bytes they end with: a shorter one comes first.
    for (int zeros = 0; zeros < 24; ++zeros) {
        keys.push_back("Zzzzzzzz" + std::string(zeros, '\0'));
        keys.push_back("Zzzzzzzz" + std::string(zeros, '\0') + "!");
    }
    return keys;
}

// Every flush's hand-over, checked as it comes: in key order, each key once.
class ModelCheckedStore : public PreferenceStore {
public:
    bool fail = false;
    std::map<std::string, Value> changed;
    std::set<std::string> removed;
    bool cleared = false;

protected:
    bool writeChanges(const Changes& entries, const std::set<std::string>& removedKeys, bool clearedAll) override {
        if (fail) return false;
        changed.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(entries[i - 1]->first, entries[i]->first) << "handed over out of order";
            }
            changed.insert(*entries[i]);
        }
        removed = removedKeys;
        cleared = clearedAll;
        return true;
    }
};

// A long run of random sets, deletes, wipes and flushes (some failing), held
// against a plain map of what the store must hold and hand over.
TEST(PreferenceStoreTest, ManyKeysMatchAPlainMapThroughSetsDeletesAndFlushes) {
    const std::vector<std::string> keys = awkwardKeys();
    std::mt19937 random(20261224);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

    ModelCheckedStore store;
    std::map<std::string, PreferenceStore::Value> held;
    std::set<std::string> dirty, removed;  // since the last successful flush
    bool cleared = false;

    auto checkFlush = [&](const char* when) {
        SCOPED_TRACE(when);
        store.fail = pick(5) == 0;
        if (store.fail) {
            // Nothing to write touches no storage, so it cannot fail.
            EXPECT_EQ(store.flush(), dirty.empty() && removed.empty() && !cleared);
            store.fail = false;
            return;  // everything stays to be written by the next one
        }
        // A flush with nothing to write hands nothing over.
        store.changed.clear();
        store.removed.clear();
        store.cleared = false;
        ASSERT_TRUE(store.flush());
        std::map<std::string, PreferenceStore::Value> expected;
        for (const std::string& key : dirty) expected.emplace(key, held.at(key));
        EXPECT_EQ(store.changed, expected);
        EXPECT_EQ(store.removed, removed);
        EXPECT_EQ(store.cleared, cleared);
        EXPECT_EQ(store.values(), held);
        EXPECT_EQ(store.size(), held.size());
        dirty.clear();
        removed.clear();
        cleared = false;
    };

    // The first save: every key at once.
    for (size_t i = 0; i < keys.size(); ++i) {
        store.setInt(keys[i], int(i));
        held[keys[i]] = int(i);
        dirty.insert(keys[i]);
    }
    checkFlush("first save");
    while (store.writeCount() == 0) checkFlush("first save, again");

    for (int step = 0; step < 20000; ++step) {
        const std::string& key = keys[pick(keys.size())];
        const size_t action = pick(100);
        if (action < 55) {
            PreferenceStore::Value value;
            switch (pick(3)) {
                case 0: value = int(step); break;
                case 1: value = float(step) / 4; break;
                default: value = std::string(step % 20, char('a' + step % 26)); break;
            }
            if (auto* i = std::get_if<int>(&value)) {
                store.setInt(key, *i);
            } else if (auto* f = std::get_if<float>(&value)) {
                store.setFloat(key, *f);
            } else {
                store.setString(key, std::get<std::string>(value));
            }
            held[key] = value;
            dirty.insert(key);
            removed.erase(key);
        } else if (action < 90) {
            const bool wasHeld = held.erase(key) > 0;
            store.deleteKey(key);
            dirty.erase(key);
            if (wasHeld && !cleared) removed.insert(key);
        } else if (action < 91) {
            store.deleteAll();
            held.clear();
            dirty.clear();
            removed.clear();
            cleared = true;
        } else if (action < 97) {
            checkFlush("flush");
        } else {
            // Rewrites a good part of the keys, as a large change of scene does.
            for (size_t k = pick(keys.size()); k < keys.size(); k += 3) {
                store.setInt(keys[k], -step);
                held[keys[k]] = -step;
                dirty.insert(keys[k]);
                removed.erase(keys[k]);
            }
        }
        ASSERT_EQ(store.hasKey(key), held.count(key) == 1) << "step " << step;
        if (auto it = held.find(key); it != held.end() && std::holds_alternative<int>(it->second)) {
            ASSERT_EQ(store.getInt(key, 12345), std::get<int>(it->second)) << "step " << step;
        }
        if (HasFailure()) return;
    }
    checkFlush("last");
}

}  // namespace
}  // namespace vostrel
