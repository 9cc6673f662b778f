#include "service/SqliteDatabase.hpp"
#include "service/PrivatePaths.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace wisp::service {

namespace {

// Prepared statements kept for reuse: the service's statements are a fixed set, and a few
// of each may be open at once.
constexpr size_t kMaxStatements = 512;
constexpr size_t kMaxIdlePerStatement = 4;
// Jobs whose transactions commit together at most: the write lock is held for the whole
// group, which other processes on the file wait for.
constexpr int kMaxGroup = 64;
// The statements that begin and end transactions, kept prepared as the others are.
const std::string kBegin = "BEGIN IMMEDIATE", kCommit = "COMMIT", kSavepoint = "SAVEPOINT request",
                  kRelease = "RELEASE request";

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK) throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

// Rows of one statement, which comes from the database's prepared statements and goes back
// to them (reset) when the cursor ends.
class SqliteDatabase::StatementCursor : public Cursor {
  public:
    StatementCursor(SqliteDatabase& owner, std::string_view sql,
                    const std::vector<SqlValue>& params)
        : owner_(owner), db_(owner.db_), sql_(sql), stmt_(owner.takeStatement(sql_)) {
        try {
            bind(params);
        } catch (...) {
            owner_.giveStatement(std::move(sql_), stmt_);
            throw;
        }
    }
    ~StatementCursor() override { owner_.giveStatement(std::move(sql_), stmt_); }

    void bind(const std::vector<SqlValue>& params) {
        sqlite3* db = db_;
        for (size_t i = 0; i < params.size(); ++i) {
            const int n = static_cast<int>(i + 1);
            const SqlValue& v = params[i];
            int rc = SQLITE_OK;
            if (auto* x = std::get_if<std::int64_t>(&v))
                rc = sqlite3_bind_int64(stmt_, n, *x);
            else if (auto* d = std::get_if<double>(&v))
                rc = sqlite3_bind_double(stmt_, n, *d);
            else if (auto* t = std::get_if<std::string>(&v))
                rc = sqlite3_bind_text64(stmt_, n, t->data(), t->size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            else if (auto* b = std::get_if<Blob>(&v))
                rc = sqlite3_bind_blob64(stmt_, n, b->bytes.data(), b->bytes.size(),
                                         SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(stmt_, n);
            check(db, rc, "bind");
        }
    }

    bool next() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DatabaseError(std::string("step: ") + sqlite3_errmsg(db_));
    }
    std::int64_t integer(int c) const override { return sqlite3_column_int64(stmt_, c); }
    double real(int c) const override { return sqlite3_column_double(stmt_, c); }
    std::string text(int c) const override {
        const unsigned char* p = sqlite3_column_text(stmt_, c);
        if (!p) return {};
        return std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, c)));
    }
    std::string blob(int c) const override {
        const void* p = sqlite3_column_blob(stmt_, c);
        if (!p) return {};
        return std::string(static_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, c)));
    }
    bool isNull(int c) const override { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }

  private:
    SqliteDatabase& owner_;
    sqlite3* db_;
    std::string sql_;
    sqlite3_stmt* stmt_;
};

namespace {

// Statements a caller still holds mid-way stop where they are, so the transaction can end.
void resetBusy(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
}

// Another instance holding the write lock is waited for in short steps (the default waits
// grow to 100 ms, which other instances' steady writes turn into long stalls), up to 5 s.
int busyWait(void*, int tries) {
    if (tries >= 5000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(tries < 100 ? 200 : 1000));
    return 1;
}

}  // namespace

