#pragma once
// Counts failures per key (a login name, a client address) in a sliding window and says when
// a key has failed too often. Kept in memory: a restart forgets it. Thread-safe.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wisp::service {

class Throttle {
  public:
    using Clock = std::chrono::steady_clock;

    Throttle(int maxFailures, std::chrono::seconds window)
        : maxFailures_(maxFailures), window_(window) {}

    // Seconds until the key may try again; 0 when it may try now.
    std::int64_t blockedFor(const std::string& key);
    void fail(const std::string& key);
    void clear(const std::string& key);

  private:
    void prune(std::deque<Clock::time_point>& times, Clock::time_point now) const;

    int maxFailures_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> failures_;
};

}  // namespace wisp::service
