#pragma once
// The SQLite backend: one file (WAL, synchronous=FULL) on one connection that transactions
// take turns on. Transactions that arrive while others run are committed together with
// them (one fsync for the group); each one's commit() returns once the group is on disk, so
// an answer is never sent for work that a crash could still lose. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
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

    // How one group ended; each of its transactions keeps it until it has seen the end.
    struct Group {
        bool ended = false;  // both guarded by endedMutex_
        bool durable = false;
    };
    // Ends the open group as `durable` (or not) and wakes its transactions.
    void endGroup(bool durable);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex endedMutex_;  // waiting for a group's end does not hold up the next group
    std::condition_variable ended_;
    int waiting_ = 0;              // sessions waiting for the mutex (guarded by waitMutex_)
    std::mutex waitMutex_;
    std::shared_ptr<Group> group_;  // the open group or null; the rest: guarded by mutex_
    int groupSize_ = 0;
};

}  // namespace wisp::service
