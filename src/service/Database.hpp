#pragma once
// The service's database: SQLite (one file, the embedded default) or PostgreSQL (shared by
// several instances), behind one interface. open() picks the backend, brings the schema up to
// date and hands out transactions. Every read and write happens inside a Transaction; a
// transaction that commits returns only when its work is durable. Any thread may begin one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "service/DatabaseSession.hpp"
#include "service/Statement.hpp"

namespace wisp::service {

struct ServiceSettings;

class Database {
  public:
    enum class Backend { Sqlite, Postgres };

    // The PostgreSQL database of settings.databaseUrl, else the SQLite file
    // settings.database. Throws DatabaseError.
    static std::unique_ptr<Database> open(const ServiceSettings& settings);
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A write transaction that rolls back unless commit() ran.
    class Transaction {
      public:
        explicit Transaction(Database& db) : session_(db.session()) {}
        Transaction(Transaction&&) noexcept = default;

        Statement prepare(std::string_view sql) { return Statement(*session_, sql); }
        template <class... A>
        Statement query(std::string_view sql, const A&... args) {
            Statement s = prepare(sql);
            s.bindAll(args...);
            return s;
        }
        // Runs a statement to its end and returns the number of rows it changed.
        template <class... A>
        int exec(std::string_view sql, const A&... args) {
            Statement s = query(sql, args...);
            while (s.step()) {
            }
            return changes();
        }
        int changes() const { return session_->changes(); }
        // Holds other transactions that lock the same key (a user's id, say) until this
        // one ends, on every instance that shares the database.
        void lock(std::int64_t key) { session_->lock(key); }
        void lock(std::string_view name);
        void script(std::string_view sql) { session_->script(sql); }
        // Returns once the work is durable; nothing more runs on the transaction after it.
        void commit() { session_->commit(); }
        // Runs the queries, hands the last one's rows to `rows` and commits: one round trip
        // on PostgreSQL. Throws, and keeps nothing, when any of it fails.
        void runAndCommit(const std::vector<Query>& queries,
                          const std::function<void(Cursor&)>& rows) {
            session_->runAndCommit(queries, rows);
        }
        // Runs the queries in order and hands each one's rows to `rows` with its index (read
        // them there): one round trip on PostgreSQL. Throws when any of them fails.
        void runAll(const std::vector<Query>& queries,
                    const std::function<void(size_t, Cursor&)>& rows) {
            session_->runAll(queries, rows);
        }
        // Commits without waiting for the disk: `done(true)` is called once the work is
        // durable (`done(false)` when it cannot be), on whichever thread learns it first.
        // Throws, and never calls `done`, when the commit itself fails.
        void commitThen(std::function<void(bool)> done) { session_->commitThen(std::move(done)); }
        // Ends without keeping the work: `done(true)` is called once whatever it read is
        // durable, so that an answer built from it shows nothing a crash could still lose.
        // Never throws; nothing more runs on the transaction after it.
        void rollbackThen(std::function<void(bool)> done) { session_->rollbackThen(std::move(done)); }

      private:
        std::unique_ptr<DatabaseSession> session_;
    };

    Transaction begin() { return Transaction(*this); }

    // Runs `job`, which begins a transaction, where transactions are cheapest: at once on
    // backends whose transactions run side by side; on SQLite, in turn on a thread that
    // commits the transactions of the jobs queued together as one. `job` may return before
    // its answer is given (commitThen, rollbackThen) and must not throw. Any thread.
    virtual void runInTurn(std::function<void()> job) { job(); }

    // Runs `queries` in order as one write, in a transaction that it may share with other
    // writes asked for meanwhile (on PostgreSQL, each in a savepoint of its own, so that one
    // that fails takes nothing of the others with it). `rows` is given the last statement's
    // rows, then `done(true)` is called once the write is durable; only `done(false)` when
    // it or the commit failed (nothing of it is kept, unless the server was lost while it
    // committed: then it is not known). Either may run on another thread, and after the
    // call returned. Any thread.
    virtual void writeTogether(std::vector<Query> queries, std::function<void(Cursor&)> rows,
                               std::function<void(bool)> done);

    virtual Backend backend() const = 0;
    // True when the database had no content yet (and so wants the seed).
    bool isNew() const { return isNew_; }

  protected:
    Database() = default;
    virtual std::unique_ptr<DatabaseSession> session() = 0;
    // Brings the schema up to date; run by open().
    void migrate();

  private:
    bool isNew_ = false;
};

}  // namespace wisp::service
