#include "service/Throttle.hpp"

namespace wisp::service {

void Throttle::prune(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
}

std::int64_t Throttle::blockedFor(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(key);
    if (it == failures_.end()) return 0;
    const auto now = Clock::now();
    prune(it->second, now);
    if (static_cast<int>(it->second.size()) < maxFailures_) return 0;
    auto wait =
        std::chrono::duration_cast<std::chrono::seconds>(it->second.front() + window_ - now);
    return wait.count() < 1 ? 1 : wait.count();
}

void Throttle::fail(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& times = failures_[key];
    const auto now = Clock::now();
    prune(times, now);
    times.push_back(now);
    // Bound the memory an attacker can make us hold for one key.
    while (static_cast<int>(times.size()) > maxFailures_ * 2) times.pop_front();
    if (failures_.size() > 100000) {
        for (auto i = failures_.begin(); i != failures_.end();) {
            prune(i->second, now);
            i = i->second.empty() ? failures_.erase(i) : std::next(i);
        }
    }
}

void Throttle::clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    failures_.erase(key);
}

}  // namespace wisp::service
