#include "service/SqliteDatabase.hpp"

#include <sqlite3.h>

namespace wisp::service {

namespace {

// A group is committed at the latest when it holds this many transactions, so a steady
// stream of requests cannot hold its first answers back.
constexpr int kMaxGroup = 64;

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK) throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

class SqliteCursor : public Cursor {
  public:
    SqliteCursor(sqlite3* db, std::string_view sql, const std::vector<SqlValue>& params)
        : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr),
              "prepare");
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
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }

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
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Statements a caller still holds mid-way stop where they are, so the savepoint can end.
void resetBusy(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
}

}  // namespace

// A transaction is a savepoint inside the open group.
class SqliteDatabase::Session : public DatabaseSession {
  public:
    explicit Session(SqliteDatabase& db) : db_(db) {
        {
            std::lock_guard w(db.waitMutex_);
            ++db.waiting_;
        }
        lock_ = std::unique_lock(db.mutex_);
        {
            std::lock_guard w(db.waitMutex_);
            --db.waiting_;
        }
        if (!db.group_) {
            db.execRaw("BEGIN IMMEDIATE");
            db.group_ = std::make_shared<Group>();
            db.groupSize_ = 0;
        }
        group_ = db.group_;
        ++db.groupSize_;
        db.execRaw("SAVEPOINT request");
    }

    ~Session() override {
        if (done_) return;
        resetBusy(db_.db_);
        if (db_.group_ && !sqlite3_get_autocommit(db_.db_)) {
            sqlite3_exec(db_.db_, "ROLLBACK TO request; RELEASE request", nullptr, nullptr,
                         nullptr);
        } else if (db_.group_) {
            // An error ended the whole group: none of its transactions are kept.
            db_.endGroup(false);
        }
        if (db_.group_ && nobodyWaiting()) {
            try {
                db_.flush();
            } catch (const DatabaseError&) {
            }
        }
    }

    std::unique_ptr<Cursor> run(std::string_view sql, const std::vector<SqlValue>& params) override {
        return std::make_unique<SqliteCursor>(db_.db_, sql, params);
    }
    void script(std::string_view sql) override { db_.execRaw(std::string(sql).c_str()); }
    int changes() const override { return sqlite3_changes(db_.db_); }
    void lock(std::int64_t) override {}  // transactions already take turns

    void commit() override {
        resetBusy(db_.db_);
        db_.execRaw("RELEASE request");
        done_ = true;
        if (nobodyWaiting() || db_.groupSize_ >= kMaxGroup) db_.flush();
        // The next transactions run (and join the next group) while this one waits.
        lock_.unlock();
        std::unique_lock wait(db_.endedMutex_);
        db_.ended_.wait(wait, [&] { return group_->ended; });
        if (!group_->durable) throw DatabaseError("the commit failed");
    }

  private:
    bool nobodyWaiting() {
        std::lock_guard w(db_.waitMutex_);
        return db_.waiting_ == 0;
    }

    SqliteDatabase& db_;
    std::unique_lock<std::mutex> lock_;
    std::shared_ptr<Group> group_;
    bool done_ = false;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL with FULL sync: a write that was answered with 200 survives a crash or power loss.
    execRaw("PRAGMA journal_mode=WAL");
    execRaw("PRAGMA synchronous=FULL");
    execRaw("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
    if (db_) sqlite3_close(db_);
}

std::unique_ptr<DatabaseSession> SqliteDatabase::session() {
    return std::make_unique<Session>(*this);
}

void SqliteDatabase::execRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void SqliteDatabase::flush() {
    try {
        execRaw("COMMIT");
    } catch (const DatabaseError&) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        endGroup(false);
        throw;
    }
    endGroup(true);
}

void SqliteDatabase::endGroup(bool durable) {
    {
        std::lock_guard lock(endedMutex_);
        group_->ended = true;
        group_->durable = durable;
    }
    group_.reset();
    ended_.notify_all();
}

}  // namespace wisp::service
