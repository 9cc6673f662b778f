// PostgreSQL's writeTogether(): writes that arrive together share one transaction, one
// round trip and one commit.
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

#include "service/PostgresDatabase.hpp"
#include "service/PostgresWire.hpp"

namespace wisp::service {

namespace {

// Writes in one group at most: each is a subtransaction, and the server keeps few of those
// per transaction in its shared memory cheaply.
constexpr size_t kMaxMembers = 48;
// Groups a write may be undone in for a deadlock before it fails.
constexpr int kMaxTries = 3;

// A deadlock or a serialization failure: the write was undone and may go again, once the
// group that held what it waited for has ended.
bool worthRetrying(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0);
}

}  // namespace

// One group on one connection: BEGIN, each write as SAVEPOINT, its statements, RELEASE, then
// COMMIT, in one pipeline. A failing statement stops the pipeline there: its write is undone
// to its savepoint and fails alone (or goes to a later group after a deadlock), those before
// it stay in the transaction, and those after it are sent again with the commit. Any other
// failure (the connection lost, the commit refused) fails the whole group.
class PostgresDatabase::Group {
  public:
    enum class Fate { Waiting, Ran, Failed, Retry };

    Group(Link& link, std::vector<Member>& members)
        : link_(link), members_(members), fate_(members.size(), Fate::Waiting),
          last_(members.size()) {}

    // Returns true when the group committed: every write that Ran is durable.
    bool run() {
        std::vector<std::vector<const std::string*>> names(members_.size());
        for (size_t i = 0; i < members_.size(); ++i) {
            try {
                for (const Query& q : members_[i].queries)
                    names[i].push_back(link_.prepare(q.sql, static_cast<int>(q.params.size())));
            } catch (const DatabaseError& e) {
                fail(i, e.what());  // a statement the server cannot prepare
            }
        }
        bool begun = false, undoLast = false;
        for (;;) {
            const auto round = send(names, begun, undoLast);
            if (!round) return abandon();
            begun = true;
            const Outcome o = read(*round);
            if (o.broken) return abandon();
            if (o.failedMember < 0) return true;  // committed
            if (members_.size() == 1) return abandon();  // it had the transaction alone
            undoLast = true;                      // the next round begins with its undoing
        }
    }

    Fate fate(size_t i) const { return fate_[i]; }
    // The last statement's rows of a write that Ran.
    pg::Result& rows(size_t i) { return last_[i]; }

  private:
    // What a result in the pipeline belongs to: a write's statement (`member`, `query`),
    // or the group's own (BEGIN, SAVEPOINT, RELEASE, COMMIT...: member -1).
    struct Slot {
        int member;
        int query;
    };
    struct Outcome {
        bool broken = false;    // a failure of the group's own: nothing is kept
        int failedMember = -1;  // the write whose statement failed, or -1: committed
    };

    std::optional<std::vector<Slot>> send(const std::vector<std::vector<const std::string*>>& names,
                                          bool begun, bool undoLast) {
        if (!PQenterPipelineMode(link_.conn)) return std::nullopt;
        std::vector<Slot> slots;
        std::deque<pg::Bound> bound;
        bool sent = true;
        auto own = [&](const char* sql) {
            sent = sent && link_.send(sql);
            slots.push_back({-1, 0});
        };
        if (!begun) own("BEGIN");
        if (undoLast) {
            own("ROLLBACK TO SAVEPOINT write");
            own("RELEASE SAVEPOINT write");
        }
        // A write alone needs no savepoint: the transaction is its own.
        const bool alone = members_.size() == 1;
        for (size_t i = 0; i < members_.size() && sent; ++i) {
            if (fate_[i] != Fate::Waiting) continue;
            if (!alone) own("SAVEPOINT write");
            const auto& queries = members_[i].queries;
            for (size_t q = 0; q < queries.size() && sent; ++q) {
                bound.emplace_back(queries[q].params);
                const std::string text = names[i][q] ? std::string() : numbered(queries[q].sql);
                sent = link_.send(names[i][q], text, bound.back());
                slots.push_back({static_cast<int>(i), static_cast<int>(q)});
            }
            if (!alone) own("RELEASE SAVEPOINT write");
        }
        own("COMMIT");
        sent = sent && PQpipelineSync(link_.conn);
        if (!sent) {
            std::fprintf(stderr, "wisp-service: %s\n", pg::trimmed(PQerrorMessage(link_.conn)).c_str());
            PQexitPipelineMode(link_.conn);
            return std::nullopt;
        }
        return slots;
    }

