/*
 * Starts service instances inside this process, all from one settings object, so that they share a
 * store, an outbox and a files folder. Users are then registered and signed in over HTTP through
 * the first instance, and their tokens are kept by user number. The disk probe writes its own file
 * in the same folder, so its rate reflects the disk that holds the SQLite store. Teardown runs in
 * the reverse order of the start: instances, then database, then folder.
 */
#include "service/BenchCluster.hpp"

#include <httplib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "service/ScratchDatabase.hpp"

namespace wisp::bench {

BenchCluster::BenchCluster(Store store, int instances, service::PasswordCost cost) {
    std::random_device rd;
    // The process id and a random number keep the folders of concurrent benchmark runs apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("wisp-service-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::remove_all(dir_);
    service::ServiceSettings s;
    s.database = dir_ / "service.db";
    s.outbox = dir_ / "outbox";
    s.files = dir_ / "files";
    s.passwordCost = cost;
    s.loginMaxFailures = 1000000;
    // Every client connection comes from loopback.
    s.http.maxConnectionsPerAddress = s.http.maxConnections;
    // atoi turns text that is not a number into 0, and that 0 is passed on in the settings.
    if (const char* threads = std::getenv("WISP_BENCH_THREADS")) s.threads = std::atoi(threads);
    if (const char* n = std::getenv("WISP_BENCH_DB_CONNECTIONS")) s.databaseConnections = std::atoi(n);
    if (store == Store::Postgres) {
        if (ScratchDatabase::server().empty())
            throw std::runtime_error("WISP_TEST_POSTGRES is not set (scripts/scratch-postgres)");
        postgres_ = std::make_unique<ScratchDatabase>(ScratchDatabase::server());
        s.databaseUrl = postgres_->url();
    }
    for (int i = 0; i < instances; ++i) {
        std::string error;
        auto started = service::EmbeddedService::start(s);
        if (!started) throw std::runtime_error(started.error());
        auto instance = std::move(*started);
        // The port is read back from the started instance, and both vectors grow together, so
        // ports_[i] belongs to instances_[i].
        ports_.push_back(instance->port());
        instances_.push_back(std::move(instance));
    }
}

BenchCluster::~BenchCluster() {
    // The instances must go first, since they work on the database and the folder that the next
    // steps remove. The error_code form of remove_all reports a file system error without throwing
    // out of the destructor.
    instances_.clear();
    postgres_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

double BenchCluster::syncsPerSecond(std::chrono::milliseconds duration) const {
    const auto path = dir_ / "sync-probe";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path.string());
    const std::string block(4096, 'x');
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> took{};
    long syncs = 0;
    do {
        // A short write counts as a failure too. The loop then ends with the rate of the syncs
        // done so far, or 0 when the first one failed, because took is only set after a success.
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()) ||
            ::fdatasync(fd) != 0)
            break;
        ++syncs;
        took = std::chrono::steady_clock::now() - start;
    } while (took < duration);
    ::close(fd);
    std::filesystem::remove(path);
    // For example, 300 syncs in 0.15 s give 2000 per second.
    return took.count() > 0 ? syncs / took.count() : 0;
}

std::string BenchCluster::email(int user) {
    return "patient" + std::to_string(user) + "@example.com";
}

void BenchCluster::ensureUsers(int count) {
    httplib::Client client("127.0.0.1", ports_.front());
    client.set_read_timeout(120);
    // The number of tokens is also the next user's number. A token is added only after both
    // requests succeed, so tokens_[i] belongs to email(i), and a call with a count already reached
    // sends nothing.
    while (static_cast<int>(tokens_.size()) < count) {
        const int user = static_cast<int>(tokens_.size());
        auto made = client.Post("/api/register", httplib::Params{{"name", "Patient"},
                                                                 {"email", email(user)},
                                                                 {"password", password()},
                                                                 {"c_password", password()}});
        if (!made || made->status != 200)
            throw std::runtime_error("cannot register " + email(user));
        auto in = client.Post("/api/login",
                              httplib::Params{{"login", email(user)}, {"password", password()}});
        if (!in || in->status != 200) throw std::runtime_error("cannot sign in " + email(user));
        tokens_.push_back(nlohmann::json::parse(in->body)["data"]["token"]);
    }
}

}  // namespace wisp::bench
