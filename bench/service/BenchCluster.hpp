#pragma once
// What a service benchmark runs against: one or more real service instances on loopback
// sharing one store (an SQLite file in a temporary folder, or a fresh database on the
// PostgreSQL server that WISP_TEST_POSTGRES names), with signed-in patients to send requests
// as. Removes its folder and database when destroyed. Build and use it from one thread; the
// ports and tokens may then be read from any thread.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "service/EmbeddedService.hpp"

class ScratchDatabase;

namespace wisp::bench {

enum class Store { Sqlite, Postgres };

class BenchCluster {
  public:
    // Throws std::runtime_error when an instance cannot start (or PostgreSQL is not given).
    BenchCluster(Store store, int instances, service::PasswordCost cost);
    ~BenchCluster();

    const std::vector<int>& ports() const { return ports_; }
    // Makes sure at least `count` patients exist and are signed in.
    void ensureUsers(int count);
    const std::string& token(int user) const { return tokens_[user]; }
    static std::string email(int user);
    // Appends of 4 KiB, each synced, per second, in the store's folder for `duration`: what
    // the disk allows one writer at a time just now, to set the write rates against.
    double syncsPerSecond(std::chrono::milliseconds duration) const;
    static const char* password() { return "bench-pass-1"; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<ScratchDatabase> postgres_;
    std::vector<std::unique_ptr<service::EmbeddedService>> instances_;
    std::vector<int> ports_;
    std::vector<std::string> tokens_;
};

}  // namespace wisp::bench
