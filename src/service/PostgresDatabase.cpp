/*
 * Runs transactions over a fixed pool of libpq connections. A Session takes one connection for its
 * whole life, opens the transaction with its first statement, and rolls back on destruction
 * whatever was begun but not finished. Single statements after the first go out one by one;
 * batches, and the first statement, go through a pipeline that carries BEGIN and, if asked, COMMIT
 * along. Statements are prepared before pipeline mode is entered, since preparing needs a round
 * trip of its own. The pool's idle list is guarded by a mutex, and a taken connection belongs to
 * its taker until it is given back.
 */
#include "service/PostgresDatabase.hpp"
#include "service/PostgresWire.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace wisp::service {

using pg::Bound;
using pg::checked;
using pg::Result;

// The transaction begins with its first statement: BEGIN goes in the same round trip.
class PostgresDatabase::Session : public DatabaseSession {
  public:
    // Blocks while every connection is in use, so a thread that opens a second session while
    // holding one can wait on itself.
    explicit Session(PostgresDatabase& db) : db_(db), link_(db.take()), conn_(link_->conn) {}
    ~Session() override {
        // The rollback must come before the connection goes back, or the next session would start
        // inside this transaction.
        if (begun_ && !done_) PQclear(PQexec(conn_, "ROLLBACK"));
        db_.give(link_);
    }

    std::unique_ptr<Cursor> run(std::string_view sql, const std::vector<SqlValue>& params) override {
        const Bound bound(params);
        // A null name means the connection keeps no more prepared statements; the text is then
        // sent with its placeholders numbered.
        const std::string* name = prepared(sql, bound.count());
        const std::string text = name ? std::string() : numbered(sql);
        Result r;
        if (begun_) {
            r = checked(conn_, name ? PQexecPrepared(conn_, name->c_str(), bound.count(),
                                                     bound.values.data(), bound.lengths.data(),
                                                     bound.formats.data(), 0)
                                    : PQexecParams(conn_, text.c_str(), bound.count(), nullptr,
                                                   bound.values.data(), bound.lengths.data(),
                                                   bound.formats.data(), 0));
        } else {
            // The pipeline returns one result per queued statement, leaving out BEGIN, so the last
            // is this statement's own.
            auto results = pipeline({[&] { return send(name, text, bound); }}, false);
            r = std::move(results.back());
        }
        const char* n = PQcmdTuples(r.get());
        // The server's count comes as text, "3" after an update of three rows, and is empty for
        // statements that have none, which gives 0.
        changes_ = n && *n ? std::atoi(n) : 0;
        return std::make_unique<pg::ResultCursor>(std::move(r));
    }
    void runAndCommit(const std::vector<Query>& queries,
                      const std::function<void(Cursor&)>& rows) override {
        auto results = runPipelined(queries, true);
        // Reached only when COMMIT succeeded as well. After a throw done_ stays false, and the
        // destructor rolls back.
        done_ = true;
        if (results.empty() || !results.back()) return;
        pg::ResultCursor last(std::move(results.back()));
        rows(last);
    }
    void runAll(const std::vector<Query>& queries,
                const std::function<void(size_t, Cursor&)>& rows) override {
        auto results = runPipelined(queries, false);
        for (size_t i = 0; i < results.size(); ++i) {
            pg::ResultCursor each(std::move(results[i]));
            rows(i, each);
        }
    }
    // PQexec without parameters accepts several statements in one string, which the parameterised
    // calls do not. BEGIN is therefore sent on its own beforehand.
    void script(std::string_view sql) override {
        begin();
        checked(conn_, PQexec(conn_, std::string(sql).c_str()));
    }
    int changes() const override { return changes_; }
    // The lock belongs to the transaction: the server frees it at commit or rollback, so there is
    // no unlock call.
    void lock(std::int64_t key) override {
        run("SELECT pg_advisory_xact_lock(?)", {SqlValue(key)});
    }
    void commit() override {
        done_ = true;
        if (begun_) checked(conn_, PQexec(conn_, "COMMIT"));  // else nothing ran
    }

