// What lies at the settings path decides what the store does with it, and the player's save is
// never lost: our own damaged file is moved aside as the backup and every good row carried into a
// new one; anything not ours is left in place and the store runs in memory; a newer game's save
// is played read-only. One log line says which, naming the file.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"
#include "temp_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using settings_test::readFile;
using settings_test::writeFile;

// The generator starts from a fixed seed, so the junk is the same on each run and a failing case
// can be repeated.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 0xff);
    }
    return out;
}

// With the "Quest" row a good store holds 2001 keys. The checks name TempItem5, TempItem1234 and
// TempItem1999, so this must not fall below 2000.
constexpr int kItems = 2000;

// A real settings file big enough to span many pages, closed cleanly.
void writeGoodStore(const fs::path& path) {
    // There is no commit here: the store going out of scope saves the rows and lets go of the
    // file, so the cases can then change it by SQL or byte by byte.
    SqliteSettingsStore store(path);
    for (int i = 0; i < kItems; ++i) {
        // The value follows from the index, so expectKept can work it out again from the key:
        // TempItem5 holds forty 'f', TempItem27 forty 'b'.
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

std::string pragma(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Used on raw database bytes, where both strings must have the same length or the offsets after
// them shift. The search resumes where the replacement starts, so the new text must not contain
// the old or the loop would not end.
void replaceAll(std::string& bytes, const std::string& from, const std::string& to) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
        bytes.replace(at, from.size(), to);
    }
}

// Recovered is the one outcome after which the store saves to disk. The other two differ in what
// is read from the file: nothing when Refused, the whole save when ReadOnly.
enum class Outcome {
    Refused,   // left in place, the store runs in memory
    Recovered, // moved aside, its good rows in a new file
    ReadOnly,  // left in place, played from but never written
};

// What the store holds afterwards of the good file's "Quest" and its items.
enum class Kept { All, AllButQuest, AllButOneItem, Some, Nothing };

// One row of the table: spoil gets a path in a fresh folder where nothing lies yet and must put
// something there; the other fields say what opening a store on it has to give.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    Outcome outcome;
    Kept kept;
    const char* logSays; // the reason the log line must give
};

