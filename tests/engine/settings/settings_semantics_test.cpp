// The behaviour every settings store shares, checked on the in-memory store and on the SQLite
// store; the SQLite store must also show the same values after it is closed and opened again.
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/sqlite_settings_store.h"
#include "temp_folder.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using engine::SettingsStore;

// What one key must read as through has, getInt and getString together. The getter of the other
// kind gives its default: an integer key reads as an empty string, and a text key as 0.
struct Expect {
    std::string key;
    bool has;
    std::int32_t intValue;
    std::string stringValue;
};

// run makes the writes and expects lists the reads that must follow, so the same case serves both
// stores.
struct Case {
    const char* name;
    std::function<void(SettingsStore&)> run;
    std::vector<Expect> expects;
};

using namespace std::string_literals;

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores. Some cases call commit midway, so that the final reads mix saved and pending
// changes.
const Case kCases[] = {
    {"AbsentKeysReadAsDefaults",
     [](SettingsStore&) {},
     {{"Quest", false, 0, ""}, {"", false, 0, ""}}},
    {"IntegersKeepTheirFullRange",
     [](SettingsStore& s) {
         s.setInt("min", INT32_MIN);
         s.setInt("max", INT32_MAX);
         s.setInt("minusOne", -1);
         s.setInt("zero", 0);
     },
     {{"min", true, INT32_MIN, ""},
      {"max", true, INT32_MAX, ""},
      {"minusOne", true, -1, ""},
      {"zero", true, 0, ""}}},
    {"StringsKeepEveryByte",
     [](SettingsStore& s) {
         s.setString("empty", "");
         s.setString("utf8", "Snow leopard \xE2\x9D\x84");
         // The s suffix keeps all three bytes; a plain literal would end at the nul when turned
         // into a string.
         s.setString("nul", "a\0b"s);
         s.setString("long", std::string(5000, 'x'));
     },
     {{"empty", true, 0, ""},
      {"utf8", true, 0, "Snow leopard \xE2\x9D\x84"},
      {"nul", true, 0, "a\0b"s},
      {"long", true, 0, std::string(5000, 'x')}}},
    {"KeysAreCaseSensitive",
     [](SettingsStore& s) { s.setInt("Quest", 3); },
     {{"Quest", true, 3, ""}, {"quest", false, 0, ""}, {"QUEST", false, 0, ""}}},
    {"TheEmptyKeyIsAKey", [](SettingsStore& s) { s.setInt("", 7); }, {{"", true, 7, ""}}},
    {"AWriteOfTheOtherKindReplacesTheValue",
     [](SettingsStore& s) {
         // Both directions are tried: a goes from text to integer and b from integer to text.
         // Nothing of the old value may show through the other getter.
         s.setString("a", "text");
         s.setInt("a", 5);
         s.setInt("b", 5);
         s.setString("b", "text");
     },
     {{"a", true, 5, ""}, {"b", true, 0, "text"}}},
    {"TheLastWriteWins",
     [](SettingsStore& s) {
         s.setInt("a", 1);
         s.setInt("a", 2);
         s.commit();
         // Written after a commit and still pending when checked, so reads must prefer it to the
         // saved 2. The same holds for b below.
         s.setInt("a", 3);
         s.setString("b", "x");
         s.commit();
         s.setString("b", "y");
     },
     {{"a", true, 3, ""}, {"b", true, 0, "y"}}},
    {"RemoveDeletesOneKey",
     [](SettingsStore& s) {
         s.setInt("a", 1);
         s.setString("b", "x");
         s.setInt("c", 2);
         s.commit();
         // Three different removals: a is already saved, "never" was not written at all, and d is
         // written and removed with no commit between.
         s.remove("a");
         s.remove("never");
         s.setInt("d", 4);
         s.remove("d");
     },
     {{"a", false, 0, ""}, {"b", true, 0, "x"}, {"c", true, 2, ""}, {"d", false, 0, ""}}},
    {"RemovedKeysCanBeWrittenAgain",
     [](SettingsStore& s) {
         s.setInt("a", 1);
         s.commit();
         // Removed and written again before the next commit, so the 2 must win over the pending
         // removal. b takes the other path: removed while pending, then written after the commit.
         s.remove("a");
         s.setInt("a", 2);
         s.setInt("b", 1);
         s.remove("b");
         s.commit();
         s.setString("b", "back");
     },
     {{"a", true, 2, ""}, {"b", true, 0, "back"}}},
    {"RemoveAllThenWrite",
     [](SettingsStore& s) {
         s.setInt("a", 1);
         s.setString("b", "x");
         s.commit();
         s.setInt("c", 3);
         // Must clear the saved a and b as well as the pending c, but not d, which is written
         // afterwards.
         s.removeAll();
         s.setInt("d", 4);
     },
     {{"a", false, 0, ""}, {"b", false, 0, ""}, {"c", false, 0, ""}, {"d", true, 4, ""}}},
    {"RemoveAllAfterPendingRemovals",
     [](SettingsStore& s) {
         s.setInt("a", 1);
         s.commit();
         s.remove("a");
         // Runs while the removal of a is still pending; the second call then finds nothing left
         // to remove.
         s.removeAll();
         s.removeAll();
     },
     {{"a", false, 0, ""}}},
};

void checkAll(const SettingsStore& store, const Case& c, const char* when) {
    for (const Expect& e : c.expects) {
        // Adds the stage and the key to a failure message. The checks are EXPECT, so one wrong key
        // does not hide the others.
        SCOPED_TRACE(std::string(when) + ", key \"" + e.key + "\"");
        EXPECT_EQ(store.has(e.key), e.has);
        EXPECT_EQ(store.getInt(e.key), e.intValue);
        EXPECT_EQ(store.getString(e.key), e.stringValue);
    }
}

class SettingsSemantics : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsSemantics, MemoryStore) {
    engine::MemorySettingsStore store;
    GetParam().run(store);
    checkAll(store, GetParam(), "memory");
}

TEST_P(SettingsSemantics, SqliteStoreBeforeAndAfterReopening) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    {
        engine::SqliteSettingsStore store(path);
        // Stops here if the store is not backed by its file, since the comparison after reopening
        // would then mean nothing.
        ASSERT_TRUE(store.persistent());
        GetParam().run(store);
        checkAll(store, GetParam(), "before closing");
        // No commit here: closing the store saves what is pending.
    }
    // Opened only after the block above has destroyed the first store, so these values come from
    // the file and not from that store's memory.
    engine::SqliteSettingsStore reopened(path);
    checkAll(reopened, GetParam(), "after reopening");
}

// Makes one test of each kind per table row and names it after the row, so a failure names its
// case instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, SettingsSemantics, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
