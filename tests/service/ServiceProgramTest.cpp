// The wisp-service program itself: its command line, and a kill -9 in the middle of a burst
// of writes, which must lose no write it acknowledged, on either store.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <mutex>
#include <set>
#include <thread>

#include "ScratchDatabase.hpp"
#include "ServiceFixture.hpp"

namespace {

// Runs the wisp-service binary as a separate process and judges it by exit status, output and HTTP
// answers. Short runs go through the shell with their output captured; a serving run is forked
// into the background, polled until it answers, and killed at the latest when its holder goes out
// of scope. A port picked beforehand is handed to both the program and its clients. The kill test
// takes over the fixture's database, starts the program on it round after round, and compares what
// clients were told was saved with what the last start serves.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays 0 from the zeroed struct, which asks the kernel to pick a free one;
    // getsockname below then reads back which it was.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs the program to its end with the given arguments (and environment additions).
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& env = "") {
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes that run side by side apart. Runs within one process
    // reuse the same two names, so they must follow one another.
    const auto out = dir / ("wisp-program-" + std::to_string(::getpid()) + ".out");
    const auto err = dir / ("wisp-program-" + std::to_string(::getpid()) + ".err");
    std::string cmd = env + " '" WISP_SERVICE_BINARY "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "'";
    ProgramRun r;
    // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2.
    r.status = WEXITSTATUS(std::system(cmd.c_str()));
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.out = read(out);
    r.err = read(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// The program started in the background until killed.
class Running {
  public:
    Running(const std::vector<std::string>& args, int port) : port_(port) {
        pid_ = ::fork();
        // Only the child enters here. execv returns only if it fails, and _exit then ends the
        // child without running the test program's own exit handlers.
        if (pid_ == 0) {
            std::vector<char*> argv{const_cast<char*>(WISP_SERVICE_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(WISP_SERVICE_BINARY, argv.data());
            ::_exit(127);
        }
        httplib::Client probe("127.0.0.1", port);
        // Any HTTP answer ends the wait, whatever its status. With connections refused at once,
        // 200 tries 25 ms apart give the program about five seconds; after that the constructor
        // returns without reporting a failure.
        for (int i = 0; i < 200 && !probe.Get("/api/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~Running() { kill(SIGKILL); }
    // Returns the raw wait status, or -1 if there is nothing left to kill. Waiting for the end
    // means the port and database are released before the caller starts the next program on them.
    int kill(int sig) {
        // Besides a second call, this stops a failed fork: kill with pid -1 would signal every
        // process the user may signal, and with 0 the test's own process group.
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return status;
    }

  private:
    pid_t pid_ = 0;
    int port_;
};

}  // namespace

TEST(ServiceProgram, RefusesABadCommandLineAndExplainsItself) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--port", "abc"}, 2, "--port must be a whole number from 1 to 65535, not 'abc'"},
        {{"--port", "99999"}, 2, "not '99999'"},
        {{"--port=0"}, 2, "not '0'"},
        {{"--threads", "-3"}, 2, "--threads"},
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"--db"}, 2, "the option --db needs a value"},
        {{"--host", "0.0.0.0"}, 2, "--public-url is needed"},
        {{"--password-cost", "extreme"}, 2, "interactive, moderate or minimal"},
    };
    // runProgram waits for the program to end, so each of these must be refused before it begins
    // to serve, or the test would hang.
    for (const auto& c : cases) {
        ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.empty());
    for (const char* option : {"--db", "--host", "--port", "--public-url", "--cert", "--threads",
                               "--password-cost", "--token-idle-days", "--max-connections",
                               "--max-connections-per-address", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("wisp-service ", 0), 0u);
}

TEST(ServiceProgram, RefusesAPortInUseAndKeepsItsDatabaseInTheDataFolder) {
    const auto home = std::filesystem::path(WISP_BINARY_DIR) / "service-tests" /
                      ("program-" + std::to_string(::getpid()));
    // A wisp.db left by an earlier run with the same process id would satisfy the existence check
    // below.
    std::filesystem::remove_all(home);
    const int port = freePort();
    {
        Running first({"--port", std::to_string(port), "--password-cost", "minimal"}, port);
        // No --db: the database goes to the XDG data folder. (The child inherits ours.)
        ProgramRun second = runProgram({"--port", std::to_string(port)},
                                "XDG_DATA_HOME='" + home.string() + "'");
        EXPECT_EQ(second.status, 1);
        EXPECT_NE(second.err.find("Address already in use"), std::string::npos) << second.err;
        // The raw status is 0 only if the program caught the signal and exited with code 0; dying
        // from SIGTERM itself would give 15.
        EXPECT_EQ(first.kill(SIGTERM), 0);  // a clean stop on SIGTERM
    }
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        Running alone({"--port", std::to_string(port), "--password-cost", "minimal"}, port);
        EXPECT_TRUE(std::filesystem::exists(home / "wisp-service" / "wisp.db"));
    }
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}

class KillNine : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (IsSkipped()) return;
        client_.reset();
        service_.reset();  // the program below serves this database, not the fixture
    }
};

