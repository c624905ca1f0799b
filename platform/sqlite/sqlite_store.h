#pragma once
// The preference store kept in an SQLite file in the data folder.
//
// Every value is read into memory when the store opens; gets never touch the
// file. flush() writes the keys changed or removed since the last flush (and a
// preceding delete-all) in one transaction, through prepared statements with
// bound parameters (changed keys many to a statement). Each row keeps its
// key's kind (int, float or string).
//
// The file is marked as the game's own (SQLite's application id). A file that
// is not a readable store of ours (damaged, or another program's database)
// is renamed aside
// ("<name>.corrupt-<UTC time>", with its journal files), reported, and a fresh
// store is started in its place; nothing of the player's is deleted. A log
// beside the store is replayed into it as it opens, even one of another
// database: the store and its log are copied first, and when the replayed
// store fails its checks the copies are what is set aside. A write
// that fails is reported and its keys stay dirty for the next flush.
//
// Main thread only.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vostrel {

class SqlitePreferenceStore : public PreferenceStore {
public:
    // The store file's name inside the data folder.
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (or creates) the store at `file`, creating its folder when
    // missing. Never returns null: when the file cannot be used at all the
    // store keeps its values in memory and every flush fails (reported).
    // `report` tells what went wrong or what was set aside ("" when the file
    // opened cleanly); the same text has already been logged.
    static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& file,
                                                       std::string& report);
    // The store at kFileName in `dataDir`.
    static std::unique_ptr<SqlitePreferenceStore> openInDataDir(const std::filesystem::path& dataDir,
                                                                std::string& report);

    // Writes what is still dirty, then closes the file.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // True while the store has a usable file behind it.
    bool persistent() const { return db_ != nullptr; }
    // Where a broken file was moved at open ("" when none was).
    const std::filesystem::path& setAside() const { return setAside_; }
    // Rows the last successful write touched: one for each key inserted,
    // updated or deleted, and one for a delete of all; 0 before the first.
    int lastWriteStatements() const { return lastWriteRows_; }
    // How long a write waits for another process that holds the file (ms).
    void setBusyTimeout(int milliseconds);

protected:
    bool writeChanges(const Changes& changed, const std::set<std::string>& removed, bool clearedAll) override;

private:
    explicit SqlitePreferenceStore(std::filesystem::path file);
    // Opens the connection, checks it and reads every row. On failure the
    // connection is closed and `error` says why; `corrupt` tells whether the
    // file itself is broken (rather than, say, locked or unreachable).
    bool load(std::string& error, bool& corrupt);
    // Tells whether the open file is this game's store: marked as ours, empty
    // (just created), or holding our table alone (written before the mark).
    // `hasTable` says our table is there, `needsMark` that the mark is not.
    // False, with `corrupt` set, for a file of something else.
    bool recognise(std::string& error, bool& corrupt, bool& hasTable, bool& needsMark);
    bool prepare(std::string& error);
    void close();
    bool exec(const char* sql, std::string& error);
    std::string lastError() const;

    std::filesystem::path file_;
    std::filesystem::path setAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertMany_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    int lastWriteRows_ = 0;
    int busyTimeoutMs_ = 50;
    bool failureReported_ = false;
};

}  // namespace vostrel
