#pragma once
// An SQLite file layer for tests that wraps the real one and counts the syncs of write-ahead
// logs (the fsyncs that make commits durable); it can make each sync slower, or make the
// next one fail. Made the default for every database opened while it lives, so the service
// under test uses it without knowing. One at a time; counters may be read from any thread.

#include <atomic>
#include <chrono>

struct sqlite3_vfs;

class CountingVfs {
  public:
    explicit CountingVfs(std::chrono::milliseconds syncDelay = std::chrono::milliseconds(0));
    ~CountingVfs();
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    // Log syncs finished so far (successful ones).
    long walSyncs() const { return walSyncs_.load(); }
    // The next log sync reports an I/O error instead of syncing.
    void failNextSync() { failNext_ = true; }

  private:
    struct File;
    static int open(sqlite3_vfs*, const char*, struct sqlite3_file*, int, int*);
    static int sync(struct sqlite3_file*, int flags);
    static const struct sqlite3_io_methods* methods();

    static CountingVfs* active_;
    sqlite3_vfs* real_;
    sqlite3_vfs* vfs_;
    std::chrono::milliseconds syncDelay_;
    std::atomic<long> walSyncs_{0};
    std::atomic<bool> failNext_{false};
};
