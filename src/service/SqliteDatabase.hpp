#pragma once
// The SQLite backend: one file (WAL, synchronous=FULL) on one connection that transactions
// take turns on. Transactions that arrive while others run are committed together with
// them (one fsync for the group); each one's commit() returns once the group is on disk, so
// an answer is never sent for work that a crash could still lose. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "service/Database.hpp"

struct sqlite3;

namespace wisp::service {

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(const std::filesystem::path& file);  // throws DatabaseError
    ~SqliteDatabase() override;

    Backend backend() const override { return Backend::Sqlite; }

  protected:
    std::unique_ptr<DatabaseSession> session() override;

  private:
    class Session;
    void execRaw(const char* sql);
    // Commits the open group; with the mutex held.
    void flush();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable durable_;
    int waiting_ = 0;              // sessions waiting for the mutex (guarded by waitMutex_)
    std::mutex waitMutex_;
    bool groupOpen_ = false;       // the rest below: guarded by mutex_
    int groupSize_ = 0;
    std::uint64_t group_ = 0;      // number of the open (or last) group
    std::uint64_t committed_ = 0;  // the last group on disk
    std::uint64_t failed_ = 0;     // the last group whose commit failed
};

}  // namespace wisp::service
