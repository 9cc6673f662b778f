// Crash trials of the real program: `wisp`, signed in, goes online and offline, to the
// background and back and reopens the map over and over (each step saves the queue, the
// preferences, the logs or the record) and is killed with SIGKILL at a random moment. After
// every kill each file it keeps reads back whole and nothing was kept aside as unreadable;
// the next start opens the map, still signed in, and leaves no temporary file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/RecordFile.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 12;

// Starts the program with these arguments, its output thrown away.
pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(WISP_APP)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(WISP_APP, argv.data());
    ::_exit(127);
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Runs the program to its end, at most a minute: a run that stalls is killed and reads as -2,
// so a stall fails here with its trial named instead of running into the test's time limit.
int RunToEnd(const std::vector<std::string>& args) {
    const pid_t pid = Start(args);
    int status = 0;
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 20) {
        if (waited >= 60'000) {
            ::kill(pid, SIGKILL);
            Wait(pid);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The app's own files, the embedded service's folder left out (SQLite keeps its own journal).
std::vector<fs::path> AppFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path().filename() == "service") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) out.push_back(it->path());
    }
    return out;
}

class AppKillTrial : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(WISP_BINARY_DIR) / "test-data" / ("app-kill-trials-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto scripts = fs::path(WISP_SOURCE_DIR) / "tests";
        ASSERT_EQ(RunToEnd({"--headless", "--data-dir", (dir / "data").string(), "--script",
                       (scripts / "account" / "register_and_sign_in.wisp").string()}),
                  0);
        busy = dir / "busy.wisp";
        std::ofstream out(busy);
        out << "expect scene MapScene\n";
        for (int i = 0; i < 80; ++i) out << "online\nwait 0.2\noffline\nbackground\nforeground\nload MapScene\n";
        check = dir / "check.wisp";
        std::ofstream(check) << "expect scene MapScene\nquit\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, busy, check;
};

}  // namespace

TEST_F(AppKillTrial, EveryFileReadsBackWholeAndTheNextStartIsSignedInWithNoLeftovers) {
    const fs::path data = dir / "data";
    std::mt19937 random(std::random_device{}());
    int killedWhileRunning = 0, leftovers = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const pid_t app = Start({"--headless", "--offline", "--data-dir", data.string(), "--script", busy.string()});
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 2500)(random)));
        ::kill(app, SIGKILL);
        if (WIFSIGNALED(Wait(app))) ++killedWhileRunning;

        for (const auto& file : AppFiles(data)) {
            const std::string name = file.filename().string();
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << "trial " << trial << ": " << file;
            if (name.find(".tmp-") != std::string::npos) {  // the next start clears these
                ++leftovers;
                continue;
            }
            if (file.extension() == ".dat") {
                auto decoded = engine::data::RecordFile::decode(Read(file));
                EXPECT_TRUE(decoded) << "trial " << trial << ": " << file << ": "
                                     << (decoded ? "" : decoded.error());
            } else if (name == "prefs" || file.extension() == ".json") {
                EXPECT_TRUE(nlohmann::json::accept(Read(file))) << "trial " << trial << ": " << file << " is torn";
            }
        }

        EXPECT_EQ(RunToEnd({"--headless", "--offline", "--data-dir", data.string(), "--script", check.string()}), 0)
            << "trial " << trial << ": the next start is not on the map";
        for (const auto& file : AppFiles(data))
            EXPECT_EQ(file.filename().string().find(".tmp-"), std::string::npos)
                << "trial " << trial << ": the next start left " << file;
        if (HasFailure()) break;
    }
    EXPECT_GE(killedWhileRunning, kTrials / 2) << "the program ended before most kills";
    RecordProperty("killed_while_running", killedWhileRunning);
    RecordProperty("temporaries_left_by_kills", leftovers);
    std::printf("%d of %d kills hit the running program, %d temporary files left and cleared\n",
                killedWhileRunning, kTrials, leftovers);
}
