/*
 * Turns values into the form libpq sends and text results back into C++ values, and keeps each
 * connection's prepared statements. A Bound is built from the parameters, Link::send queues it
 * under a prepared name or as plain text, and a ResultCursor reads the rows that come back.
 * Results are requested in text format, which is why the cursor parses numbers and unescapes
 * bytea.
 */
#include "service/PostgresWire.hpp"

#include <cstdio>
#include <cstdlib>

#include "service/PostgresDatabase.hpp"

namespace wisp::service::pg {

namespace {
// Statements prepared on one connection at most; past it, a new text runs unprepared.
constexpr size_t kMaxPrepared = 256;
}  // namespace

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// Takes ownership first, so the result is freed on the throw too. A null result carries no
// message, so the connection's is used.
Result checked(PGconn* conn, PGresult* r) {
    Result result(r);
    if (!succeeded(r)) throw DatabaseError(trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)));
    return result;
}

// Needs a current row, so next() must have returned true. A false boolean, "f", parses as 0, and
// so does NULL, which libpq gives as an empty string.
std::int64_t ResultCursor::integer(int c) const {
    const char* v = PQgetvalue(r_.get(), row_, c);
    if (v[0] == 't' && v[1] == '\0') return 1;  // a boolean expression
    return std::strtoll(v, nullptr, 10);
}

double ResultCursor::real(int c) const { return std::strtod(PQgetvalue(r_.get(), row_, c), nullptr); }

std::string ResultCursor::text(int c) const {
    return std::string(PQgetvalue(r_.get(), row_, c),
                       static_cast<size_t>(PQgetlength(r_.get(), row_, c)));
}

std::string ResultCursor::blob(int c) const {
    if (isNull(c)) return {};
    size_t n = 0;
    unsigned char* bytes = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(r_.get(), row_, c)), &n);
    if (!bytes) throw DatabaseError("cannot read a stored image");
    std::string out(reinterpret_cast<char*>(bytes), n);
    PQfreemem(bytes);
    return out;
}

Bound::Bound(const std::vector<SqlValue>& params)
    : texts(params.size()), values(params.size(), nullptr), lengths(params.size(), 0),
      formats(params.size(), 0) {
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (auto* x = std::get_if<std::int64_t>(&v)) {
            texts[i] = std::to_string(*x);
        } else if (auto* d = std::get_if<double>(&v)) {
            char buf[40];
            // 17 significant digits bring any finite double back unchanged.
            std::snprintf(buf, sizeof buf, "%.17g", *d);
            texts[i] = buf;
        } else if (auto* t = std::get_if<std::string>(&v)) {
            texts[i] = *t;
        } else if (auto* b = std::get_if<Blob>(&v)) {
            // Not copied: the pointer leads into the caller's parameters, which must live until
            // the statement is sent.
            values[i] = b->bytes.data();
            lengths[i] = static_cast<int>(b->bytes.size());
            formats[i] = 1;
            continue;
        } else {
            continue;  // NULL
        }
        // texts got its full size at the start, so it never reallocates and these pointers hold.
        values[i] = texts[i].c_str();
    }
}

const std::string* Link::prepare(std::string_view sql, int params) {
    const std::string text(sql);
    if (auto it = prepared.find(text); it != prepared.end()) return &it->second;
    if (prepared.size() >= kMaxPrepared) return nullptr;
    // The count serves as a unique number because entries are never removed singly; the map is
    // only cleared whole, when the connection is reset.
    std::string name = "wisp_" + std::to_string(prepared.size());
    // A failure throws before the map is changed, so no name is remembered that the server does
    // not know.
    checked(conn, PQprepare(conn, name.c_str(), PostgresDatabase::numbered(sql).c_str(), params,
                            nullptr));
    return &prepared.emplace(text, std::move(name)).first->second;
}

bool Link::send(const std::string* name, const std::string& text, const Bound& b) {
    return (name ? PQsendQueryPrepared(conn, name->c_str(), b.count(), b.values.data(),
                                       b.lengths.data(), b.formats.data(), 0)
                 : PQsendQueryParams(conn, text.c_str(), b.count(), nullptr, b.values.data(),
                                     b.lengths.data(), b.formats.data(), 0)) != 0;
}

}  // namespace wisp::service::pg
