#include "service/PostgresDatabase.hpp"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace wisp::service {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result checked(PGconn* conn, PGresult* r) {
    Result result(r, &PQclear);
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        throw DatabaseError(msg);
    }
    return result;
}

class PostgresCursor : public Cursor {
  public:
    explicit PostgresCursor(Result r) : r_(std::move(r)), rows_(PQntuples(r_.get())) {}

    bool next() override { return ++row_ < rows_; }
    std::int64_t integer(int c) const override {
        const char* v = PQgetvalue(r_.get(), row_, c);
        if (v[0] == 't' && v[1] == '\0') return 1;  // a boolean expression
        return std::strtoll(v, nullptr, 10);
    }
    double real(int c) const override { return std::strtod(PQgetvalue(r_.get(), row_, c), nullptr); }
    std::string text(int c) const override {
        return std::string(PQgetvalue(r_.get(), row_, c),
                           static_cast<size_t>(PQgetlength(r_.get(), row_, c)));
    }
    std::string blob(int c) const override {
        if (isNull(c)) return {};
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(r_.get(), row_, c)), &n);
        if (!bytes) throw DatabaseError("cannot read a stored image");
        std::string out(reinterpret_cast<char*>(bytes), n);
        PQfreemem(bytes);
        return out;
    }
    bool isNull(int c) const override { return PQgetisnull(r_.get(), row_, c) != 0; }

  private:
    Result r_;
    int rows_;
    int row_ = -1;
};

}  // namespace

// Statements prepared on one connection at most; past it, a new text runs unprepared.
constexpr size_t kMaxPrepared = 256;

// A statement's values as libpq takes them: text, or bytes for a Blob; null for NULL.
struct Bound {
    explicit Bound(const std::vector<SqlValue>& params)
        : texts(params.size()), values(params.size(), nullptr), lengths(params.size(), 0),
          formats(params.size(), 0) {
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            if (auto* x = std::get_if<std::int64_t>(&v)) {
                texts[i] = std::to_string(*x);
            } else if (auto* d = std::get_if<double>(&v)) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                texts[i] = buf;
            } else if (auto* t = std::get_if<std::string>(&v)) {
                texts[i] = *t;
            } else if (auto* b = std::get_if<Blob>(&v)) {
                values[i] = b->bytes.data();
                lengths[i] = static_cast<int>(b->bytes.size());
                formats[i] = 1;
                continue;
            } else {
                continue;  // NULL
            }
            values[i] = texts[i].c_str();
        }
    }
    // `values` points into `texts`, so a Bound stays where it was made.
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    int count() const { return static_cast<int>(values.size()); }

    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
};

// The transaction begins with its first statement: BEGIN goes in the same round trip.
class PostgresDatabase::Session : public DatabaseSession {
  public:
    explicit Session(PostgresDatabase& db) : db_(db), link_(db.take()), conn_(link_->conn) {}
    ~Session() override {
        if (begun_ && !done_) PQclear(PQexec(conn_, "ROLLBACK"));
        db_.give(link_);
    }

    std::unique_ptr<Cursor> run(std::string_view sql, const std::vector<SqlValue>& params) override {
        const Bound bound(params);
        const std::string* name = prepared(sql, bound.count());
        const std::string text = name ? std::string() : numbered(sql);
        Result r(nullptr, &PQclear);
        if (begun_) {
            r = checked(conn_, name ? PQexecPrepared(conn_, name->c_str(), bound.count(),
                                                     bound.values.data(), bound.lengths.data(),
                                                     bound.formats.data(), 0)
                                    : PQexecParams(conn_, text.c_str(), bound.count(), nullptr,
                                                   bound.values.data(), bound.lengths.data(),
                                                   bound.formats.data(), 0));
        } else {
            auto results = pipeline({[&] { return send(name, text, bound); }}, false);
            r = std::move(results.back());
        }
        const char* n = PQcmdTuples(r.get());
        changes_ = n && *n ? std::atoi(n) : 0;
        return std::make_unique<PostgresCursor>(std::move(r));
    }
    void runAndCommit(const std::vector<Query>& queries,
                      const std::function<void(Cursor&)>& rows) override {
        std::deque<Bound> bound;
        std::vector<const std::string*> names;
        std::vector<std::string> texts;
        for (const Query& q : queries) {
            bound.emplace_back(q.params);
            names.push_back(prepared(q.sql, bound.back().count()));
            texts.push_back(names.back() ? std::string() : numbered(q.sql));
        }
        std::vector<std::function<int()>> sends;
        for (size_t i = 0; i < queries.size(); ++i)
            sends.push_back([&, i] { return send(names[i], texts[i], bound[i]); });
        auto results = pipeline(sends, true);
        done_ = true;
        if (results.empty() || !results.back()) return;
        PostgresCursor last(std::move(results.back()));
        rows(last);
    }
    void script(std::string_view sql) override {
        begin();
        checked(conn_, PQexec(conn_, std::string(sql).c_str()));
    }
    int changes() const override { return changes_; }
    void lock(std::int64_t key) override {
        run("SELECT pg_advisory_xact_lock(?)", {SqlValue(key)});
    }
    void commit() override {
        done_ = true;
        if (begun_) checked(conn_, PQexec(conn_, "COMMIT"));  // else nothing ran
    }

