// Crash trials: a child process saves the two record files over and over, acknowledging each
// round through a pipe, and is killed with SIGKILL at a random moment. After every kill each
// file must read back whole, as the last acknowledged round or the one in flight (never an
// older one, never torn), and the next start must leave no temporary file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "TrialDir.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/RecordFile.hpp"

using engine::data::RecordFile;

namespace {

constexpr int kTrials = 300;
constexpr auto kTimeBudget = std::chrono::seconds(40);

// The child: saves User.dat, then MissedAPI.dat, then acknowledges the round, for ever.
[[noreturn]] void SaveForEver(const std::filesystem::path& dir, int ack, unsigned seed) {
    std::minstd_rand random(seed);
    for (std::int32_t round = 1;; ++round) {
        const std::string pad(random() % 48000, 'a' + static_cast<char>(round % 26));
        const std::string user = R"({"round":)" + std::to_string(round) + R"(,"pad":")" + pad + "\"}";
        const std::string queue = R"({"_mCounter":)" + std::to_string(round) + "}";
        if (!RecordFile::save_payload(dir / "User.dat", "User", 1, user) ||
            !RecordFile::save_payload(dir / "MissedAPI.dat", "MissedAPIs", 1, queue))
            ::_exit(3);
        if (::write(ack, &round, sizeof round) != sizeof round) ::_exit(4);
    }
}

// The round a file holds, 0 when it does not exist; fails the test when it is unreadable.
int RoundIn(const std::filesystem::path& file, const char* type, const char* key) {
    auto loaded = RecordFile::load_payload(file, type);
    if (loaded.not_found()) return 0;
    EXPECT_TRUE(loaded) << file << ": " << loaded.error();
    if (!loaded || !(*loaded)[key].is_number_integer()) return -1;
    return (*loaded)[key].get<int>();
}

}  // namespace

// Only what a writer that is gone left behind is cleared: a temporary file of a process that
// still runs may be a save in flight.
TEST(KillTrial, ClearsTheTemporariesOfGoneWritersOnly) {
    TrialDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string prefix = ".User.dat.tmp-";
    for (const std::string& name : {prefix + std::to_string(child) + "-0",      // gone
                                   prefix + std::to_string(::getpid()) + "-3",  // this process
                                   prefix + "1-0",                              // init runs
                                   ".MissedAPI.dat.tmp-" + std::to_string(child) + "-1"})
        std::ofstream(dir / name) << "partial";
    EXPECT_EQ(engine::data::AtomicFile::remove_stale_temporaries_of(dir / "User.dat"), 2);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".MissedAPI.dat.tmp-" + std::to_string(child) + "-1",
                                                     prefix + "1-0"}));
}

TEST(KillTrial, EveryRecordFileReadsBackAsAnAcknowledgedOrTheInFlightRound) {
    TrialDir dir;
    engine::data::Console::set_enabled(false);
    std::mt19937 random(std::random_device{}());
    const auto start = std::chrono::steady_clock::now();
    int trials = 0, leftovers = 0;
    for (; trials < kTrials && std::chrono::steady_clock::now() - start < kTimeBudget; ++trials) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const unsigned seed = random();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            SaveForEver(dir.path(), pipe_fds[1], seed);
        }
        ::close(pipe_fds[1]);
        ::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        // Everything the child acknowledged before it died.
        std::int32_t acked = 0;
        for (std::int32_t round; ::read(pipe_fds[0], &round, sizeof round) == sizeof round;)
            acked = round;
        ::close(pipe_fds[0]);

        for (const auto& name : dir.names())
            if (name.find(".tmp-") != std::string::npos) ++leftovers;
        // Each trial's child starts again from round 1, so "acknowledged" is this trial's.
        const int user = RoundIn(dir / "User.dat", "User", "round");
        const int queue = RoundIn(dir / "MissedAPI.dat", "MissedAPIs", "_mCounter");
        EXPECT_TRUE(user == queue || user == queue + 1) << "trial " << trials << ": User.dat " << user << ", MissedAPI.dat " << queue;
        if (acked > 0) {
            EXPECT_TRUE(user == acked || user == acked + 1) << "trial " << trials << ": acked " << acked << ", User.dat " << user;
            EXPECT_TRUE(queue == acked || queue == acked + 1) << "trial " << trials << ": acked " << acked << ", MissedAPI.dat " << queue;
        }
        // Reading is what the next start does first; it clears what the killed writer left.
        for (const auto& name : dir.names())
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "trial " << trials << " left " << name;
        if (HasFailure()) break;
        std::error_code ec;
        std::filesystem::remove(dir / "User.dat", ec);
        std::filesystem::remove(dir / "MissedAPI.dat", ec);
    }
    engine::data::Console::set_enabled(true);
    EXPECT_GE(trials, 50) << "too few trials ran in the time budget";
    RecordProperty("trials", trials);
    RecordProperty("temporaries_left_by_kills", leftovers);
    std::printf("%d kill trials, %d temporary files left by killed writers and cleared\n", trials,
                leftovers);
}
