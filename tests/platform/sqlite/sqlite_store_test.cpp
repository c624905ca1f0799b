// The store keeps what it is given: every kind and odd text byte for byte
// across a reopen, deletions, and flushes that write only what changed, at
// the engine's frame end and when it closes. Damaged files, logs left beside
// the store and failing writes are tested in sqlite_store_damage_test.cpp.
#include "platform/sqlite/sqlite_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "tests/platform/sqlite/sqlite_store_fixture.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing::SqliteStoreTest;

// Keys and values that must come back byte for byte: every kind, the limits
// of the numbers, and text that would change a statement built from it.
const std::vector<std::pair<std::string, PreferenceStore::Value>> kRoundTrip = {
    {"SaveState", 1},
    {"SaveState:Rooms:Kitchen:Door", 0},
    {"int-min", INT_MIN},
    {"int-max", INT_MAX},
    {"SaveSate-Camera-Size", 5.25f},
    {"float-negative-tiny", -1.0e-30f},
    {"float-infinite", std::numeric_limits<float>::infinity()},
    {"SaveSate-Hints-ReturnTo", std::string("Kitchen")},
    {"empty-string", std::string()},
    {"it's", std::string("O'Brien said \"hi\"")},
    {"'; DROP TABLE prefs; --", std::string("x'); DELETE FROM prefs; --")},
    {"percent%_and?1", std::string("?2 ?3 :name @v $w")},
    {std::string("nul\0key", 7), std::string("nul\0value", 9)},
    {"unicode-ключ-鍵", std::string("значение ✓")},
    {"line\nbreak", std::string("tab\there\r\n")},
};

TEST_F(SqliteStoreTest, EveryKindAndOddTextSurvivesReopenLiterally) {
    {
        // The inner block closes this store before the file is read again; otherwise the check
        // could not show that the values came from disk.
        auto store = open();
        for (const auto& [key, value] : kRoundTrip) {
            if (auto* i = std::get_if<int>(&value)) store->setInt(key, *i);
            else if (auto* f = std::get_if<float>(&value)) store->setFloat(key, *f);
            else store->setString(key, std::get<std::string>(value));
        }
        // Kept out of the table because NaN is not equal to itself and the comparison below would
        // fail. It is checked with isnan and accounts for the one extra key in the final size.
        store->setFloat("float-nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->flush());
    }
    std::string report;
    auto store = open(&report);
    EXPECT_EQ(report, "");
    EXPECT_TRUE(store->persistent());
    for (const auto& [key, value] : kRoundTrip) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store->values().count(key));
        // Compares variants, so the kind must match as well as the value: an int 1 that came back
        // as a float 1 would fail.
        EXPECT_EQ(store->values().at(key), value);
    }
    EXPECT_TRUE(std::isnan(store->getFloat("float-nan", 0)));
    EXPECT_EQ(store->values().size(), kRoundTrip.size() + 1);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SqliteStoreTest, KindIsKeptAcrossReopenAndOtherKindsReadAsDefault) {
    {
        auto store = open();
        // Text that looks like a number must stay text. The default 7 below differs from 12, so a
        // conversion on the way would be noticed.
        store->setString("record", "12");
        store->setInt("count", 3);
        store->setString("changes-kind", "text");
        ASSERT_TRUE(store->flush());
        // Overwrites a key already in the file with another kind. After reopening, the float has
        // to be there and the string gone.
        store->setFloat("changes-kind", 2.5f);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->getInt("record", 7), 7);
    EXPECT_EQ(store->getString("record", "-"), "12");
    EXPECT_EQ(store->getFloat("count", -1), -1);
    EXPECT_EQ(store->getString("count", "none"), "none");
    EXPECT_EQ(store->getInt("count", 0), 3);
    EXPECT_EQ(store->getFloat("changes-kind", 0), 2.5f);
    EXPECT_EQ(store->getString("changes-kind", "gone"), "gone");
}

TEST_F(SqliteStoreTest, DeletionsPersist) {
    {
        auto store = open();
        for (const char* key : {"a", "b", "c"}) store->setInt(key, 1);
        ASSERT_TRUE(store->flush());
        store->deleteKey("b");
        ASSERT_TRUE(store->flush());
    }
    {
        auto store = open();
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_TRUE(store->hasKey("a"));
        // Delete everything, then write a new key and one that existed.
        store->deleteAll();
        // Written after the clearing but before any flush, so the clearing must reach the file
        // ahead of these two. In the other order they would be wiped; without it "c" would come
        // back.
        store->setInt("d", 4);
        store->setString("a", "new");
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->values(), (std::map<std::string, PreferenceStore::Value>{{"a", std::string("new")}, {"d", 4}}));
}

