// The store and the player's file when something is wrong with it: files
// that are not a readable store set aside byte for byte, a store from before
// its mark adopted, damage beside the values, logs left beside the store, and
// writes that fail. What it keeps when all is well is in sqlite_store_test.cpp.
#include "platform/sqlite/sqlite_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/platform/sqlite/sqlite_store_fixture.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::SqliteStoreTest;

// The table as the store has always made it.
constexpr const char* kOldStoreTable =
    "CREATE TABLE IF NOT EXISTS prefs ( key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Files that are not a readable store: each is set aside byte for byte and a
// fresh, working store takes its place.
struct BrokenFile {
    const char* name;
    std::function<void(SqliteStoreTest&, const fs::path&)> make;
};

class BrokenStoreFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenStoreFileTest, IsKeptAsideAndAFreshStoreWorks) {
    GetParam().make(*this, file_);
    const std::string original = readBytes(file_);

    std::string report;
    {
        auto store = open(&report);
        EXPECT_THAT(report, HasSubstr(file_.string()));
        EXPECT_THAT(report, HasSubstr("kept as"));
        EXPECT_GE(errors(), 1);
        ASSERT_TRUE(store->persistent());
        auto aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0], store->setAside());
        EXPECT_EQ(readBytes(aside[0]), original);

        store->setInt("SaveState", 1);
        ASSERT_TRUE(store->flush());
    }
    auto store = open(&report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(store->getInt("SaveState"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStoreFileTest,
    ::testing::Values(
        BrokenFile{"Text", [](SqliteStoreTest&, const fs::path& file) {
                       writeBytes(file, "this is not a database, just the player's notes\n");
                   }},
        BrokenFile{"ForeignTable", [](SqliteStoreTest& test, const fs::path& file) {
                       test.execOnFile(file, "CREATE TABLE prefs (name TEXT, stuff BLOB);"
                                             "INSERT INTO prefs VALUES ('x', x'00');");
                   }},
        // SQLite files of other programs: the game must not add its table to them.
        BrokenFile{"AnotherProgramsDatabase", [](SqliteStoreTest& test, const fs::path& file) {
                       test.execOnFile(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                                             "INSERT INTO notes (text) VALUES ('buy milk');");
                   }},
        BrokenFile{"OurTableBesideAnothersUnmarked", [](SqliteStoreTest& test, const fs::path& file) {
                       test.execOnFile(file, std::string(kOldStoreTable) +
                                                 "; INSERT INTO prefs VALUES ('SaveState', 0, 1);"
                                                 "CREATE TABLE accounts (name TEXT);");
                   }},
        BrokenFile{"OurTableUnderAnothersMark", [](SqliteStoreTest& test, const fs::path& file) {
                       test.execOnFile(file, "PRAGMA application_id = 42;" + std::string(kOldStoreTable) +
                                                 "; INSERT INTO prefs VALUES ('SaveState', 0, 1);");
                   }},
        BrokenFile{"DamagedPages",
                   [](SqliteStoreTest& test, const fs::path& file) {
                       {
                           std::string ignored;
                           auto store = SqlitePreferenceStore::open(file, ignored);
                           for (int i = 0; i < 2000; ++i)
                               store->setString("key" + std::to_string(i), std::string(100, 'v'));
                           ASSERT_TRUE(store->flush());
                       }
                       std::string bytes = readBytes(file);
                       ASSERT_GT(bytes.size(), 3 * 4096u);
                       for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
                       writeBytes(file, bytes);
                       (void)test;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

int applicationIdOf(const fs::path& file) {
    sqlite3* db = nullptr;
    int id = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            id = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return id;
}

// The file a player's game wrote before the store carried its mark: our
// table, nothing else. It is adopted with its progress and marked.
TEST_F(SqliteStoreTest, AStoreFromBeforeTheMarkIsAdoptedAndMarked) {
    execOnFile(file_, std::string(kOldStoreTable) +
                          "; INSERT INTO prefs VALUES ('SaveState', 0, 1), ('SaveState:Rooms:Kitchen', 0, 0),"
                          " ('SaveSate-Hints-ReturnTo', 2, 'Kitchen');");
    ASSERT_EQ(applicationIdOf(file_), 0);
    std::string report;
    {
        auto store = open(&report);
        EXPECT_EQ(report, "");
        EXPECT_TRUE(setAsideFiles().empty());
        EXPECT_EQ(store->getInt("SaveState"), 1);
        EXPECT_EQ(store->getInt("SaveState:Rooms:Kitchen", 7), 0);
        EXPECT_EQ(store->getString("SaveSate-Hints-ReturnTo"), "Kitchen");
    }
    const int mark = applicationIdOf(file_);
    EXPECT_NE(mark, 0);
    // A fresh store carries the same mark, and a marked store opens as it is.
    fs::remove(file_);
    open()->setInt("GDPR_Terms", 1);
    EXPECT_EQ(applicationIdOf(file_), mark);
    auto store = open(&report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(store->getInt("GDPR_Terms"), 1);
}

TEST_F(SqliteStoreTest, DamageBesideTheValuesKeepsTheValuesReadInFull) {
    {
        auto store = open();
        store->setInt("SaveState", 1);
        store->setString("EndGameShareId", "abc");
        ASSERT_TRUE(store->flush());
    }
    // Another table after the store's own, whose pages are then broken.
    execOnFile(file_, "CREATE TABLE other (x BLOB);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                      " INSERT INTO other SELECT randomblob(500) FROM n;");
    std::string bytes = readBytes(file_);
    ASSERT_GT(bytes.size(), 8 * 4096u);
    for (size_t i = bytes.size() - 4 * 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeBytes(file_, bytes);

    std::string report;
    {
        auto store = open(&report);
        EXPECT_THAT(report, HasSubstr("kept as"));
        EXPECT_EQ(setAsideFiles().size(), 1u);
        EXPECT_EQ(store->getInt("SaveState"), 1);
        EXPECT_EQ(store->getString("EndGameShareId"), "abc");
    }
    auto store = open(&report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(store->getString("EndGameShareId"), "abc");
}

// The files beside the store whose names start with the store's own.
std::set<std::string> besideStore(const fs::path& file) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(file.filename().string(), 0) == 0) names.insert(name);
    }
    return names;
}

// A player's store of `rows` rows, closed as the game closes it (no log left).
void writePlayersStore(const fs::path& file, int rows) {
    std::string ignored;
    auto store = SqlitePreferenceStore::open(file, ignored);
    for (int i = 0; i < rows; ++i) store->setString("SaveState:Rooms:Room" + std::to_string(i), std::string(40, 'p'));
    ASSERT_TRUE(store->flush());
}

// A player puts back a backup of the store while the newer store's log (or
// another database's) stays beside it. SQLite replays any log it finds at
// open; the replayed file fails the store's checks, and what is set aside is
// the store and the log as they were, byte for byte, not the replayed file.
TEST_F(SqliteStoreTest, AForeignLogBesideTheStoreLeavesThePlayersRowsSetAsideUntouched) {
    writePlayersStore(file_, 610);
    const std::string original = readBytes(file_);
    fs::path log = file_;
    log += "-wal";
    ASSERT_FALSE(fs::exists(log));

    // Another database's log, taken while it is open so it is not yet copied back.
    const fs::path other = dir_ / "other.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA wal_autocheckpoint=0",
                            "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)",
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                            " INSERT INTO notes (text) SELECT 'buy milk ' || i FROM n"})
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    fs::path otherLog = other;
    otherLog += "-wal";
    fs::copy_file(otherLog, log);
    sqlite3_close(db);
    const std::string foreignLog = readBytes(log);
    ASSERT_FALSE(foreignLog.empty());

    std::string report;
    fs::path aside;
    {
        auto store = open(&report);
        EXPECT_THAT(report, HasSubstr("kept as"));
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->values().empty()) << "the game starts with an empty store";
        aside = store->setAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(readBytes(aside) == original) << "the store as it was before the log was replayed";
        fs::path asideLog = aside;
        asideLog += "-wal";
        EXPECT_TRUE(readBytes(asideLog) == foreignLog) << "the log as it was";
        EXPECT_EQ(besideStore(file_), (std::set<std::string>{file_.filename().string(), aside.filename().string(),
                                                             asideLog.filename().string(),
                                                             file_.filename().string() + "-wal",
                                                             file_.filename().string() + "-shm"}))
            << "no copy is left behind";
        store->setInt("SaveState", 1);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(open(&report)->values(), (std::map<std::string, PreferenceStore::Value>{{"SaveState", 1}}));
    EXPECT_EQ(report, "");

    // The file set aside is the player's store: put back alone, it opens with every row.
    const fs::path restored = dir_ / "restored" / SqlitePreferenceStore::kFileName;
    fs::create_directories(restored.parent_path());
    fs::copy_file(aside, restored);
    std::string restoredReport;
    auto back = SqlitePreferenceStore::open(restored, restoredReport);
    EXPECT_EQ(restoredReport, "");
    EXPECT_EQ(back->size(), 610u);
}

// The ordinary log: the game was killed with commits still in its own log.
// They are replayed, the rows stay where they are, and nothing is set aside
// or left behind.
TEST_F(SqliteStoreTest, TheStoresOwnLogAfterAKillIsReplayedInPlace) {
    const fs::path killed = dir_ / "killed" / SqlitePreferenceStore::kFileName;
    fs::create_directories(killed.parent_path());
    {
        auto store = open();
        for (int i = 0; i < 300; ++i) store->setInt("SaveState:Rooms:Room" + std::to_string(i), i);
        ASSERT_TRUE(store->flush());
        store->setString("SaveSate-Hints-ReturnTo", "Kitchen");
        ASSERT_TRUE(store->flush());
        // What a kill leaves on disk: the file and its log, not yet copied back.
        fs::copy_file(file_, killed);
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path from = file_, to = killed;
            from += suffix;
            to += suffix;
            ASSERT_TRUE(fs::exists(from)) << suffix;
            fs::copy_file(from, to);
        }
    }
    fs::path killedLog = killed;
    killedLog += "-wal";
    ASSERT_GT(fs::file_size(killedLog), 0u);

    std::string report;
    {
        auto store = SqlitePreferenceStore::open(killed, report);
        EXPECT_EQ(report, "");
        EXPECT_TRUE(store->setAside().empty());
        EXPECT_EQ(store->size(), 301u);
        EXPECT_EQ(store->getInt("SaveState:Rooms:Room299"), 299);
        EXPECT_EQ(store->getString("SaveSate-Hints-ReturnTo"), "Kitchen");
        for (const std::string& name : besideStore(killed))
            EXPECT_TRUE(name == "prefs.sqlite" || name == "prefs.sqlite-wal" || name == "prefs.sqlite-shm") << name;
    }
    EXPECT_EQ(besideStore(killed), (std::set<std::string>{"prefs.sqlite"})) << "the log is copied back at close";
    EXPECT_EQ(SqlitePreferenceStore::open(killed, report)->size(), 301u);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SqliteStoreTest, AFailedWriteIsReportedOnceAndRetriedLater) {
    auto store = open();
    store->setBusyTimeout(0);
    store->setInt("before", 1);
    ASSERT_TRUE(store->flush());

    // Another process holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("SaveState", 1);
    store->deleteKey("before");
    int writes = store->writeCount();
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->writeCount(), writes);
    EXPECT_EQ(errors(), 1);
    EXPECT_THAT(reports_.back().second, HasSubstr(file_.string()));
    EXPECT_EQ(store->getInt("SaveState"), 1) << "memory keeps the value";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->flush());
    store.reset();

    store = open();
    EXPECT_EQ(store->getInt("SaveState"), 1);
    EXPECT_FALSE(store->hasKey("before"));
}

// A write that fails part way through a large save (here a key that the
// file refuses, among hundreds written many to a statement) writes nothing
// of it: the statements already run are undone, every change stays in memory
// and is written whole by the next flush.
TEST_F(SqliteStoreTest, AWriteThatFailsPartWayWritesNothingAndLosesNothing) {
    auto store = open();
    store->setBusyTimeout(0);
    store->setInt("SaveState:Kept", 7);
    store->setInt("SaveState:Gone", 8);
    ASSERT_TRUE(store->flush());

    // Another program makes the file refuse one key, while the store is open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    auto run = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    run("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'SaveState:Rooms:Room:Thing150' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    std::map<std::string, PreferenceStore::Value> expected{{"SaveState:Kept", 7}};
    for (int i = 0; i < 300; ++i) {
        const std::string key = "SaveState:Rooms:Room:Thing" + std::to_string(i);
        store->setInt(key, i);
        expected[key] = i;
    }
    store->deleteKey("SaveState:Gone");
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->values(), expected) << "memory keeps every change";
    {
        auto seen = open();  // what the file holds meanwhile: the last save, whole
        EXPECT_EQ(seen->values(), (std::map<std::string, PreferenceStore::Value>{{"SaveState:Kept", 7}, {"SaveState:Gone", 8}}));
    }

    run("DROP TRIGGER refuse");
    sqlite3_close(other);
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(open()->values(), expected);
    EXPECT_EQ(errors(), 1);
}

TEST_F(SqliteStoreTest, AnUnopenablePathLeavesItAloneAndKeepsValuesInMemory) {
    fs::create_directories(file_ / "something-of-the-players");
    std::string report;
    auto store = open(&report);
    EXPECT_THAT(report, HasSubstr(file_.string()));
    EXPECT_FALSE(store->persistent());
    store->setInt("SaveState", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getInt("SaveState"), 1);
    EXPECT_TRUE(fs::exists(file_ / "something-of-the-players"));
    EXPECT_TRUE(setAsideFiles().empty());
}

TEST_F(SqliteStoreTest, OpensInAMissingDataFolder) {
    fs::path nested = dir_ / "new" / "data";
    std::string report;
    {
        auto store = SqlitePreferenceStore::openInDataDir(nested, report);
        EXPECT_EQ(report, "");
        store->setInt("GDPR_Terms", 1);
    }
    EXPECT_EQ(SqlitePreferenceStore::openInDataDir(nested, report)->getInt("GDPR_Terms"), 1);
}

}  // namespace
}  // namespace vostrel
