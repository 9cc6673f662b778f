#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/TestDir.hpp"

namespace {

using engine::data::AtomicFile;
using engine::data::ErrorKind;

std::size_t entries_in(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(AtomicFile, ReplacesAndReadsBack) {
    wisp_test::TestDir dir;
    const auto path = dir / "User.dat";
    ASSERT_TRUE(AtomicFile::replace(path, "first"));
    ASSERT_TRUE(AtomicFile::replace(path, std::string("sec\0ond", 7)));
    auto back = AtomicFile::read_file(path);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, std::string("sec\0ond", 7));
    ASSERT_TRUE(AtomicFile::replace(path, ""));
    EXPECT_EQ(AtomicFile::read_file(path).value(), "");
    EXPECT_EQ(entries_in(dir.path()), 1u);  // no temporary file is left behind
}

TEST(AtomicFile, ModeIsExactWhateverTheUmask) {
    wisp_test::TestDir dir;
    const mode_t old_mask = ::umask(0);
    ASSERT_TRUE(AtomicFile::replace(dir / "open", "x", 0644));
    ::umask(077);
    ASSERT_TRUE(AtomicFile::replace(dir / "default", "x"));
    ASSERT_TRUE(AtomicFile::replace(dir / "shared", "x", 0640));
    ::umask(old_mask);
    auto mode = [&](const char* name) {
        struct stat info {};
        EXPECT_EQ(::stat((dir / name).c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode("open"), 0644u);
    EXPECT_EQ(mode("default"), 0600u);
    EXPECT_EQ(mode("shared"), 0640u);
}

TEST(AtomicFile, ErrorsComeBackAsValues) {
    wisp_test::TestDir dir;
    auto missing = AtomicFile::read_file(dir / "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error_kind(), ErrorKind::NotFound);

    auto directory = AtomicFile::read_file(dir.path());
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error_kind(), ErrorKind::Failed);

    auto no_dir = AtomicFile::replace(dir / "absent" / "file", "x");
    ASSERT_FALSE(no_dir);
    EXPECT_NE(no_dir.error().find("absent"), std::string::npos);

    // A directory in the way of the rename fails and leaves no temporary file.
    std::filesystem::create_directory(dir / "blocked");
    std::filesystem::create_directory(dir / "blocked" / "inner");
    EXPECT_FALSE(AtomicFile::replace(dir / "blocked", "x"));
    EXPECT_EQ(entries_in(dir.path()), 1u);

    if (::geteuid() != 0) {  // root ignores permissions
        std::filesystem::create_directory(dir / "readonly");
        std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        EXPECT_FALSE(AtomicFile::replace(dir / "readonly" / "f", "x"));
    }

    ASSERT_TRUE(AtomicFile::replace(dir / "gone", "x"));
    EXPECT_TRUE(AtomicFile::remove(dir / "gone"));
    EXPECT_TRUE(AtomicFile::remove(dir / "gone"));  // already absent
    EXPECT_TRUE(AtomicFile::read_file(dir / "gone").not_found());
}

// Content that shows on its own whether it is whole: a generation number, then 2 MB of one
// letter chosen by the generation, then an end marker.
std::string generation(int n) {
    std::string text = "generation " + std::to_string(n) + "\n";
    text.append(2 * 1024 * 1024, static_cast<char>('a' + n % 26));
    text += "\nend " + std::to_string(n) + "\n";
    return text;
}

TEST(AtomicFile, AKilledWriterNeverLeavesATornFile) {
    wisp_test::TestDir dir;
    const auto path = dir / "MissedAPI.dat";
    ASSERT_TRUE(AtomicFile::replace(path, generation(0)));

    std::mt19937 random(12345);
    std::set<int> seen;
    int next_generation = 1;
    // At least 25 kills, more on a slow machine until writes have been seen to complete.
    for (int round = 0; round < 25 || (seen.size() < 3 && round < 80); ++round) {
        const int first = next_generation;
        next_generation += 1000;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = first;; ++n) (void)AtomicFile::replace(path, generation(n));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60'000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto text = AtomicFile::read_file(path);
        ASSERT_TRUE(text) << text.error();
        const int n = std::stoi(text->substr(11));
        EXPECT_EQ(*text, generation(n)) << "torn file in round " << round;
        seen.insert(n);
    }
    // The kills landed at different moments: several generations were found.
    EXPECT_GE(seen.size(), 3u);
}

// Start-up tidies what killed writers left: their temporaries in the folder and below it go,
// those of a process that still runs (here the parent) stay, and so does anything else.
TEST(AtomicFile, StaleTemporariesGoAndLiveOnesStay) {
    wisp_test::TestDir dir;
    std::filesystem::create_directories(dir / "User_a" / "Painting");
    const std::string live = ".b.tmp-" + std::to_string(::getppid()) + "-0";
    const std::string own = ".c.tmp-" + std::to_string(::getpid()) + "-1";
    for (const auto& name : {dir / ".User.dat.tmp-999999999-0", dir / "User_a" / "Painting" / ".1.png.tmp-999999998-7",
                             dir / live, dir / own, dir / "User.dat", dir / ".tmp-1-2", dir / ".a.tmp-x-1", dir / ".a.tmp-1-"})
        ASSERT_TRUE(AtomicFile::replace(name, "x"));
    EXPECT_EQ(AtomicFile::remove_stale_temporaries(dir.path(), false), 2);  // the dead writer's and our own
    EXPECT_TRUE(std::filesystem::exists(dir / "User_a" / "Painting" / ".1.png.tmp-999999998-7"));
    EXPECT_EQ(AtomicFile::remove_stale_temporaries(dir.path(), true), 1);
    for (const auto& kept : {live, std::string("User.dat"), std::string(".tmp-1-2"), std::string(".a.tmp-x-1"), std::string(".a.tmp-1-")})
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    EXPECT_FALSE(std::filesystem::exists(dir / own));
}

}  // namespace
