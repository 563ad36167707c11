// A settings file that cannot be used is moved aside with one log line and the game starts with
// empty settings, which are then saved normally; a folder that cannot be made leaves the store
// working in memory.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"
#include "temp_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using settings_test::readFile;
using settings_test::writeFile;

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 0xff);
    }
    return out;
}

// A real settings file big enough to span many pages.
void writeGoodStore(const fs::path& path) {
    SqliteSettingsStore store(path);
    for (int i = 0; i < 2000; ++i) {
        store.setString("TempItem" + std::to_string(i),
                        std::string(40, static_cast<char>('a' + i % 26)));
    }
    store.setInt("Quest", 9);
}

void runSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

const DamageCase kDamages[] = {
    {"RandomBytes", [](const fs::path& p) { writeFile(p, randomBytes(8192, 7)); }},
    {"TextFile", [](const fs::path& p) { writeFile(p, "Quest=3\nTotalScore=100\n"); }},
    {"TruncatedDatabase",
     [](const fs::path& p) {
         writeGoodStore(p);
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"OverwrittenPages",
     [](const fs::path& p) {
         writeGoodStore(p);
         std::string bytes = readFile(p);
         const std::string junk = randomBytes(bytes.size() / 3, 11);
         bytes.replace(bytes.size() / 3, junk.size(), junk);
         writeFile(p, bytes);
     }},
    {"ForeignTableLayout",
     [](const fs::path& p) {
         runSql(p, "CREATE TABLE players(name TEXT, score INTEGER);"
                   "INSERT INTO players VALUES('Quest', 3);");
     }},
    {"ForeignTableNamedSettings",
     [](const fs::path& p) {
         runSql(p, "CREATE TABLE settings(key TEXT, value TEXT);"
                   "INSERT INTO settings VALUES('Quest', '3');");
     }},
    {"UnknownFormatVersion",
     [](const fs::path& p) {
         writeGoodStore(p);
         runSql(p, "PRAGMA user_version = 99;");
     }},
    {"ValueOfUnknownType",
     [](const fs::path& p) {
         writeGoodStore(p);
         runSql(p, "PRAGMA ignore_check_constraints = 1;"
                   "INSERT INTO settings VALUES('Quest2', NULL, NULL);");
     }},
    {"IntegerOutOfRange",
     [](const fs::path& p) {
         writeGoodStore(p);
         runSql(p, "UPDATE settings SET int_value = 5000000000 WHERE key = 'Quest';");
     }},
    {"FolderInItsPlace", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
};

class SqliteDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqliteDamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    GetParam().spoil(path);
    const bool regular = fs::is_regular_file(path);
    const std::string original = regular ? readFile(path) : "";
    {
        engine::LogCapture capture;
        SqliteSettingsStore store(path);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("damaged"), std::string::npos) << capture.lines()[0];
        EXPECT_NE(capture.lines()[0].find(path.string()), std::string::npos) << capture.lines()[0];
        EXPECT_EQ(capture.lines()[0].find('\n'), std::string::npos) << capture.lines()[0];
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.has("Quest"));
        EXPECT_FALSE(store.has("TempItem0"));
        store.setInt("Quest", 4);
    }

    // Exactly one thing moved aside, holding what was there; no journal of it left beside the new
    // file.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    if (regular) {
        EXPECT_EQ(readFile(aside[0]), original);
    }

    engine::LogCapture capture;
    SqliteSettingsStore reopened(path);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(reopened.getInt("Quest"), 4);
    EXPECT_FALSE(reopened.has("TempItem0"));
}

INSTANTIATE_TEST_SUITE_P(Table, SqliteDamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStoreFiles, CreatesMissingFoldersAndAnEmptyFileIsAFirstRun) {
    settings_test::TempFolder folder;
    const auto nested = folder / "a" / "b" / "settings.db";
    const auto empty = folder / "empty.db";
    writeFile(empty, "");
    for (const auto& path : {nested, empty}) {
        engine::LogCapture capture;
        {
            SqliteSettingsStore store(path);
            EXPECT_TRUE(store.persistent());
            store.setInt("Tutorial", 1);
        }
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_EQ(SqliteSettingsStore(path).getInt("Tutorial"), 1);
    }
}

TEST(SqliteStoreFiles, WithoutAUsableFolderItKeepsWorkingInMemory) {
    settings_test::TempFolder folder;
    writeFile(folder / "plain-file", "x");
    engine::LogCapture capture;
    SqliteSettingsStore store(folder / "plain-file" / "settings.db");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("will not be saved"), std::string::npos);
    EXPECT_FALSE(store.persistent());
    store.setInt("Quest", 2);
    store.setString("Scene", "MainScene");
    store.commit();
    EXPECT_EQ(store.getInt("Quest"), 2);
    EXPECT_EQ(store.getString("Scene"), "MainScene");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(SqliteStoreFiles, AFileSpoiledWhileOpenIsReplacedWithWhatMemoryHolds) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    engine::LogCapture capture;
    {
        SqliteSettingsStore store(path);
        store.setInt("Quest", 5);
        store.setString("Scene", "MainScene");
        store.commit();
        // Flush the journal into the file first, so the spoiled file is what the next write reads.
        runSql(path, "PRAGMA wal_checkpoint(TRUNCATE);");
        writeFile(path, randomBytes(65536, 3));
        store.setInt("TotalScore", 300);
        store.commit();
        store.setInt("Tutorial", 1);
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("damaged"), std::string::npos) << capture.lines()[0];
    SqliteSettingsStore reopened(path);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(reopened.getInt("Quest"), 5);
    EXPECT_EQ(reopened.getString("Scene"), "MainScene");
    EXPECT_EQ(reopened.getInt("TotalScore"), 300);
    EXPECT_EQ(reopened.getInt("Tutorial"), 1);
}

TEST(SqliteStoreFiles, AFailedCommitKeepsItsWritesAndRetries) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    SqliteSettingsStore store(path);
    store.setInt("Quest", 1);
    store.commit();

    // Another process holding the write lock makes the next commits fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture capture;
    store.setInt("Quest", 2);
    store.setString("Scene", "CutScene");
    store.commit();
    store.remove("Scene");
    store.setInt("TotalScore", 50);
    store.commit();
    EXPECT_EQ(capture.count("could not save"), 1u);
    EXPECT_EQ(store.getInt("Quest"), 2);
    EXPECT_EQ(store.pendingCount(), 3u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.commit();
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_EQ(capture.count("works again"), 1u);

    SqliteSettingsStore reopened(path);
    EXPECT_EQ(reopened.getInt("Quest"), 2);
    EXPECT_FALSE(reopened.has("Scene"));
    EXPECT_EQ(reopened.getInt("TotalScore"), 50);
}

} // namespace