  private:
    std::vector<Result> runPipelined(const std::vector<Query>& queries, bool commit) {
        // A deque, because a Bound can be neither copied nor moved and its elements stay in place
        // as more are added.
        std::deque<Bound> bound;
        std::vector<const std::string*> names;
        std::vector<std::string> texts;
        for (const Query& q : queries) {
            bound.emplace_back(q.params);
            // The pointer refers to a value in the link's map, which stays put when later
            // statements are added to it.
            names.push_back(prepared(q.sql, bound.back().count()));
            texts.push_back(names.back() ? std::string() : numbered(q.sql));
        }
        std::vector<std::function<int()>> sends;
        for (size_t i = 0; i < queries.size(); ++i)
            sends.push_back([&, i] { return send(names[i], texts[i], bound[i]); });
        return pipeline(sends, commit);
    }
    void begin() {
        if (begun_) return;
        checked(conn_, PQexec(conn_, "BEGIN"));
        begun_ = true;
    }
    bool send(const std::string* name, const std::string& text, const Bound& b) {
        return link_->send(name, text, b);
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
        // After the first refused send nothing more is queued, and the connection's message is
        // taken as the failure.
        for (const auto& s : sends) sent = sent && s();
        sent = sent && (!commit || plain("COMMIT")) && PQpipelineSync(conn_);
        std::string failure = sent ? std::string() : PQerrorMessage(conn_);
        // Position of the first real statement and number of results to read. With BEGIN, two
        // statements and COMMIT, first is 1 and count is 4; results 1 and 2 are returned.
        const size_t first = beginning ? 1 : 0, count = first + sends.size() + (commit ? 1 : 0);
        std::vector<Result> statements;
        // Everything up to the sync is read, whatever failed, so the connection stays usable.
        for (size_t query = 0; sent && query < count; ++query) {
            Result kept;
            // libpq ends each statement's results with a null, so this inner loop reads exactly
            // one statement's worth.
            while (PGresult* r = PQgetResult(conn_)) {
                Result held(r);
                const auto status = PQresultStatus(r);
                const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
                // Statements skipped after an error report only that they were aborted; the
                // message kept is that of the error that caused it.
                if (!ok && failure.empty() && status != PGRES_PIPELINE_ABORTED)
                    failure = PQresultErrorMessage(r);
                if (ok && beginning && query == 0) begun_ = true;  // rolled back at the end
                if (ok) kept = std::move(held);
            }
            if (query >= first && query < first + sends.size()) statements.push_back(std::move(kept));
        }
        if (sent) {
            // The sync mark is a result of its own, behind those of the statements, and must be
            // read before pipeline mode can be left.
            Result sync(PQgetResult(conn_));
            if ((!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) && failure.empty())
                failure = PQerrorMessage(conn_);
        }
        PQexitPipelineMode(conn_);
        if (failure.empty() && statements.size() == sends.size()) return statements;
        while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' ')) failure.pop_back();
        throw DatabaseError(failure.empty() ? "the statement failed" : failure);
    }

    const std::string* prepared(std::string_view sql, int params) {
        return link_->prepare(sql, params);
    }

    PostgresDatabase& db_;
    Link* link_;
    PGconn* conn_;
    int changes_ = 0;
    bool begun_ = false;
    bool done_ = false;
};

// At most half the connections go to write groups, so that sessions still find some: 10
// connections allow 5 groups, 20 allow 8 (kGroups), and 1 still allows one.
PostgresDatabase::PostgresDatabase(const std::string& url, int connections)
    : url_(url), maxGroups_(std::max(1, std::min(kGroups, connections / 2))) {
    for (int i = 0; i < (connections < 1 ? 1 : connections); ++i) {
        PGconn* c = PQconnectdb(url.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(c);
            while (!msg.empty() && msg.back() == '\n') msg.pop_back();
            PQfinish(c);
            // The destructor does not run for a constructor that throws, so the connections opened
            // so far are closed here.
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

// Waits for an idle connection and hands out the one returned last. The lock is released before
// the status check because a reset talks to the server, and the link is already out of the idle
// list, so no other thread can take it.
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

// Copies the text and numbers each "?" outside quotes from 1: "a = ? AND b = '?' AND c = ?"
// becomes "a = $1 AND b = '?' AND c = $2". A doubled quote inside a literal closes and reopens it
// at once, so the state stays right.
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
