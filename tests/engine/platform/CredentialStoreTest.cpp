/*
 * Checks a password store both by what it returns and by what it leaves on disk: permissions,
 * contents, and files removed or set aside. The tests work in a temporary directory, damage or
 * expose the key or table between calls, then go on with the same store object to see it recover
 * or refuse. Reopening the directory with a second store separates what was saved from what was
 * only in memory. Console captures pick up the warnings that an empty result cannot carry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/TestDir.hpp"
#include "engine/platform/CredentialStore.hpp"

namespace {

using engine::data::AtomicFile;
using engine::data::Console;
using engine::platform::CredentialStore;

mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type that stat reports beside the permissions: a plain file's
    // 0100600 becomes 0600.
    return info.st_mode & 0777;
}

// True when some file below dir holds the bytes.
bool on_disk(const std::filesystem::path& dir, const std::string& bytes) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        auto text = AtomicFile::read_file(e.path());
        // The search runs over raw bytes, so it also works on sealed, non-text content. A file
        // that cannot be read counts as not holding the bytes.
        if (text && text->find(bytes) != std::string::npos) return true;
    }
    return false;
}

TEST(CredentialStore, StoresPasswordsPerEmailEncrypted) {
    wisp_test::TestDir dir;
    const std::string password = "correct horse battery staple";
    {
        // The inner scope ends this store before the next one opens the directory, so the later
        // reads must come from the files. Setting bob twice shows that the second password
        // replaces the first.
        CredentialStore store(dir.path());
        EXPECT_FALSE(store.get("ada@example.org").has_value());
        ASSERT_TRUE(store.set("ada@example.org", password));
        ASSERT_TRUE(store.set("bob@example.org", "bob-pass-1"));
        ASSERT_TRUE(store.set("bob@example.org", "bob-pass-2"));
    }
    CredentialStore store(dir.path());  // a later run
    EXPECT_EQ(store.get("ada@example.org"), password);
    EXPECT_EQ(store.get("bob@example.org"), "bob-pass-2");
    // Emails are matched exactly, so a different letter case is a different entry.
    EXPECT_FALSE(store.get("ADA@example.org").has_value());

    EXPECT_FALSE(on_disk(dir.path(), password));
    EXPECT_FALSE(on_disk(dir.path(), "bob-pass-2"));
    EXPECT_FALSE(on_disk(dir.path(), "ada@example.org"));

    ASSERT_TRUE(store.erase("ada@example.org"));
    // Erasing an email that was never stored counts as success.
    ASSERT_TRUE(store.erase("nobody@example.org"));
    EXPECT_FALSE(store.get("ada@example.org").has_value());
    EXPECT_EQ(store.get("bob@example.org"), "bob-pass-2");

    ASSERT_TRUE(store.erase_all());
    EXPECT_FALSE(store.get("bob@example.org").has_value());
    EXPECT_FALSE(std::filesystem::exists(store.file()));
    EXPECT_FALSE(std::filesystem::exists(store.key_file()));
    ASSERT_TRUE(store.erase_all());  // nothing left to erase
}

TEST(CredentialStore, KeyAndTableAreOwnerOnlyWhateverTheUmask) {
    wisp_test::TestDir dir;
    // With the mask cleared, the mode the store asks for reaches the disk unfiltered; a mask of
    // 077 would turn even 0666 into 0600 and hide a careless mode. The mask belongs to the whole
    // process, so it is put back before the checks.
    const mode_t old_mask = ::umask(0);
    CredentialStore store(dir.path());
    ASSERT_TRUE(store.set("ada@example.org", "pw"));
    ::umask(old_mask);
    EXPECT_EQ(mode_of(store.key_file()), 0600u);
    EXPECT_EQ(mode_of(store.file()), 0600u);
}

TEST(CredentialStore, AKeyOthersCanReadIsReplaced) {
    for (mode_t exposed : {0644, 0640, 0604, 0660}) {
        // The trace prints the mode in decimal: 0644 shows as 420, 0640 as 416, 0604 as 388 and
        // 0660 as 432.
        SCOPED_TRACE(exposed);
        wisp_test::TestDir dir;
        CredentialStore store(dir.path());
        ASSERT_TRUE(store.set("ada@example.org", "old-password"));
        // The old key is copied before the store discards it, so the end of the loop can prove
        // that a new key was made and not the same one with tighter permissions.
        const std::string old_key = AtomicFile::read_file(store.key_file()).value();
        ASSERT_EQ(::chmod(store.key_file().c_str(), exposed), 0);

        Console::Capture capture;
        EXPECT_FALSE(store.get("ada@example.org").has_value());
        EXPECT_TRUE(capture.contains("could be read by other users"));
        // The passwords sealed with the exposed key are gone, not kept aside.
        EXPECT_FALSE(std::filesystem::exists(store.file()));
        EXPECT_FALSE(std::filesystem::exists(store.key_file()));

        ASSERT_TRUE(store.set("ada@example.org", "new-password"));
        EXPECT_EQ(mode_of(store.key_file()), 0600u);
        EXPECT_NE(AtomicFile::read_file(store.key_file()).value(), old_key);
        EXPECT_EQ(store.get("ada@example.org"), "new-password");
    }
}

TEST(CredentialStore, RefusesAKeyThatIsNotAPlainFile) {
    wisp_test::TestDir dir;
    CredentialStore store(dir.path());
    ASSERT_TRUE(AtomicFile::replace(dir / "elsewhere", std::string(32, 'k')));
    std::filesystem::create_symlink(dir / "elsewhere", store.key_file());
    Console::Capture capture;
    // Storing reports the refusal in its result, while reading can only return nothing and leaves
    // its reason on the console. The capture therefore starts before both calls.
    auto result = store.set("ada@example.org", "pw");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("symbolic link"), std::string::npos) << result.error();
    EXPECT_FALSE(store.get("ada@example.org").has_value());
    EXPECT_TRUE(capture.contains("symbolic link"));
}

TEST(CredentialStore, DamagedFilesAreKeptAsideAndStoringStartsAfresh) {
    wisp_test::TestDir dir;
    CredentialStore store(dir.path());
    ASSERT_TRUE(store.set("ada@example.org", "pw"));
    std::string sealed = AtomicFile::read_file(store.file()).value();
    // Flipping one bit near the end leaves the size unchanged, so the damage has to be noticed
    // from the content.
    sealed[sealed.size() - 3] ^= 0x20;
    ASSERT_TRUE(AtomicFile::replace(store.file(), sealed));

    Console::Capture capture;
    EXPECT_FALSE(store.get("ada@example.org").has_value());
    ASSERT_TRUE(store.set("bob@example.org", "bob-pw"));
    EXPECT_EQ(store.get("bob@example.org"), "bob-pw");
    EXPECT_FALSE(store.get("ada@example.org").has_value());
    bool kept = false;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix; the rest of the name is left open.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        kept |= e.path().filename().string().rfind("credentials.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);

    // A key of the wrong size is damaged: a new key is made and the table it sealed set aside.
    ASSERT_TRUE(AtomicFile::replace(store.key_file(), "short"));
    ASSERT_TRUE(store.set("cy@example.org", "cy-pw"));
    EXPECT_EQ(store.get("cy@example.org"), "cy-pw");
    EXPECT_FALSE(store.get("bob@example.org").has_value());
}

TEST(CredentialStore, PasswordsThatPassThroughAreHiddenFromTheConsole) {
    wisp_test::TestDir dir;
    {
        CredentialStore store(dir.path());
        ASSERT_TRUE(store.set("ada@example.org", "pa55-Word-for-log"));
    }
    // The store is already destroyed here, so hiding the password must not depend on a live store.
    Console::Capture capture;
    Console::log("password=pa55-Word-for-log");
    EXPECT_EQ(capture.lines().back(), "password=***");
}

}  // namespace
