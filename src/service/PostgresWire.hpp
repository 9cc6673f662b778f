#pragma once
// What the PostgreSQL backend's parts share about talking to the server (libpq): results
// that free themselves, a statement's values as libpq takes them, rows as a Cursor, and one
// pooled connection with the statements prepared on it. Internal to the backend.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "service/Cursor.hpp"

namespace wisp::service::pg {

struct Clear {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, Clear>;

inline bool succeeded(const PGresult* r) {
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A server's message without its trailing line break.
std::string trimmed(std::string message);

// `r` as a Result; throws DatabaseError when it is not a success.
Result checked(PGconn* conn, PGresult* r);

class ResultCursor : public Cursor {
  public:
    explicit ResultCursor(Result r) : r_(std::move(r)), rows_(PQntuples(r_.get())) {}

    bool next() override { return ++row_ < rows_; }
    std::int64_t integer(int c) const override;
    double real(int c) const override;
    std::string text(int c) const override;
    std::string blob(int c) const override;
    bool isNull(int c) const override { return PQgetisnull(r_.get(), row_, c) != 0; }

  private:
    Result r_;
    int rows_;
    int row_ = -1;
};

// A statement's values as libpq takes them: text, or bytes for a Blob; null for NULL.
struct Bound {
    explicit Bound(const std::vector<SqlValue>& params);
    // `values` points into `texts`, so a Bound stays where it was made.
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    int count() const { return static_cast<int>(values.size()); }

    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
};

// One connection of the pool and the statements prepared on it (by their "?" text).
struct Link {
    PGconn* conn = nullptr;
    std::unordered_map<std::string, std::string> prepared;

    // The name `sql` is prepared under, prepared now if need be (a round trip, so not in
    // pipeline mode); null when the connection holds as many as it keeps. Throws
    // DatabaseError.
    const std::string* prepare(std::string_view sql, int params);
    // Queues one statement (prepared under `name`, else as `text`, numbered); false when
    // libpq refused it.
    bool send(const std::string* name, const std::string& text, const Bound& b);
    // Queues a statement without values.
    bool send(const char* sql) {
        return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    }
};

}  // namespace wisp::service::pg
