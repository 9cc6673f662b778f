#pragma once
// The SQLite backend: one file in WAL mode on one connection that transactions take turns
// on. A transaction commits into the log without waiting for the disk, lets the next one
// run, and then waits until a sync of the log covers its commit; one sync covers every
// commit made before it started, so transactions that arrive together share one fsync, and
// the disk's latency is paid outside the lock. commit() returns only once the work is
// durable, and so does any transaction that may have read work not yet durable, so an
// answer never shows what a crash could still lose. After a failed sync no commit is
// reported durable again until the database is opened anew. Thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/Database.hpp"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_file;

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
    class LogFile;
    class StatementCursor;
    // A prepared statement for `sql`, kept or new; give it back when done. Any thread.
    sqlite3_stmt* takeStatement(const std::string& sql);
    void giveStatement(std::string sql, sqlite3_stmt* statement);
    void execRaw(const char* sql);
    // Returns once a sync of the log that started after commit number `commit` finished;
    // throws DatabaseError when it failed.
    void waitDurable(std::uint64_t commit);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;  // held by the running transaction
    std::atomic<std::uint64_t> commits_{0};  // commits that changed something, in order

    std::mutex statementsMutex_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> statements_;  // idle ones

    std::mutex syncMutex_;  // guards the rest
    std::condition_variable synced_;
    std::unique_ptr<LogFile> log_;
    bool syncing_ = false;
    bool broken_ = false;        // a sync failed
    std::uint64_t durable_ = 0;  // every commit up to this number is on disk
};

}  // namespace wisp::service
