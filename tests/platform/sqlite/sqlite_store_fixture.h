#pragma once
// What the store's tests share: a fresh folder per test, the store opened on
// its file there, the log's reports, and the file reached past the store.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/sqlite/sqlite_store.h"

namespace vostrel::testing {

namespace fs = std::filesystem;

// A fresh folder per test and the log's reports.
class SqliteStoreTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("vostrel-store-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / SqlitePreferenceStore::kFileName;
        previousSink_ = setLogSink([this](LogLevel level, std::string_view message) {
            reports_.push_back({level, std::string(message)});
        });
    }
    void TearDown() override {
        setLogSink(previousSink_);
        fs::remove_all(dir_);
    }

    std::unique_ptr<SqlitePreferenceStore> open(std::string* report = nullptr) {
        std::string text;
        auto store = SqlitePreferenceStore::open(file_, text);
        if (report) *report = text;
        return store;
    }
    int errors() const {
        int n = 0;
        for (const auto& [level, message] : reports_) n += level == LogLevel::Error;
        return n;
    }
    // Runs SQL on the file through a connection of the test's own.
    void execOnFile(const fs::path& file, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos &&
                entry.path().filename().string().find("-journal") == std::string::npos &&
                entry.path().extension() != ".sqlite-wal")
                found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
    fs::path file_;
    std::vector<std::pair<LogLevel, std::string>> reports_;
    LogSink previousSink_;
};

}  // namespace vostrel::testing
