#include "platform/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace vostrel {

namespace {

// The kind column: what a key holds. Stored numbers, never to be renumbered.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";
// Written into the file's header (SQLite's application id) when the store
// creates or adopts a file: "VSTR". A file without it is taken as ours only
// when it holds our table and nothing else: a store from before the mark.
constexpr int kApplicationId = 0x56535452;
constexpr const char* kMarkStore = "PRAGMA application_id = 1448301650";
static_assert(kApplicationId == 1448301650);
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsertHead = "INSERT INTO prefs (key, kind, value) VALUES ";
constexpr const char* kUpsertTail = " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// Keys are written this many to a statement (and the rest one by one): each
// statement run has a cost of its own, as large as a row's, and a first save
// writes every key of the game.
constexpr int kRowsPerUpsert = 64;

// The upsert of `rows` keys: (key, kind, value) for each, numbered from ?1 on.
std::string upsertOf(int rows) {
    std::string sql = kUpsertHead;
    for (int row = 0; row < rows; ++row) {
        const int first = 3 * row + 1;
        sql += row ? ", (" : "(";
        sql += "?" + std::to_string(first) + ", ?" + std::to_string(first + 1) + ", ?" + std::to_string(first + 2) + ")";
    }
    return sql + kUpsertTail;
}
constexpr const char* kRemove = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kRemoveAll = "DELETE FROM prefs";

bool isCorruptionCode(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path named = file;
    named += suffix;
    return named;
}

// The journal files that belong to a store file.
constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};
// The ones SQLite replays into the file when it opens it (the -shm is only
// an index of the log, made again from it).
constexpr const char* kReplayedJournals[] = {"-journal", "-wal"};
constexpr const char* kUntouchedSuffix = ".before-replay";

// Removes a copy made by keepUntouched, with its journals; nothing when empty.
void discardUntouched(const fs::path& copy) {
    if (copy.empty()) return;
    std::error_code ec;
    fs::remove(copy, ec);
    for (const char* suffix : kReplayedJournals) fs::remove(withSuffix(copy, suffix), ec);
}

// SQLite replays a log it finds beside a file into the file as it opens it,
// whether or not the log belongs to it: a backup of the store put back while
// the newer store's log stays beside it, or another database's log, turns
// the player's rows into pages of something else. So before a store with a
// log beside it is opened, the store and its logs are copied as they are
// ("<name>.before-replay", "<name>.before-replay-wal"). Returns the copy of
// the store, or empty when there is no log (or the copy failed, reported).
fs::path keepUntouched(const fs::path& file) {
    std::error_code ec;
    bool hasLog = false;
    for (const char* suffix : kReplayedJournals) {
        const fs::path journal = withSuffix(file, suffix);
        hasLog = hasLog || (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0);
    }
    if (!hasLog || !fs::is_regular_file(file, ec)) return {};
    const fs::path copy = withSuffix(file, kUntouchedSuffix);
    // Copies left by a run that ended while it opened the store belong to
    // files that have changed since.
    discardUntouched(copy);
    bool copied = fs::copy_file(file, copy, ec);
    for (const char* suffix : kReplayedJournals) {
        const fs::path journal = withSuffix(file, suffix);
        if (copied && fs::exists(journal, ec)) copied = fs::copy_file(journal, withSuffix(copy, suffix), ec);
    }
    if (!copied) {
        logWarning("preference store " + file.string() + ": the store and its log could not be copied before " +
                   "the log is replayed (" + ec.message() + "); opened without a copy");
        discardUntouched(copy);
        return {};
    }
    return copy;
}