TEST_P(KillNine, LosesNoAcknowledgedWrite) {
    const int port = freePort();
    const std::vector<std::string> args{
        "--port", std::to_string(port), "--password-cost", "minimal", "--outbox",
        (dir_ / "outbox").string(), "--db",
        settings_.databaseUrl.empty() ? settings_.database.string() : settings_.databaseUrl};
    // Fetched in the first round only, so the later rounds and the final read also need the
    // session to survive each kill.
    std::string token;
    std::set<std::string> acknowledged;
    for (int round = 0; round < 3; ++round) {
        Running service(args, port);
        httplib::Client c("127.0.0.1", port);
        if (token.empty()) {
            c.Post("/api/register", httplib::Params{{"name", "Kay"},
                                                     {"email", "kay@example.com"},
                                                     {"password", "kill-nine"},
                                                     {"c_password", "kill-nine"}});
            auto l = c.Post("/api/login", httplib::Params{{"login", "kay@example.com"},
                                                          {"password", "kill-nine"}});
            ASSERT_TRUE(l && l->status == 200);
            token = Json::parse(l->body)["data"]["token"];
        }
        std::mutex m;
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < 6; ++w)
            writers.emplace_back([&, w] {
                httplib::Client mine("127.0.0.1", port);
                mine.set_keep_alive(true);
                for (int i = 0; !stop; ++i) {
                    char created[64];
                    // Gives every write its own time, since entries are told apart by it: month
                    // from the round, day from the writer, clock from the counter. Round 1, writer
                    // 2, i = 3725 gives 2026-02-03T01:02:05+00:00.
                    std::snprintf(created, sizeof created, "2026-0%d-%02dT%02d:%02d:%02d+00:00",
                                  round + 1, w + 1, (i / 3600) % 24, (i / 60) % 60, i % 60);
                    Json e{{"status", "published"}, {"message", "burst"}, {"created", created},
                           {"category", "Work"}, {"hasControl", false}};
                    auto r = mine.Post("/api/user/journal/save",
                                       {{"Authorization", "Bearer " + token}}, e.dump(),
                                       "application/json");
                    if (r && r->status == 200) {
                        std::lock_guard lock(m);
                        acknowledged.insert(created);
                    }
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // The writers are still sending when the kill lands, so requests are cut off midway;
        // setting stop first would let them finish and leave nothing to test.
        service.kill(SIGKILL);
        stop = true;
        for (auto& t : writers) t.join();
    }
    Running service(args, port);
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get("/api/user/journals", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    std::set<std::string> stored;
    const Json answer = Json::parse(r->body);
    for (const auto& e : answer["data"]["journals"]) stored.insert(e["created"]);
    // Without a real number of acknowledged writes, finding none lost would prove nothing.
    EXPECT_GT(acknowledged.size(), 100u);
    size_t lost = 0;
    // Counts only acknowledged entries that are missing. Extra stored ones are allowed, as a write
    // may commit just before the kill cuts off its answer.
    for (const auto& a : acknowledged) lost += !stored.count(a);
    EXPECT_EQ(lost, 0u) << "of " << acknowledged.size();
}

WISP_ON_BOTH_STORES(KillNine);
