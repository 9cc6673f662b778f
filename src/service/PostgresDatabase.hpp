#pragma once
// The PostgreSQL backend (libpq): a pool of connections to one database, which any number
// of service instances may share. Each transaction holds one connection from BEGIN to
// COMMIT (BEGIN travels with the first statement, one round trip less; runAndCommit sends
// a whole transaction in one); the server's own group commit makes concurrent commits share
// a WAL flush. Writes given to writeTogether() that arrive while others run are joined into
// one transaction, each in a savepoint of its own, and pipelined in one round trip with one
// commit: a few such groups run at once (kGroups), and a write that finds them all busy
// waits in a queue that the next group to end takes whole, so a burst pays few commits and
// few round trips while a lone write goes at once. Each connection prepares a statement the
// first time it runs it, so that the server parses and plans the service's fixed set of
// statements once. Thread-safe.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "service/Database.hpp"

namespace wisp::service {

namespace pg {
struct Link;
}

class PostgresDatabase : public Database {
  public:
    // Opens `connections` connections to `url` (postgresql://…). Throws DatabaseError.
    PostgresDatabase(const std::string& url, int connections);
    ~PostgresDatabase() override;

    Backend backend() const override { return Backend::Postgres; }
    void writeTogether(std::vector<Query> queries, std::function<void(Cursor&)> rows,
                       std::function<void(bool)> done) override;

    // Groups of writes one instance runs at once, at most (and at most half its
    // connections): each group's writes run one after another on one server process, so a
    // few at once keep the server's cores busy while others wait for the disk.
    static constexpr int kGroups = 8;

    // "?" placeholders as "$1", "$2", … (outside quoted text).
    static std::string numbered(std::string_view sql);

  protected:
    std::unique_ptr<DatabaseSession> session() override;

  private:
    class Session;
    class Group;
    using Link = pg::Link;
    // A write waiting for a group.
    struct Member {
        std::vector<Query> queries;
        std::function<void(Cursor&)> rows;
        std::function<void(bool)> done;
        int tries = 0;  // groups it was undone in for a deadlock
    };
    Link* take();
    void give(Link* link);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Link*> idle_;
    std::vector<std::unique_ptr<Link>> all_;

    std::mutex groupMutex_;  // guards the two below
    std::deque<Member> waiting_;
    int groupsRunning_ = 0;
    int maxGroups_ = 1;
};

}  // namespace wisp::service