// Moves `from` (the file itself unless told) and the journal files that
// belong to it to a name beside `file` that is not taken yet. Returns the
// new name of the main file, or empty (with `error` set) when it could not
// be moved.
fs::path moveAside(const fs::path& file, std::string& error, const fs::path& from = {}) {
    const fs::path& source = from.empty() ? file : from;
    std::error_code ec;
    fs::path base = file;
    base += ".corrupt-" + utcStamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n) {
        if (n > 1000) {
            // rename() would replace an earlier file set aside.
            error = "every name beside it is taken";
            return {};
        }
        target = base;
        target += "-" + std::to_string(n);
    }
    fs::rename(source, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // A journal left beside the old file must not be replayed into the new
    // one, so it travels with the file it belongs to.
    for (const char* suffix : kJournals) {
        const fs::path journal = withSuffix(source, suffix);
        if (fs::exists(journal, ec)) fs::rename(journal, withSuffix(target, suffix), ec);
    }
    return target;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (db_ && hasChanges()) flush();
    close();
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::openInDataDir(
    const std::filesystem::path& dataDir, std::string& report) {
    return open(dataDir / kFileName, report);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::filesystem::path& file,
                                                                   std::string& report) {
    report.clear();
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file));
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    const fs::path untouched = keepUntouched(file);
    std::string error;
    bool corrupt = false;
    if (store->load(error, corrupt)) {
        discardUntouched(untouched);
        return store;
    }

    const std::string where = "preference store " + file.string();
    if (!corrupt) {
        discardUntouched(untouched);
        // Locked, unreachable or not permitted: the file is left exactly as
        // it is and this run keeps its values in memory only.
        store->forgetValues();
        report = where + ": cannot be opened (" + error +
                 "); this run's progress is kept in memory only and not saved";
        logError(report);
        return store;
    }

    // With a log replayed at open, the file now holds what the log made of
    // it: the copies, the store and its log as they were, are set aside
    // instead, and the replayed file (the two of them opened together) goes.
    std::string moveError;
    const fs::path aside = moveAside(file, moveError, untouched);
    if (aside.empty()) {
        store->forgetValues();
        report = where + ": is not a readable store (" + error + ") and could not be set aside (" +
                 moveError + "); " +
                 (untouched.empty() ? std::string("it is left untouched")
                                    : "the store as it was before its log was replayed is kept as " +
                                          untouched.string()) +
                 " and this run's progress is not saved";
        logError(report);
        return store;
    }
    store->setAside_ = aside;
    report = where + ": is not a readable store (" + error + "); kept as " + aside.string();
    if (!untouched.empty()) {
        report += " as it was before the log beside it was replayed (the log lies beside it)";
        std::error_code ec;
        fs::remove(file, ec);
        for (const char* suffix : kJournals) fs::remove(withSuffix(file, suffix), ec);
    }
    report += ", and a fresh store started";

    // Whatever load() managed to read in full is carried over into the new
    // file; a partial read is dropped (the old file keeps it).
    const std::map<std::string, Value> salvaged = store->values();
    store->forgetValues();
    bool freshCorrupt = false;
    std::string freshError;
    if (!store->load(freshError, freshCorrupt)) {
        report += ", but the fresh store cannot be opened either (" + freshError +
                  "); this run's progress is not saved";
    }
    if (!salvaged.empty()) {
        report += "; " + std::to_string(salvaged.size()) + " values read from the old file carried over";
        for (const auto& [key, value] : salvaged) store->set(key, value);
        if (store->db_) store->flush();
    }
    logError(report);
    return store;
}

