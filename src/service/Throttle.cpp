#include "service/Throttle.hpp"

#include "service/Secrets.hpp"

namespace wisp::service {

namespace {

std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::int64_t Throttle::windowStart(std::int64_t now) const {
    return now - std::chrono::duration_cast<std::chrono::milliseconds>(window_).count();
}

std::int64_t Throttle::blockedFor(Database::Transaction& tx, const std::string& key) const {
    const std::int64_t now = nowMillis();
    auto s = tx.query(
        "SELECT COUNT(*), MIN(failed_at) FROM throttle_failures WHERE key = ? AND failed_at > ?",
        Secrets::digest(key), windowStart(now));
    if (!s.step() || s.integer(0) < maxFailures_) return 0;
    const std::int64_t waitMs = s.integer(1) - windowStart(now);
    return waitMs < 1000 ? 1 : (waitMs + 999) / 1000;
}

void Throttle::fail(Database::Transaction& tx, const std::string& key) {
    const std::int64_t now = nowMillis();
    const std::string digest = Secrets::digest(key);
    tx.exec("INSERT INTO throttle_failures(key, failed_at) VALUES (?, ?)", digest, now);
    tx.exec("DELETE FROM throttle_failures WHERE key = ? AND failed_at <= ?", digest,
            windowStart(now));
    // Now and then, what has left the window for every key.
    if (++fails_ % 256 == 0)
        tx.exec("DELETE FROM throttle_failures WHERE failed_at <= ?", windowStart(now));
}

void Throttle::clear(Database::Transaction& tx, const std::string& key) {
    tx.exec("DELETE FROM throttle_failures WHERE key = ?", Secrets::digest(key));
}

}  // namespace wisp::service
