#pragma once
// The SQLite backend: one file in WAL mode on one connection that transactions take turns
// on. A transaction commits into the log without waiting for the disk and lets the next one
// run; a thread of the database's own syncs the log whenever a commit is not yet durable,
// and one sync covers every commit made before it started, so transactions that arrive
// together share one fsync, and the disk's latency is paid outside the lock. commit()
// returns only once the work is durable, and so does any transaction that may have read
// work not yet durable, so an answer never shows what a crash could still lose;
// commitThen() and rollbackThen() return at once and are told on the sync thread when the
// work is durable, so a request waiting for the disk holds no thread. Jobs given to
// runInTurn() run one after another on a writer thread of the database's own, each
// transaction a savepoint in one SQLite transaction that commits when the sync thread has
// nothing to do, when the queue is empty, or after kMaxGroup jobs, so a burst of requests
// pays few commits and no hand-off of the lock between threads, and the jobs run while the
// disk syncs; each one's answer still waits for a sync that covers its group.
// After a failed sync no commit is reported durable again until the database is opened
// anew. Thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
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
    void runInTurn(std::function<void()> job) override;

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
    // Runs a statement without values or rows, kept prepared; its result code, or throws
    // DatabaseError for one that failed.
    int stepKept(const std::string& sql);
    void execKept(const std::string& sql);
    // Returns once a sync of the log that started after commit number `commit` finished;
    // throws DatabaseError when it failed.
    void waitDurable(std::uint64_t commit);
    // Calls `done(true)` once such a sync finished (at once when one has), `done(false)`
    // when it failed; on the sync thread unless it can tell at once.
    void whenDurable(std::uint64_t commit, std::function<void(bool)> done);
    void syncLoop();
    bool syncLog();
    // The writer thread's: runs queued jobs in groups, and opens and ends their shared
    // transaction.
    void writeLoop();
    bool onWriter() const { return std::this_thread::get_id() == writer_.get_id(); }
    void openGroup();  // throws DatabaseError
    // Commits the open group into the log and hands its waiting answers to the sync
    // thread. Returns the last commit they may have seen, or nothing when the commit failed
    // (and they were told so).
    std::optional<std::uint64_t> closeGroup();
    void failGroup();  // the group's transaction was lost: nothing in it is acknowledged

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;  // held by the running transaction
    std::atomic<std::uint64_t> commits_{0};  // commits that changed something, in order

    std::mutex statementsMutex_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> statements_;  // idle ones

    std::unique_ptr<LogFile> log_;  // the sync thread's

    std::mutex syncMutex_;  // guards the rest
    std::condition_variable wanted_;  // the sync thread waits for work
    std::condition_variable synced_;  // blocked callers wait for a sync's end
    int blocked_ = 0;                 // callers waiting on synced_
    std::vector<std::pair<std::uint64_t, std::function<void(bool)>>> pending_;
    std::uint64_t want_ = 0;     // the highest commit someone waits to see durable
    bool broken_ = false;        // a sync failed
    std::atomic<bool> syncIdle_{true};  // the sync thread waits for a commit to sync
    bool stopping_ = false;
    std::uint64_t durable_ = 0;  // every commit up to this number is on disk

    std::mutex jobsMutex_;  // guards jobs_ and writerStop_
    std::condition_variable jobsQueued_;
    std::deque<std::function<void()>> jobs_;
    bool writerStop_ = false;
    // The writer thread's alone: its open group, and the answers that wait for its end.
    bool groupOpen_ = false;
    std::int64_t groupChangesAtStart_ = 0;
    std::vector<std::function<void(bool)>> groupWaiting_;

    std::thread syncer_;  // last: started once the rest is in place
    std::thread writer_;
};

}  // namespace wisp::service