const DamageCase kDamages[] = {
    // Not ours: refused, untouched.
    {"RandomBytes", [](const fs::path& p) { writeFile(p, randomBytes(8192, 7)); }, Outcome::Refused,
     Kept::Nothing, "not an SQLite file"},
    {"TextFile", [](const fs::path& p) { writeFile(p, "Quest=3\nTotalScore=100\n"); },
     Outcome::Refused, Kept::Nothing, "not an SQLite file"},
    {"ForeignTableLayout",
     [](const fs::path& p) {
         // A valid SQLite file, so the refusal has to come from its tables and not from its
         // header.
         runSql(p, "CREATE TABLE players(name TEXT, score INTEGER);"
                   "INSERT INTO players VALUES('Quest', 3);");
     },
     Outcome::Refused, Kept::Nothing, "another program's database"},
    {"ForeignTableNamedSettings",
     [](const fs::path& p) {
         // The table has the right name but lacks the int_value and text_value columns, so the
         // name alone must not be taken as proof that the file is ours.
         runSql(p, "CREATE TABLE settings(key TEXT, value TEXT);"
                   "INSERT INTO settings VALUES('Quest', '3');");
     },
     Outcome::Refused, Kept::Nothing, "another program's database"},
    {"ForeignApplicationId",
     [](const fs::path& p) {
         // Here the table and column names are the ones the store uses, and it is the application
         // id that marks the file as foreign.
         runSql(p, "PRAGMA application_id = 42; CREATE TABLE settings(key TEXT PRIMARY KEY,"
                   " int_value INTEGER, text_value TEXT); PRAGMA user_version = 1;");
     },
     Outcome::Refused, Kept::Nothing, "another program's database"},
    {"FolderInItsPlace", [](const fs::path& p) { fs::create_directories(p / "inside"); },
     Outcome::Refused, Kept::Nothing, "it is a folder"},
    {"LinkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
     Outcome::Refused, Kept::Nothing, "it is a device"},
    {"DanglingLink", [](const fs::path& p) { fs::create_symlink(p.string() + "-gone", p); },
     Outcome::Refused, Kept::Nothing, "a link to nothing"},

    // Ours and damaged: every good row kept, the original the backup.
    {"TruncatedDatabase",
     [](const fs::path& p) {
         writeGoodStore(p);
         // The first half stays, header included, so the file is still known as ours; rows on the
         // pages cut off are gone, hence Kept::Some.
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     Outcome::Recovered, Kept::Some, "damaged"},
    {"OverwrittenPages",
     [](const fs::path& p) {
         writeGoodStore(p);
         std::string bytes = readFile(p);
         const std::string junk = randomBytes(bytes.size() / 3, 11);
         // The middle third is overwritten and the length stays the same: in a file of 120000
         // bytes, bytes 40000 to 79999 become junk. The header in the first third survives.
         bytes.replace(bytes.size() / 3, junk.size(), junk);
         writeFile(p, bytes);
     },
     Outcome::Recovered, Kept::Some, "damaged"},
    {"NullValue",
     [](const fs::path& p) {
         writeGoodStore(p);
         runSql(p, "PRAGMA ignore_check_constraints = 1;"
                   "UPDATE settings SET int_value = NULL, text_value = NULL WHERE key = 'Quest';");
     },
     Outcome::Recovered, Kept::AllButQuest, "no value under \"Quest\""},
    {"ValueOfTheWrongType",
     [](const fs::path& p) {
         writeGoodStore(p);
         // SQLite keeps a blob as a blob even in an integer column, so the update succeeds and the
         // wrong type is found when the store reads the row.
         runSql(p, "UPDATE settings SET text_value = NULL, int_value = x'0102' "
                   "WHERE key = 'TempItem5';");
     },
     Outcome::Recovered, Kept::AllButOneItem, "wrong type under \"TempItem5\""},
    {"IntegerOutOfRange",
     [](const fs::path& p) {
         writeGoodStore(p);
         // SQLite integers have 64 bits, so the file takes the number, but it is above 2147483647
         // and does not fit the int that getInt returns.
         runSql(p, "UPDATE settings SET int_value = 5000000000 WHERE key = 'Quest';");
     },
     Outcome::Recovered, Kept::AllButQuest, "out of range under \"Quest\""},
    {"KeyThatIsNotText",
     [](const fs::path& p) {
         writeGoodStore(p);
         // The bad row comes on top of the 2001 good ones, so dropping it loses nothing and the
         // case still expects Kept::All.
         runSql(p, "INSERT INTO settings VALUES(x'00ff', 3, NULL);");
     },
     Outcome::Recovered, Kept::All, "a key that is not text"},
    {"OlderFormatVersion",
     [](const fs::path& p) {
         writeGoodStore(p);
         // Only the version number changes, not the rows. An unknown lower version is recovered
         // into a new file, while a higher one, as in the last case, is left as it is.
         runSql(p, "PRAGMA user_version = 0;");
     },
     Outcome::Recovered, Kept::All, "unknown settings format 0"},
    {"HeaderThatOpensReadOnly",
     [](const fs::path& p) {
         writeGoodStore(p);
         std::string bytes = readFile(p);
         // The read version in the next byte is left alone, so the rows can still be read and
         // carried over.
         bytes[18] = 3; // a write format SQLite does not know
         writeFile(p, bytes);
     },
     Outcome::Recovered, Kept::All, "read but never written"},
    {"KeysOutOfOrder",
     [](const fs::path& p) {
         writeGoodStore(p);
         std::string bytes = readFile(p);
         // The new key has the same length, so no offset moves, and it is not among the 2000
         // items, so there is no duplicate. It now sorts after its neighbours, which breaks the
         // order. The key count stays 2001, which is why Kept::All still holds.
         replaceAll(bytes, "TempItem1234", "TempItem9234");
         writeFile(p, bytes);
         // The quick check passes such a file; only the full one sees it.
         ASSERT_EQ(pragma(p, "PRAGMA quick_check"), "ok");
         ASSERT_NE(pragma(p, "PRAGMA integrity_check"), "ok");
     },
     Outcome::Recovered, Kept::All, "integrity check"},

    // A newer game's save: read, never written, never moved.
    {"NewerFormatVersion",
     [](const fs::path& p) {
         writeGoodStore(p);
         // The rows keep the layout the store knows, so they can all be played from; the number
         // alone must stop the writing.
         runSql(p, "PRAGMA user_version = 99;");
     },
     Outcome::ReadOnly, Kept::All, "newer version of the game"},
};

// Called on the store just opened and, for recovered files, again on the reopened one, when
// "Tutorial" has been added. It has to accept both states.
void expectKept(const SqliteSettingsStore& store, Kept kept) {
    switch (kept) {
    case Kept::Nothing:
        EXPECT_TRUE(store.keys().empty());
        return;
    case Kept::Some:
        // Whatever could be read, each value as it was.
        for (const auto& key : store.keys()) {
            if (key == "Tutorial") {
                continue; // written after the recovery
            }
            if (key == "Quest") {
                EXPECT_EQ(store.getInt(key), 9);
            } else {
                // "TempItem" has eight characters, so the rest is the index: TempItem27 gives 27,
                // and 27 % 26 is 1, so forty 'b' are expected. A key with no number there makes
                // stoi throw, which fails the test.
                const int i = std::stoi(key.substr(8));
                EXPECT_EQ(store.getString(key), std::string(40, static_cast<char>('a' + i % 26)));
            }
        }
        return;
    default:
        break;
    }
    EXPECT_EQ(store.has("Quest"), kept != Kept::AllButQuest);
    // A dropped row must read as a missing key, for which getInt gives 0, and not as some leftover
    // of the bad value.
    EXPECT_EQ(store.getInt("Quest"), kept == Kept::AllButQuest ? 0 : 9);
    EXPECT_EQ(store.has("TempItem5"), kept != Kept::AllButOneItem);
    // The last item written: 1999 % 26 is 23, so forty 'x'. No case in the table spoils it.
    EXPECT_EQ(store.getString("TempItem1999"), std::string(40, static_cast<char>('a' + 1999 % 26)));
    // Kept::All gives 2001 keys, or 2002 once "Tutorial" is stored; the two cases that lose one
    // row give 2000 before that write. The count also catches rows that should not have been
    // carried over.
    const std::size_t expected =
        kItems + 1 - (kept == Kept::All ? 0 : 1) + (store.has("Tutorial") ? 1 : 0);
    EXPECT_EQ(store.keys().size(), expected);
}

std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Finding the prefix at position 0 means the name starts with it. Journal files moved
        // along with a backup are left out, so that one backup counts once.
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

// Holds no state: each case makes its own folder in the test body, so no case sees another's
// files.
class SqliteDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqliteDamagedFile, KeepsThePlayersDataAndSaysWhy) {
    const DamageCase& c = GetParam();
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    c.spoil(path);
    // symlink_status does not follow links, so both link cases count as not regular, like the
    // folder. Their content is not compared; the end of the test checks that they are still there.
    const bool regular = fs::is_regular_file(fs::symlink_status(path));
    // Read after the spoiling and before the store opens, so this is the damaged content that must
    // survive.
    const std::string original = regular ? readFile(path) : "";
    {
        // The capture has to exist before the store, because the line is logged while the store is
        // being constructed.
        engine::LogCapture capture;
        SqliteSettingsStore store(path);
        ASSERT_EQ(capture.lines().size(), 1u);
        const std::string line = capture.lines()[0];
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.logSays), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        expectKept(store, c.kept);
        EXPECT_EQ(store.persistent(), c.outcome == Outcome::Recovered);
        // The reason for not saving must be empty exactly when the store is persistent, so the two
        // can never disagree.
        EXPECT_EQ(store.savingOff().empty(), c.outcome == Outcome::Recovered) << store.savingOff();
        // Written after expectKept, so it does not disturb the first count. Closing the store at
        // the end of this block saves it if the file was recovered; otherwise it is lost with the
        // memory.
        store.setInt("Tutorial", 4);
    }

    // In every case the original stays, byte for byte: in place, or as the one backup.
    const auto aside = movedAside(folder.path());
    if (c.outcome == Outcome::Recovered) {
        // An ASSERT, since the next line uses the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), original);
    } else {
        EXPECT_TRUE(aside.empty());
        if (regular) {
            EXPECT_EQ(readFile(path), original);
        } else {
            // is_symlink looks at the link itself, so it holds for a dangling link too; for the
            // folder, what was inside must still be there.
            EXPECT_TRUE(fs::is_symlink(path) || fs::is_directory(path / "inside"));
        }
    }

    // Only a recovered file was written to: the next start opens it quietly with the new write.
    engine::LogCapture capture;
    SqliteSettingsStore reopened(path);
    if (c.outcome == Outcome::Recovered) {
        // The message is evaluated only when the check fails, so the index is not used on an empty
        // list.
        EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
        EXPECT_EQ(reopened.getInt("Tutorial"), 4);
        // Where rows were lost, the values found are compared but not counted again; a full
        // recovery must now show 2002 keys.
        expectKept(reopened, c.kept == Kept::All ? Kept::All : Kept::Some);
    } else {
        EXPECT_FALSE(reopened.has("Tutorial"));
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, SqliteDamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Root reads any file whatever its mode, so the check runs as an unprivileged user in a child.
TEST(SqliteStoreFiles, AnUnreadableFileIsLeftAloneAndNamed) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    writeGoodStore(path);
    const std::string original = readFile(path);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // mkdtemp makes the folder for its owner alone. Other users must be able to pass through it,
    // or the child would be stopped at the folder and not at the file.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    // Giving up root cannot be undone, so a child does it and the parent keeps the rights it needs
    // to read the file back.
    const pid_t pid = fork();
    if (pid == 0) {
        engine::Log::instance().setEcho(false);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(10);
        }
        engine::LogCapture capture;
        SqliteSettingsStore store(path);
        const std::string line = capture.lines().empty() ? "" : capture.lines()[0];
        const bool named = line.find(path.string()) != std::string::npos &&
                           line.find("cannot read it: Permission denied") != std::string::npos;
        // A failed EXPECT in the child would not reach the parent, so the exit status carries the
        // result; the first check that fails picks the code. _exit skips destructors, so the child
        // does not delete the folder it shares with the parent.
        _exit(capture.lines().size() != 1 ? 11
              : !named                    ? 12
              : store.persistent()        ? 13
              : store.savingOff().empty() ? 14
                                          : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop privileges, 11: not one log line, "
                                         "12: the line does not name the file and the reason, "
                                         "13: saved anyway, 14: saving not reported off";
    // Without this a parent that is not root could not read the file either.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(movedAside(folder.path()).empty());
}

TEST(SqliteStoreFiles, CreatesMissingFoldersAndAnEmptyFileIsAFirstRun) {
    settings_test::TempFolder folder;
    const auto nested = folder / "a" / "b" / "settings.db";
    const auto empty = folder / "empty.db";
    // The file exists but has no bytes, which must not be taken for damage or for a foreign file:
    // no log line, no backup.
    writeFile(empty, "");
    for (const auto& path : {nested, empty}) {
        engine::LogCapture capture;
        {
            SqliteSettingsStore store(path);
            EXPECT_TRUE(store.persistent());
            store.setInt("Tutorial", 1);
        }
        EXPECT_TRUE(capture.lines().empty());
        // The first store was closed by the block above, so this one reads from disk and is not
        // told that another copy is running.
        EXPECT_EQ(SqliteSettingsStore(path).getInt("Tutorial"), 1);
    }
}

TEST(SqliteStoreFiles, WithoutAUsableFolderItKeepsWorkingInMemory) {
    settings_test::TempFolder folder;
    writeFile(folder / "plain-file", "x");
    engine::LogCapture capture;
    // A regular file stands where the folder should be, so no folder can be made and no database
    // opened there.
    SqliteSettingsStore store(folder / "plain-file" / "settings.db");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("will not be saved"), std::string::npos);
    EXPECT_FALSE(store.persistent());
    store.setInt("Quest", 2);
    store.setString("Scene", "MainScene");
    // With nowhere to save, commit must neither lose the values nor log a second line.
    store.commit();
    EXPECT_EQ(store.getInt("Quest"), 2);
    EXPECT_EQ(store.getString("Scene"), "MainScene");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(SqliteStoreFiles, AFileSpoiledWhileOpenIsReplacedWithWhatMemoryHolds) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    // Lives across both stores, so the count of one covers the damage, the replacement and the
    // reopening together.
    engine::LogCapture capture;
    {
        SqliteSettingsStore store(path);
        store.setInt("Quest", 5);
        store.setString("Scene", "MainScene");
        store.commit();
        // Flush the journal into the file first, so the spoiled file is what the next write reads.
        runSql(path, "PRAGMA wal_checkpoint(TRUNCATE);");
        // This truncates and rewrites the same file, so the open store meets the junk through the
        // handle it already has.
        writeFile(path, randomBytes(65536, 3));
        store.setInt("TotalScore", 300);
        store.commit();
        // No commit follows: closing the store must save into the replacement file as well.
        store.setInt("Tutorial", 1);
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("damaged"), std::string::npos) << capture.lines()[0];
    SqliteSettingsStore reopened(path);
    EXPECT_EQ(capture.lines().size(), 1u);
    // The file held nothing but junk, so "Quest" and "Scene" can only have come from the store's
    // memory.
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
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture capture;
    store.setInt("Quest", 2);
    store.setString("Scene", "CutScene");
    store.commit();
    store.remove("Scene");
    store.setInt("TotalScore", 50);
    store.commit();
    // Two commits failed but the player is told once.
    EXPECT_EQ(capture.count("could not save"), 1u);
    EXPECT_EQ(store.getInt("Quest"), 2);
    // Pending writes count by key, not by call: four calls touched "Quest", "Scene" and
    // "TotalScore", which makes 3, with the removal of "Scene" in place of its earlier write.
    EXPECT_EQ(store.pendingCount(), 3u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing new was set, so this commit has only the kept writes to carry.
    store.commit();
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_EQ(capture.count("works again"), 1u);

    // The first store is still open, so what is read here was put on disk by its commit and not by
    // its closing.
    SqliteSettingsStore reopened(path);
    EXPECT_EQ(reopened.getInt("Quest"), 2);
    EXPECT_FALSE(reopened.has("Scene"));
    EXPECT_EQ(reopened.getInt("TotalScore"), 50);
}

} // namespace
