/*
 * Checks a store of int, float and string values that live in memory until save() writes them to
 * one file. The tests write through one PreferenceStore and usually read back through a new one on
 * the same path, so the values seen have come from disk. Two tests write the file themselves with
 * AtomicFile, to see how damaged or unsuitable contents are loaded. The last one uses the shared()
 * store, which takes its place from DataDirectory and must be reset for a new directory to count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/TestDir.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/platform/PreferenceStore.hpp"

namespace {

using engine::data::AtomicFile;
using engine::data::Console;
using engine::platform::PreferenceStore;

// rfind(prefix, 0) can match only at position 0, so this is a starts-with test that doesn't search
// the rest of the name.
std::size_t files_starting_with(const std::filesystem::path& dir, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(PreferenceStore, TypedValuesPersistOnlyWhenSaved) {
    wisp_test::TestDir dir;
    const auto file = dir / "prefs";
    {
        // The inner scope ends this store before the next one opens the same file, as a restart
        // would.
        PreferenceStore prefs(file);
        EXPECT_FALSE(prefs.has_key("IsSoundOn"));
        EXPECT_EQ(prefs.get_int("IsSoundOn", 1), 1);
        prefs.set_int("IsSoundOn", 0);
        prefs.set_int("min", INT_MIN);
        // 0.1 has no exact binary form, so the exact comparison after reloading holds only if
        // enough digits were written.
        prefs.set_float("volume", 0.1f);
        // A whole number must keep its float type in the file: after reloading, get_int("whole",
        // -1) has to give -1, not 2.
        prefs.set_float("whole", 2.0f);
        prefs.set_string("devicetoken", "tok \"ü\" \n");
        prefs.set_string("empty", "");
        EXPECT_TRUE(prefs.has_unsaved_changes());
        ASSERT_TRUE(prefs.save());
        EXPECT_FALSE(prefs.has_unsaved_changes());
        prefs.set_int("unsaved", 5);  // never saved: gone after a restart
    }
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.get_int("IsSoundOn", 1), 0);
    EXPECT_EQ(prefs.get_int("min"), INT_MIN);
    EXPECT_EQ(prefs.get_float("volume"), 0.1f);
    EXPECT_EQ(prefs.get_float("whole"), 2.0f);
    EXPECT_EQ(prefs.get_string("devicetoken"), "tok \"ü\" \n");
    EXPECT_TRUE(prefs.has_key("empty"));
    EXPECT_FALSE(prefs.has_key("unsaved"));

    // A key read as another type than it holds gives the fallback.
    EXPECT_EQ(prefs.get_int("volume", -1), -1);
    EXPECT_EQ(prefs.get_int("whole", -1), -1);
    EXPECT_EQ(prefs.get_float("IsSoundOn", -1.0f), -1.0f);
    EXPECT_EQ(prefs.get_string("IsSoundOn", "none"), "none");
    // Writing another type replaces the value.
    prefs.set_string("IsSoundOn", "yes");
    EXPECT_EQ(prefs.get_int("IsSoundOn", 7), 7);
    EXPECT_EQ(prefs.get_string("IsSoundOn"), "yes");
}

TEST(PreferenceStore, DeletingKeysAndEverything) {
    wisp_test::TestDir dir;
    const auto file = dir / "prefs";
    PreferenceStore prefs(file);
    prefs.set_int("a", 1);
    prefs.set_int("b", 2);
    ASSERT_TRUE(prefs.save());
    prefs.delete_key("a");
    // Deleting an absent key does no harm, and the save that follows still succeeds.
    prefs.delete_key("missing");
    EXPECT_FALSE(prefs.has_key("a"));
    ASSERT_TRUE(prefs.save());
    EXPECT_FALSE(PreferenceStore(file).has_key("a"));
    EXPECT_EQ(PreferenceStore(file).get_int("b"), 2);

    prefs.delete_all();
    ASSERT_TRUE(prefs.save());
    PreferenceStore after(file);
    EXPECT_FALSE(after.has_key("b"));
    EXPECT_EQ(after.get_int("b", 9), 9);
}

TEST(PreferenceStore, NothingIsWrittenWithoutAChange) {
    wisp_test::TestDir dir;
    PreferenceStore prefs(dir / "prefs");
    // Saving an untouched store counts as success although no file appears.
    ASSERT_TRUE(prefs.save());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs"));
}

TEST(PreferenceStore, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Cut-off JSON, valid JSON with an array at the top and bytes that aren't JSON are all handled
    // alike.
    for (const char* damaged : {"{\"IsSoundOn\": 1,", "[1, 2]", "\x01\x02garbage", ""}) {
        SCOPED_TRACE(damaged);
        wisp_test::TestDir dir;
        const auto file = dir / "prefs";
        ASSERT_TRUE(AtomicFile::replace(file, damaged));
        Console::Capture capture;
        PreferenceStore prefs(file);
        EXPECT_FALSE(prefs.has_key("IsSoundOn"));
        // The damaged contents leave the original name, so the next save can't overwrite them; one
        // "prefs.corrupt-" file remains and the console message names it.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(files_starting_with(dir.path(), "prefs.corrupt-"), 1u);
        EXPECT_TRUE(capture.contains("prefs.corrupt-"));

        prefs.set_int("IsSoundOn", 1);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(PreferenceStore(file).get_int("IsSoundOn"), 1);
    }
}

TEST(PreferenceStore, ValuesOfOtherTypesInTheFileAreSkipped) {
    wisp_test::TestDir dir;
    // A value that doesn't fit is dropped alone, and its neighbours still load. 99999999999 is
    // above the largest 32-bit int, 2147483647, and is skipped, not clamped.
    ASSERT_TRUE(AtomicFile::replace(
        dir / "prefs", R"({"flag": true, "list": [1], "huge": 99999999999, "ok": 3, "neg": -4})"));
    PreferenceStore prefs(dir / "prefs");
    EXPECT_FALSE(prefs.has_key("flag"));
    EXPECT_FALSE(prefs.has_key("list"));
    EXPECT_FALSE(prefs.has_key("huge"));
    EXPECT_EQ(prefs.get_int("ok"), 3);
    EXPECT_EQ(prefs.get_int("neg"), -4);
}

TEST(PreferenceStore, SaveFailureIsReported) {
    wisp_test::TestDir dir;
    Console::Capture capture;
    // Nothing creates the "gone" directory, so the write has no place to go.
    PreferenceStore prefs(dir / "gone" / "prefs");
    prefs.set_int("a", 1);
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.has_unsaved_changes());  // still to be written
    EXPECT_TRUE(capture.contains("Could not save the preferences"));
}

TEST(PreferenceStore, SharedStoreLivesInTheDataDirectory) {
    wisp_test::TestDir dir;
    engine::platform::DataDirectory::set(dir.path());
    // Drops any shared store made earlier, so that the next shared() call picks up the directory
    // just set.
    PreferenceStore::reset_shared();
    PreferenceStore::shared().set_string("devicetoken", "abc");
    ASSERT_TRUE(PreferenceStore::shared().save());
    EXPECT_EQ(PreferenceStore::shared().file(), dir / "prefs");
    // Without this reset the value could come from memory, and the check would say nothing about
    // the file.
    PreferenceStore::reset_shared();
    EXPECT_EQ(PreferenceStore::shared().get_string("devicetoken"), "abc");
    // Later tests must not inherit a shared store tied to this test's directory.
    PreferenceStore::reset_shared();
    engine::platform::DataDirectory::set({});
}

}  // namespace