// The write-ahead log opened a second time through SQLite's own file layer, only to sync
// it: a sync of any handle makes every write to the file before it durable.
class SqliteDatabase::LogFile {
  public:
    LogFile(sqlite3_vfs* vfs, const char* name, const std::filesystem::path& folder)
        : storage_(static_cast<size_t>(vfs->szOsFile)),
          file_(reinterpret_cast<sqlite3_file*>(storage_.data())) {
        int flags = 0;
        if (vfs->xOpen(vfs, name, file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, &flags) !=
            SQLITE_OK) {
            if (file_->pMethods) file_->pMethods->xClose(file_);
            throw DatabaseError("cannot open the write-ahead log to sync it");
        }
        // The log's name in its folder must survive a power loss as well.
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    ~LogFile() {
        if (file_->pMethods) file_->pMethods->xClose(file_);
    }
    bool sync() { return file_->pMethods->xSync(file_, SQLITE_SYNC_FULL) == SQLITE_OK; }

  private:
    std::vector<unsigned char> storage_;
    sqlite3_file* file_;
};

// On the writer thread a transaction is a savepoint in the group's transaction, which the
// writer thread commits; elsewhere it is a transaction of its own under the lock.
class SqliteDatabase::Session : public DatabaseSession {
  public:
    explicit Session(SqliteDatabase& db) : db_(db), grouped_(db.onWriter()) {
        if (grouped_) {
            if (!db.groupOpen_) db.openGroup();
            db.execKept(kSavepoint);
        } else {
            lock_ = std::unique_lock(db.mutex_);
            db.execKept(kBegin);
        }
        changesAtStart_ = sqlite3_total_changes64(db.db_);
    }

    ~Session() override {
        if (done_) return;
        undo();
        // What it read may not be durable yet; its answer waits as a commit's would.
        const std::uint64_t seen =
            grouped_ ? db_.closeGroup().value_or(db_.commits_.load()) : db_.commits_.load();
        if (lock_.owns_lock()) lock_.unlock();
        try {
            db_.waitDurable(seen);
        } catch (const DatabaseError&) {
        }
    }

    std::unique_ptr<Cursor> run(std::string_view sql, const std::vector<SqlValue>& params) override {
        return std::make_unique<StatementCursor>(db_, sql, params);
    }
    void script(std::string_view sql) override {
        db_.execRaw(std::string(sql).c_str());
        wrote_ = true;
    }
    int changes() const override { return sqlite3_changes(db_.db_); }
    void lock(std::int64_t) override {}  // transactions already take turns

    void commit() override {
        if (!grouped_) return db_.waitDurable(commitToLog());
        release();
        const auto mine = db_.closeGroup();  // nothing else can end the group meanwhile
        if (!mine) throw DatabaseError("the group of transactions could not be committed");
        db_.waitDurable(*mine);
    }
    void commitThen(std::function<void(bool)> done) override {
        if (!grouped_) return db_.whenDurable(commitToLog(), std::move(done));
        release();
        db_.groupWaiting_.push_back(std::move(done));
    }
    void rollbackThen(std::function<void(bool)> done) override {
        if (done_) return done(true);
        undo();
        if (grouped_) return db_.groupWaiting_.push_back(std::move(done));
        const std::uint64_t seen = db_.commits_.load();
        lock_.unlock();
        db_.whenDurable(seen, std::move(done));
    }

  private:
    // Commits into the log and lets the next transaction run; returns the commit's number,
    // or for a transaction that wrote nothing the number of the last commit it may have seen.
    std::uint64_t commitToLog() {
        resetBusy(db_.db_);
        const bool wrote = wrote_ || sqlite3_total_changes64(db_.db_) != changesAtStart_;
        db_.execKept(kCommit);
        done_ = true;
        // Numbered while the lock is held, so numbers follow the order in the log.
        const std::uint64_t mine = wrote ? ++db_.commits_ : db_.commits_.load();
        lock_.unlock();
        return mine;
    }
    // Keeps the savepoint's work in the group, which commits it later.
    void release() {
        resetBusy(db_.db_);
        db_.execKept(kRelease);
        done_ = true;
    }
    void undo() {
        resetBusy(db_.db_);
        done_ = true;
        if (sqlite3_get_autocommit(db_.db_)) return;  // already undone, with the group
        sqlite3_exec(db_.db_, grouped_ ? "ROLLBACK TO request; RELEASE request" : "ROLLBACK",
                     nullptr, nullptr, nullptr);
    }

