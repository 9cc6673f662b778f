/*
 * Each test gets a directory named after itself, wiped before use so that files from an
 * interrupted run cannot leak in.
 */
#pragma once
// A fresh directory under the build folder for one test, removed when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace wisp_test {

class TestDir {
  public:
    TestDir() {
        // This is null outside a running test, so create a TestDir only within one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // "All/Suite.Case/0" becomes "All_Suite.Case_0", one directory instead of three nested
        // ones.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::path(WISP_BINARY_DIR) / "test-data" / name;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() {
        std::error_code ec;
        // A test may have taken away write permission, which would block the removal.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace wisp_test
