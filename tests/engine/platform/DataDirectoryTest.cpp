/*
 * Checks where the data directory is placed, when it is created and how it fails. The chosen path
 * is static state shared by the process, so the test that changes it clears it at the end.
 * Environment variables are changed through a scoped guard that restores them, which keeps the
 * cases independent of each other and of the machine.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/data/TestDir.hpp"
#include "engine/platform/DataDirectory.hpp"

namespace {

using engine::platform::DataDirectory;

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv or unsetenv may invalidate the
        // pointer getenv returned. An empty optional records that the variable was unset, so the
        // destructor removes it again instead of leaving it blank.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectory, DefaultFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DataDirectory::default_path(), "/srv/data/wisp");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
        ScopedEnv home("HOME", "/home/ada");
        EXPECT_EQ(DataDirectory::default_path(), "/home/ada/.local/share/wisp");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/ada");
        EXPECT_EQ(DataDirectory::default_path(), "/home/ada/.local/share/wisp");
    }
}

TEST(DataDirectory, IsCreatedPrivateOnFirstUse) {
    wisp_test::TestDir dir;
    const auto target = dir / "nested" / "wisp";
    const char* argv[] = {"wisp", "--headless", "--data-dir", target.c_str()};
    // Reading the arguments only records the path; the directory appears when file() first needs
    // it.
    DataDirectory::set_from_args(4, argv);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(DataDirectory::file("User.dat"), target / "User.dat");
    ASSERT_TRUE(std::filesystem::is_directory(target));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Removed while running, it comes back on the next use.
    std::filesystem::remove_all(target);
    EXPECT_EQ(DataDirectory::path(), target);
    EXPECT_TRUE(std::filesystem::is_directory(target));

    const std::string eq = "--data-dir=" + (dir / "other").string();
    const char* argv2[] = {"wisp", eq.c_str()};
    DataDirectory::set_from_args(2, argv2);
    EXPECT_EQ(DataDirectory::path(), dir / "other");

    // A path that cannot be a directory fails clearly.
    std::filesystem::create_directories(dir.path());
    { std::ofstream(dir / "file") << "x"; }
    // The parent is a regular file, so no directory can be created beneath it.
    DataDirectory::set(dir / "file" / "sub");
    EXPECT_FALSE(DataDirectory::ensure());
    DataDirectory::set({});
}

}  // namespace
