#pragma once
// One open transaction on a database backend, as Database::Transaction drives it. Made by
// the backend's Database; used by one thread at a time. Destroying it without commit()
// undoes what it did.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/Cursor.hpp"

namespace wisp::service {

// One statement and its values, for runAndCommit.
struct Query {
    std::string sql;
    std::vector<SqlValue> params;
};

class DatabaseSession {
  public:
    virtual ~DatabaseSession() = default;
    // Runs one statement with "?" parameters.
    virtual std::unique_ptr<Cursor> run(std::string_view sql,
                                        const std::vector<SqlValue>& params) = 0;
    // Runs statements without parameters, separated by ";".
    virtual void script(std::string_view sql) = 0;
    // Rows changed by the last statement that ran.
    virtual int changes() const = 0;
    // Makes the work durable; returns once it is on disk.
    virtual void commit() = 0;
    // Runs `queries` in order, hands the rows of the last one to `rows` and commits, in one
    // round trip where the backend pipelines (there the rows come once the commit is done).
    // Throws, and keeps nothing, when any of them or the commit fails.
    virtual void runAndCommit(const std::vector<Query>& queries,
                              const std::function<void(Cursor&)>& rows) {
        std::unique_ptr<Cursor> last;
        for (const Query& q : queries) last = run(q.sql, q.params);
        if (last) rows(*last);
        commit();
    }
    // Runs `queries` in order, in one round trip where the backend pipelines, and hands the
    // rows of each to `rows` with its index, in order (read them there: elsewhere a
    // statement may run only as its rows are read). Throws when any of them fails.
    virtual void runAll(const std::vector<Query>& queries,
                        const std::function<void(size_t, Cursor&)>& rows) {
        for (size_t i = 0; i < queries.size(); ++i) {
            auto cursor = run(queries[i].sql, queries[i].params);
            rows(i, *cursor);
        }
    }
    // Commits, and calls `done(true)` once the work is on disk (`done(false)` when it
    // cannot be made durable), possibly later on another thread. Throws, and never calls
    // `done`, when the commit itself fails.
    virtual void commitThen(std::function<void(bool)> done) {
        commit();
        done(true);
    }
    // Undoes the work, and calls `done(true)` once whatever it read is on disk (`done(false)`
    // when that cannot be), possibly later on another thread. Never throws. By default the
    // backend shows only durable work, and undoes it when the session ends.
    virtual void rollbackThen(std::function<void(bool)> done) { done(true); }
    // Holds every other transaction that asks for the same key until this one ends (for
    // backends where transactions run side by side).
    virtual void lock(std::int64_t key) = 0;
};

}  // namespace wisp::service