  private:
    void begin() {
        if (begun_) return;
        checked(conn_, PQexec(conn_, "BEGIN"));
        begun_ = true;
    }
    // Queues one statement on the connection (prepared under `name`, else as `text`).
    int send(const std::string* name, const std::string& text, const Bound& b) {
        return name ? PQsendQueryPrepared(conn_, name->c_str(), b.count(), b.values.data(),
                                          b.lengths.data(), b.formats.data(), 0)
                    : PQsendQueryParams(conn_, text.c_str(), b.count(), nullptr, b.values.data(),
                                        b.lengths.data(), b.formats.data(), 0);
    }
    // Sends the statements that `sends` queue, with BEGIN before them when the transaction
    // has not begun and COMMIT after them when `commit`, in one round trip; the results of
    // the statements. An error in one skips the rest up to the sync, COMMIT included, so
    // the transaction then keeps nothing (the session rolls it back when it ends).
    std::vector<Result> pipeline(const std::vector<std::function<int()>>& sends, bool commit) {
        if (!PQenterPipelineMode(conn_)) throw DatabaseError(PQerrorMessage(conn_));
        auto plain = [this](const char* sql) {
            return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
        };
        const bool beginning = !begun_;
        bool sent = !beginning || plain("BEGIN");
        for (const auto& s : sends) sent = sent && s();
        sent = sent && (!commit || plain("COMMIT")) && PQpipelineSync(conn_);
        std::string failure = sent ? std::string() : PQerrorMessage(conn_);
        const size_t first = beginning ? 1 : 0, count = first + sends.size() + (commit ? 1 : 0);
        std::vector<Result> statements;
        // Everything up to the sync is read, whatever failed, so the connection stays usable.
        for (size_t query = 0; sent && query < count; ++query) {
            Result kept(nullptr, &PQclear);
            while (PGresult* r = PQgetResult(conn_)) {
                Result held(r, &PQclear);
                const auto status = PQresultStatus(r);
                const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
                if (!ok && failure.empty() && status != PGRES_PIPELINE_ABORTED)
                    failure = PQresultErrorMessage(r);
                if (ok && beginning && query == 0) begun_ = true;  // rolled back at the end
                if (ok) kept = std::move(held);
            }
            if (query >= first && query < first + sends.size()) statements.push_back(std::move(kept));
        }
        if (sent) {
            Result sync(PQgetResult(conn_), &PQclear);
            if ((!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) && failure.empty())
                failure = PQerrorMessage(conn_);
        }
        PQexitPipelineMode(conn_);
        if (failure.empty() && statements.size() == sends.size()) return statements;
        while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' ')) failure.pop_back();
        throw DatabaseError(failure.empty() ? "the statement failed" : failure);
    }

    // The name `sql` is prepared under on this connection, prepared now if need be; null
    // when the connection holds as many as it keeps.
    const std::string* prepared(std::string_view sql, int params) {
        auto& known = link_->prepared;
        const std::string text(sql);
        if (auto it = known.find(text); it != known.end()) return &it->second;
        if (known.size() >= kMaxPrepared) return nullptr;
        std::string name = "wisp_" + std::to_string(known.size());
        checked(conn_, PQprepare(conn_, name.c_str(), numbered(sql).c_str(), params, nullptr));
        return &known.emplace(text, std::move(name)).first->second;
    }

    PostgresDatabase& db_;
    Link* link_;
    PGconn* conn_;
    int changes_ = 0;
    bool begun_ = false;
    bool done_ = false;
};

PostgresDatabase::PostgresDatabase(const std::string& url, int connections) : url_(url) {
    for (int i = 0; i < (connections < 1 ? 1 : connections); ++i) {
        PGconn* c = PQconnectdb(url.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(c);
            while (!msg.empty() && msg.back() == '\n') msg.pop_back();
            PQfinish(c);
            for (auto& open : all_) PQfinish(open->conn);
            throw DatabaseError("cannot connect to PostgreSQL: " + msg);
        }
        PQclear(PQexec(c, "SET client_min_messages TO warning"));
        all_.push_back(std::make_unique<Link>());
        all_.back()->conn = c;
        idle_.push_back(all_.back().get());
    }
}

PostgresDatabase::~PostgresDatabase() {
    for (auto& l : all_) PQfinish(l->conn);
}

std::unique_ptr<DatabaseSession> PostgresDatabase::session() {
    return std::make_unique<Session>(*this);
}

PostgresDatabase::Link* PostgresDatabase::take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    Link* l = idle_.back();
    idle_.pop_back();
    lock.unlock();
    // A connection the server dropped (a restart, say) is opened again, without the
    // statements it had prepared.
    if (PQstatus(l->conn) != CONNECTION_OK) {
        PQreset(l->conn);
        l->prepared.clear();
    }
    return l;
}

void PostgresDatabase::give(Link* link) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(link);
    }
    freed_.notify_one();
}

std::string PostgresDatabase::numbered(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace wisp::service
