#pragma once
// An SQLite file layer for tests that wraps the real one and counts the syncs of write-ahead
// logs (the fsyncs that make commits durable); it can make each sync slower, or make the
// next one fail. It also keeps what a power loss would leave of each database and log: the
// content a file had when a sync of it started, once that sync has succeeded. Made the
// default for every database opened while it lives, so the service under test uses it
// without knowing. One at a time; any thread may call it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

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
    // Writes what a power loss now would leave of the database `file` and its log into
    // `folder`, under the same names.
    void writeDurableImage(const std::filesystem::path& file, const std::filesystem::path& folder);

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
    std::mutex imagesMutex_;
    std::map<std::string, std::string> images_;  // path: content as of its last sync
};
