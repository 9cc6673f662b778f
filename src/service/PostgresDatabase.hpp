#pragma once
// The PostgreSQL backend (libpq): a pool of connections to one database, which any number
// of service instances may share. Each transaction holds one connection from BEGIN to
// COMMIT (BEGIN travels with the first statement, one round trip less; runAndCommit sends
// a whole transaction in one); the server's own group commit makes concurrent commits share
// a WAL flush. Each
// connection prepares a statement the first time it runs it, so that the server parses and
// plans the service's fixed set of statements once. Thread-safe.

#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/Database.hpp"

struct pg_conn;

namespace wisp::service {

class PostgresDatabase : public Database {
  public:
    // Opens `connections` connections to `url` (postgresql://…). Throws DatabaseError.
    PostgresDatabase(const std::string& url, int connections);
    ~PostgresDatabase() override;

    Backend backend() const override { return Backend::Postgres; }

    // "?" placeholders as "$1", "$2", … (outside quoted text).
    static std::string numbered(std::string_view sql);

  protected:
    std::unique_ptr<DatabaseSession> session() override;

  private:
    class Session;
    // One connection and the statements prepared on it (by their "?" text).
    struct Link {
        pg_conn* conn = nullptr;
        std::unordered_map<std::string, std::string> prepared;
    };
    Link* take();
    void give(Link* link);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Link*> idle_;
    std::vector<std::unique_ptr<Link>> all_;
};

}  // namespace wisp::service