    SqliteDatabase& db_;
    const bool grouped_;
    std::unique_lock<std::mutex> lock_;
    sqlite3_int64 changesAtStart_ = 0;
    bool wrote_ = false;
    bool done_ = false;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    preparePrivateFile(file, ec);  // the users' data: readable by the owner only
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_handler(db_, busyWait, nullptr);
    // WAL: commits append to the log, which waitDurable() syncs outside the lock (and
    // SQLite itself before and after each checkpoint), so an answered write survives a
    // crash or power loss.
    execRaw("PRAGMA journal_mode=WAL");
    execRaw("PRAGMA synchronous=NORMAL");
    execRaw("PRAGMA foreign_keys=ON");
    // A checkpoint runs inside the commit that finds the log long, on the writer thread, and
    // costs two syncs whatever it copies; the default of 1000 frames has it every few hundred
    // groups under steady writes, each one a stall for every waiting request. One every
    // 10000 frames (a log of about 40 MB) copies more, but far less than ten small ones,
    // since the same pages change again and again.
    execRaw("PRAGMA wal_autocheckpoint=10000");
    syncer_ = std::thread([this] { syncLoop(); });
    writer_ = std::thread([this] { writeLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
    {
        std::lock_guard lock(jobsMutex_);
        writerStop_ = true;
    }
    jobsQueued_.notify_one();
    writer_.join();  // after the jobs still queued
    {
        std::lock_guard lock(syncMutex_);
        stopping_ = true;
    }
    wanted_.notify_one();
    syncer_.join();  // after the syncs still wanted
    log_.reset();
    for (auto& [sql, idle] : statements_)
        for (sqlite3_stmt* s : idle) sqlite3_finalize(s);
    if (db_) sqlite3_close(db_);
}

sqlite3_stmt* SqliteDatabase::takeStatement(const std::string& sql) {
    {
        std::lock_guard lock(statementsMutex_);
        auto it = statements_.find(sql);
        if (it != statements_.end() && !it->second.empty()) {
            sqlite3_stmt* s = it->second.back();
            it->second.pop_back();
            return s;
        }
    }
    sqlite3_stmt* s = nullptr;
    check(db_, sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &s, nullptr),
          "prepare");
    return s;
}

void SqliteDatabase::giveStatement(std::string sql, sqlite3_stmt* statement) {
    // A cursor may end after its transaction (reset and clear are safe on any thread).
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::lock_guard lock(statementsMutex_);
    auto& idle = statements_[std::move(sql)];
    if (statements_.size() > kMaxStatements || idle.size() >= kMaxIdlePerStatement)
        sqlite3_finalize(statement);
    else
        idle.push_back(statement);
}

std::unique_ptr<DatabaseSession> SqliteDatabase::session() {
    return std::make_unique<Session>(*this);
}

int SqliteDatabase::stepKept(const std::string& sql) {
    sqlite3_stmt* s = takeStatement(sql);
    const int rc = sqlite3_step(s);
    giveStatement(sql, s);
    return rc;
}

void SqliteDatabase::execKept(const std::string& sql) {
    if (stepKept(sql) != SQLITE_DONE) throw DatabaseError(sqlite3_errmsg(db_));
}

void SqliteDatabase::execRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void SqliteDatabase::waitDurable(std::uint64_t commit) {
    std::unique_lock lock(syncMutex_);
    if (durable_ >= commit) return;
    if (!broken_ && commit > want_) {
        want_ = commit;
        syncIdle_ = false;
        wanted_.notify_one();
    }
    ++blocked_;
    synced_.wait(lock, [&] { return durable_ >= commit || broken_; });
    --blocked_;
    if (durable_ < commit) throw DatabaseError("the database cannot make writes durable");
}

void SqliteDatabase::whenDurable(std::uint64_t commit, std::function<void(bool)> done) {
    std::unique_lock lock(syncMutex_);
    if (durable_ >= commit || broken_) {
        const bool ok = durable_ >= commit;
        lock.unlock();
        done(ok);
        return;
    }
    pending_.emplace_back(commit, std::move(done));
    if (commit > want_) {
        want_ = commit;
        syncIdle_ = false;
        wanted_.notify_one();
    }
}

void SqliteDatabase::runInTurn(std::function<void()> job) {
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobsQueued_.notify_one();
}

void SqliteDatabase::writeLoop() {
    std::unique_lock jobs(jobsMutex_);
    for (;;) {
        jobsQueued_.wait(jobs, [this] { return writerStop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and every job has run
        // The lock is held for the whole group: the jobs queued meanwhile join it.
        std::unique_lock tx(mutex_);
        for (int n = 0; n < kMaxGroup && !jobs_.empty(); ++n) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            jobs.unlock();
            try {
                job();  // which answers its own failures
            } catch (...) {
                std::fprintf(stderr, "wisp-service: a queued job failed\n");
            }
            if (groupOpen_ && sqlite3_get_autocommit(db_)) failGroup();  // an error undid it
            // A sync thread with nothing to do takes the group now, and the jobs still
            // queued run while it syncs; a busy one could not start before it ends anyway.
            if (groupOpen_ && syncIdle_.load()) closeGroup();
            jobs.lock();
        }
        jobs.unlock();
        closeGroup();
        tx.unlock();
        jobs.lock();
    }
}

void SqliteDatabase::openGroup() {
    execKept(kBegin);
    groupOpen_ = true;
    groupChangesAtStart_ = sqlite3_total_changes64(db_);
}

std::optional<std::uint64_t> SqliteDatabase::closeGroup() {
    if (!groupOpen_) return commits_.load();
    resetBusy(db_);
    const bool wrote = sqlite3_total_changes64(db_) != groupChangesAtStart_;
    if (stepKept(kCommit) != SQLITE_DONE) {
        std::fprintf(stderr, "wisp-service: commit: %s\n", sqlite3_errmsg(db_));
        failGroup();
        return std::nullopt;
    }
    groupOpen_ = false;
    const std::uint64_t mine = wrote ? ++commits_ : commits_.load();
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(groupWaiting_);
    for (auto& done : waiting) whenDurable(mine, std::move(done));
    return mine;
}

void SqliteDatabase::failGroup() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    groupOpen_ = false;
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(groupWaiting_);
    for (auto& done : waiting) done(false);
}

void SqliteDatabase::syncLoop() {
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncIdle_ = !(want_ > durable_ && !broken_);
        wanted_.wait(lock, [this] { return stopping_ || (want_ > durable_ && !broken_); });
        if (want_ <= durable_ || broken_) return;  // stopping, and nothing is waited for
        // Every commit numbered so far is in the log: this sync covers them all, and those
        // made meanwhile share the next one.
        const std::uint64_t upTo = commits_.load();
        lock.unlock();
        const bool ok = syncLog();
        lock.lock();
        if (ok)
            durable_ = std::max(durable_, upTo);
        else
            broken_ = true;
        const auto covered = std::partition(pending_.begin(), pending_.end(), [&](const auto& p) {
            return ok && p.first > durable_;  // still waiting
        });
        std::vector<std::function<void(bool)>> told;
        for (auto it = covered; it != pending_.end(); ++it) told.push_back(std::move(it->second));
        pending_.erase(covered, pending_.end());
        if (blocked_ > 0) synced_.notify_all();
        lock.unlock();
        for (auto& done : told) done(ok);
        lock.lock();
    }
}

bool SqliteDatabase::syncLog() {
    try {
        if (!log_) {
            sqlite3_vfs* vfs = nullptr;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
            const char* name = sqlite3_filename_wal(sqlite3_db_filename(db_, "main"));
            if (!vfs || !name) throw DatabaseError("the database has no write-ahead log");
            log_ = std::make_unique<LogFile>(vfs, name, file_.parent_path());
        }
        return log_->sync();
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "wisp-service: %s\n", e.what());
        return false;
    }
}

}  // namespace wisp::service