bool SqlitePreferenceStore::load(std::string& error, bool& corrupt) {
    corrupt = false;
    forgetValues();
    // The store is used from the main thread alone: the connection takes no
    // lock of its own around every call.
    int code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        corrupt = isCorruptionCode(code);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);

    auto fail = [&](int failCode) {
        error = lastError();
        corrupt = isCorruptionCode(failCode);
        close();
        return false;
    };

    // The first read of the file is where a foreign or damaged file shows.
    bool hasTable = false, needsMark = false;
    if (!recognise(error, corrupt, hasTable, needsMark)) {
        close();
        return false;
    }

    sqlite3_stmt* select = nullptr;
    code = hasTable ? sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr) : SQLITE_OK;
    if (code != SQLITE_OK) {
        // The table exists with another shape: not a file of ours.
        error = lastError();
        corrupt = true;
        close();
        return false;
    }
    int skipped = 0;
    while (select && (code = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!keyText) {
            ++skipped;
            continue;
        }
        const std::string_view key(keyText, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        int valueType = sqlite3_column_type(select, 2);
        switch (sqlite3_column_int(select, 1)) {
            case kKindInt: {
                sqlite3_int64 v = sqlite3_column_int64(select, 2);
                if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                    v > std::numeric_limits<int>::max()) {
                    ++skipped;
                    continue;
                }
                loadValue(key, static_cast<int>(v));
                break;
            }
            case kKindFloat:
                // SQLite keeps a NaN as NULL.
                loadValue(key, valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(sqlite3_column_double(select, 2)));
                break;
            case kKindString: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                loadValue(key, text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2)))
                                    : std::string());
                break;
            }
            default:
                ++skipped;
                continue;
        }
    }
    sqlite3_finalize(select);
    if (hasTable && code != SQLITE_DONE) {
        forgetValues();
        return fail(code);
    }

    // Damage outside the rows just read would only show at a later write.
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (code != SQLITE_OK) return fail(code);
    std::string verdict;
    code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
    }
    sqlite3_finalize(check);
    if (code != SQLITE_ROW) return fail(code);
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        corrupt = true;
        close();
        return false;
    }

    // Write-ahead logging keeps commits cheap and never leaves a torn file;
    // where the file system cannot do it the default journal is kept.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The first save of a run writes every key in one transaction: with the
    // default cache of 2 MB its pages would spill to the log before the commit.
    sqlite3_exec(db_, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    // The log is copied back into the file when it passes this many pages
    // (64 MB) and when the store closes, rather than at 1000 pages: a first
    // save of a large game would otherwise copy every page it wrote inside
    // the very frame it commits. The saves after it touch the same few pages
    // again and again, so the log grows slowly.
    sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=16384", nullptr, nullptr, nullptr);

    // A fresh file gets the table, a file from before the mark the mark; in
    // one transaction, so a file is never left marked without the table.
    if (!hasTable || needsMark) {
        std::string setUp;
        setUp = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";" + kMarkStore + ";COMMIT";
        code = sqlite3_exec(db_, setUp.c_str(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(code);
        }
    }

    if (!prepare(error)) {
        close();
        return false;
    }
    if (skipped > 0) {
        logWarning("preference store " + file_.string() + ": " + std::to_string(skipped) +
                   " rows of an unknown kind or out of range were skipped (left in the file)");
    }
    return true;
}

bool SqlitePreferenceStore::recognise(std::string& error, bool& corrupt, bool& hasTable, bool& needsMark) {
    auto failed = [&](int code) {
        error = lastError();
        corrupt = isCorruptionCode(code);
        return false;
    };
    // Reads the rows of one query, one column of text each.
    auto column = [&](const char* sql, std::vector<std::string>& rows, int& code) {
        sqlite3_stmt* statement = nullptr;
        code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (code != SQLITE_OK) return false;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows.push_back(text ? text : "");
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE) return false;
        code = SQLITE_OK;
        return true;
    };
    int code = SQLITE_OK;
    std::vector<std::string> id;
    if (!column("PRAGMA application_id", id, code)) return failed(code);
    const long long mark = id.empty() ? 0 : std::atoll(id[0].c_str());
    // Every object of the file but SQLite's own, as "type name".
    std::vector<std::string> objects;
    if (!column("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                " ORDER BY rowid",
                objects, code))
        return failed(code);
    const bool ourTable = std::find(objects.begin(), objects.end(), "table prefs") != objects.end();
    if (mark == kApplicationId) {
        hasTable = ourTable;
        needsMark = false;
        return true;
    }
    corrupt = true;
    if (mark != 0) {
        error = "it belongs to another program (application id " + std::to_string(mark) + ")";
        return false;
    }
    if (objects.empty()) {
        // Empty (a file just created): a fresh store.
        hasTable = false;
        needsMark = true;
        corrupt = false;
        return true;
    }
    std::vector<std::string> columns;
    if (ourTable && objects.size() == 1 &&
        column("SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns, code) &&
        columns == std::vector<std::string>{"key", "kind", "value"}) {
        // Written before the mark: adopted as it is.
        hasTable = true;
        needsMark = true;
        corrupt = false;
        return true;
    }
    auto stranger = std::find_if(objects.begin(), objects.end(), [](const std::string& o) { return o != "table prefs"; });
    error = stranger == objects.end() ? "it is not this game's store (its table prefs has other columns)"
                                      : "it is not this game's store (it holds the " + *stranger + ")";
    return false;
}

bool SqlitePreferenceStore::prepare(std::string& error) {
    const std::string upsertOne = upsertOf(1), upsertMany = upsertOf(kRowsPerUpsert);
    for (auto [sql, statement] : {std::pair{upsertOne.c_str(), &upsert_}, std::pair{upsertMany.c_str(), &upsertMany_},
                                  std::pair{kRemove, &remove_}, std::pair{kRemoveAll, &removeAll_}}) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            error = lastError();
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::close() {
    for (sqlite3_stmt** statement : {&upsert_, &upsertMany_, &remove_, &removeAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

std::string SqlitePreferenceStore::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

bool SqlitePreferenceStore::exec(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = lastError();
    return false;
}

bool SqlitePreferenceStore::writeChanges(const Changes& changed, const std::set<std::string>& removed,
                                         bool clearedAll) {
    auto report = [&](const std::string& why) {
        if (failureReported_) return;
        failureReported_ = true;
        logError("preference store " + file_.string() + ": cannot write " +
                 std::to_string(changed.size() + removed.size()) + " changed keys (" + why +
                 "); they are kept and written at a later flush");
    };
    if (!db_) {
        report("no usable file");
        return false;
    }

    std::string error;
    if (!exec("BEGIN IMMEDIATE", error)) {
        report(error);
        return false;
    }
    int rows = 0;
    auto run = [&](sqlite3_stmt* statement, int statementRows) {
        // Every parameter is bound afresh for each run, and the texts are
        // the store's own: nothing to clear.
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        rows += statementRows;
        if (code == SQLITE_DONE) return true;
        error = lastError();
        return false;
    };
    // Binds one key as the row'th (key, kind, value) of `statement`.
    auto bindRow = [](sqlite3_stmt* statement, int row, const Entry& entry) {
        const int first = 3 * row + 1;
        sqlite3_bind_text(statement, first, entry.first.data(), static_cast<int>(entry.first.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&entry.second)) {
            sqlite3_bind_int(statement, first + 1, kKindInt);
            sqlite3_bind_int64(statement, first + 2, *i);
        } else if (const float* f = std::get_if<float>(&entry.second)) {
            sqlite3_bind_int(statement, first + 1, kKindFloat);
            sqlite3_bind_double(statement, first + 2, *f);
        } else {
            const std::string& s = std::get<std::string>(entry.second);
            sqlite3_bind_int(statement, first + 1, kKindString);
            sqlite3_bind_text(statement, first + 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    };
    bool ok = true;
    if (clearedAll) ok = run(removeAll_, 1);
    for (auto it = removed.begin(); ok && it != removed.end(); ++it) {
        sqlite3_bind_text(remove_, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        ok = run(remove_, 1);
    }
    // In key order, as handed over: whole statements of kRowsPerUpsert keys,
    // then the rest one at a time.
    size_t next = 0;
    for (; ok && changed.size() - next >= kRowsPerUpsert; next += kRowsPerUpsert) {
        for (int row = 0; row < kRowsPerUpsert; ++row) bindRow(upsertMany_, row, *changed[next + row]);
        ok = run(upsertMany_, kRowsPerUpsert);
    }
    for (; ok && next < changed.size(); ++next) {
        bindRow(upsert_, 0, *changed[next]);
        ok = run(upsert_, 1);
    }
    if (ok) ok = exec("COMMIT", error);
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        report(error);
        return false;
    }
    if (failureReported_) {
        failureReported_ = false;
        logInfo("preference store " + file_.string() + ": written again");
    }
    lastWriteRows_ = rows;
    return true;
}

}  // namespace vostrel
