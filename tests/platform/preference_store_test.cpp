#include "platform/preference_store.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vostrel