TEST_F(SqliteStoreTest, FlushWritesOnlyWhatChanged) {
    auto store = open();
    for (int i = 0; i < 200; ++i) store->setInt("SaveState:Rooms:Object" + std::to_string(i), 1);
    ASSERT_TRUE(store->flush());
    // The figure follows the number of changed keys and not of SQL statements: 200 new keys give
    // 200 even though many share a statement.
    EXPECT_EQ(store->lastWriteStatements(), 200);

    store->setInt("SaveState:Rooms:Object7", 0);
    store->setString("SaveSate-Hints-ReturnTo", "Hall");
    ASSERT_TRUE(store->flush());
    // One changed and one new key; the other 199 must not be written again.
    EXPECT_EQ(store->lastWriteStatements(), 2);

    store->deleteKey("SaveState:Rooms:Object8");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->lastWriteStatements(), 1);

    int writes = store->writeCount();
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->writeCount(), writes) << "a flush with nothing dirty touches no file";

    // At this point the store holds 200 keys (200 plus one added, less one deleted), yet clearing
    // them counts as a single change.
    store->deleteAll();
    store->setInt("after", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->lastWriteStatements(), 2) << "one delete of all and one insert";
}

// Keys go to the file many to a statement: whatever the count, every key
// comes back with its kind and value, also when the same keys are written
// again with other kinds.
TEST_F(SqliteStoreTest, AnyNumberOfChangedKeysComesBackWhole) {
    // The counts lie just below, at and just above 64, and 64 * 3 + 5 = 197 leaves a remainder
    // after three full groups, where a mistake in grouping the keys would show.
    for (int count : {1, 63, 64, 65, 64 * 3 + 5}) {
        SCOPED_TRACE(count);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::map<std::string, PreferenceStore::Value> written;
        // Round 0 inserts the keys and round 1 overwrites them. Adding the round to the index
        // moves each key on to the next case: key 0 is the int 0 at first and the float 1.0
        // afterwards. As each key changes its kind, the second flush has to count all of them
        // again.
        for (int round = 0; round < 2; ++round) {
            {
                auto store = open();
                for (int i = 0; i < count; ++i) {
                    const std::string key = "SaveState:Rooms:Room" + std::to_string(i % 7) + ":Thing" + std::to_string(i);
                    switch ((i + round) % 4) {
                        // The sign depends on the round: key 4 is the int 4 in round 0, and key 3
                        // is -3 in round 1.
                        case 0: store->setInt(key, i * (round ? -1 : 1)); break;
                        case 1: store->setFloat(key, float(i) / 8 + float(round)); break;
                        // Lengths run from 0 to 4, so empty strings are among them: in round 0 key
                        // 2 is "aa" and key 10 is empty.
                        case 2: store->setString(key, std::string(size_t(i % 5), char('a' + round))); break;
                        default: store->setFloat(key, std::numeric_limits<float>::infinity()); break;
                    }
                }
                ASSERT_TRUE(store->flush());
                EXPECT_EQ(store->lastWriteStatements(), count);
                written = store->values();
            }
            EXPECT_EQ(open()->values(), written) << "round " << round;
        }
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(SqliteStoreTest, TheEnginesFrameEndPutsTheFramesWritesOnDisk) {
    EngineConfig config;
    config.dataDir = dir_;
    // The engine takes over the store, so from here the test reaches it through engine.store().
    Engine engine(config, open());
    engine.store().setInt("SaveState", 1);
    // There is no flush call in this test; the end of the step has to do it.
    engine.step(1.0 / 60, InputState{});
    // A second reader sees the file as a crash right now would leave it.
    EXPECT_EQ(open()->getInt("SaveState"), 1);

    engine.store().setString("SaveSate-Hints-ReturnTo", "Hall");
    // No step follows the last change, so shutdown itself must write it.
    engine.shutdown();
    EXPECT_EQ(open()->getString("SaveSate-Hints-ReturnTo"), "Hall");
}

TEST_F(SqliteStoreTest, ClosingWritesWhatWasNotFlushed) {
    // The returned pointer is a temporary and the store is destroyed at the end of this statement.
    // With no flush, its destruction is what must write the value for the next line to find.
    open()->setInt("unflushed", 9);
    EXPECT_EQ(open()->getInt("unflushed"), 9);
}

}  // namespace
}  // namespace vostrel