    // Reads every result up to the sync, so that the connection stays usable.
    Outcome read(const std::vector<Slot>& slots) {
        Outcome o;
        bool failed = false;
        for (const Slot& slot : slots) {
            pg::Result kept;
            bool got = false;
            while (PGresult* r = PQgetResult(link_.conn)) {
                got = true;
                pg::Result held(r);
                const auto status = PQresultStatus(r);
                if (pg::succeeded(r)) {
                    kept = std::move(held);
                    continue;
                }
                if (status == PGRES_PIPELINE_ABORTED || failed) continue;
                failed = true;
                const std::string why = pg::trimmed(PQresultErrorMessage(r));
                if (slot.member < 0) {
                    std::fprintf(stderr, "wisp-service: a group of writes failed: %s\n", why.c_str());
                    o.broken = true;
                } else {
                    o.failedMember = slot.member;
                    if (worthRetrying(r) && ++members_[slot.member].tries < kMaxTries)
                        fate_[slot.member] = Fate::Retry;
                    else
                        fail(slot.member, why);
                }
            }
            if (!got || PQstatus(link_.conn) != CONNECTION_OK) {
                std::fprintf(stderr, "wisp-service: a group of writes lost its connection: %s\n",
                             pg::trimmed(PQerrorMessage(link_.conn)).c_str());
                o.broken = true;
                return o;  // nothing more comes
            }
            if (failed || slot.member < 0) continue;
            if (slot.query + 1 == static_cast<int>(members_[slot.member].queries.size())) {
                last_[slot.member] = std::move(kept);
                fate_[slot.member] = Fate::Ran;
            }
        }
        pg::Result sync(PQgetResult(link_.conn));
        if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) o.broken = true;
        PQexitPipelineMode(link_.conn);
        return o;
    }

    void fail(size_t i, const std::string& why) {
        std::fprintf(stderr, "wisp-service: a write failed: %s\n", why.c_str());
        fate_[i] = Fate::Failed;
    }

    // Nothing of the group is kept: every write still in it fails.
    bool abandon() {
        for (auto& f : fate_)
            if (f == Fate::Waiting || f == Fate::Ran) f = Fate::Failed;
        if (PQstatus(link_.conn) != CONNECTION_OK) return false;  // opened anew when next taken
        if (PQpipelineStatus(link_.conn) != PQ_PIPELINE_OFF) {
            // Results left unread: the connection is opened anew, without its statements.
            PQreset(link_.conn);
            link_.prepared.clear();
        } else if (PQtransactionStatus(link_.conn) != PQTRANS_IDLE) {
            PQclear(PQexec(link_.conn, "ROLLBACK"));
        }
        return false;
    }

    Link& link_;
    std::vector<Member>& members_;
    std::vector<Fate> fate_;
    std::vector<pg::Result> last_;
};

void PostgresDatabase::writeTogether(std::vector<Query> queries, std::function<void(Cursor&)> rows,
                                     std::function<void(bool)> done) {
    std::unique_lock lock(groupMutex_);
    waiting_.push_back(Member{std::move(queries), std::move(rows), std::move(done)});
    if (groupsRunning_ >= maxGroups_) return;  // a running group takes it when it ends
    ++groupsRunning_;
    while (!waiting_.empty()) {
        std::vector<Member> members;
        while (!waiting_.empty() && members.size() < kMaxMembers) {
            members.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        lock.unlock();
        std::vector<Member> again;
        std::vector<pg::Result> kept;
        std::vector<bool> durable(members.size(), false), retried(members.size(), false);
        {
            Link* link = take();
            Group group(*link, members);
            const bool committed = group.run();
            for (size_t i = 0; i < members.size(); ++i) {
                durable[i] = committed && group.fate(i) == Group::Fate::Ran;
                kept.push_back(std::move(group.rows(i)));
            }
            for (size_t i = 0; i < members.size(); ++i)
                if ((retried[i] = group.fate(i) == Group::Fate::Retry))
                    again.push_back(std::move(members[i]));
            give(link);
        }
        for (size_t i = 0; i < members.size(); ++i) {
            Member& m = members[i];
            if (retried[i]) continue;
            bool ok = durable[i];
            if (ok) {
                try {
                    pg::ResultCursor cursor(std::move(kept[i]));
                    m.rows(cursor);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "wisp-service: a write's answer failed: %s\n", e.what());
                    ok = false;
                }
            }
            m.done(ok);
        }
        lock.lock();
        for (Member& m : again) waiting_.push_back(std::move(m));
    }
    --groupsRunning_;
}

}  // namespace wisp::service
