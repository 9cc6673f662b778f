#pragma once
// Counts failures per key (a login name, a client address) in a sliding window and says when
// a key has failed too often. Kept in the database, so every instance that shares it sees
// the same count and a restart forgets nothing; keys are stored as digests. Works inside the
// caller's transaction; any thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "service/Database.hpp"

namespace wisp::service {

class Throttle {
  public:
    Throttle(int maxFailures, std::chrono::seconds window)
        : maxFailures_(maxFailures), window_(window) {}

    // Seconds until the key may try again; 0 when it may try now.
    std::int64_t blockedFor(Database::Transaction& tx, const std::string& key) const;
    void fail(Database::Transaction& tx, const std::string& key);
    void clear(Database::Transaction& tx, const std::string& key);

  private:
    std::int64_t windowStart(std::int64_t now) const;

    int maxFailures_;
    std::chrono::seconds window_;
    std::atomic<unsigned> fails_{0};
};

}  // namespace wisp::service
