/*
 * Picks and opens the storage backend, migrates its schema, and supplies the plain fallback for
 * grouped writes. Opening a database runs the migration before the caller gets the object, so the
 * new-database flag is already set by then. Migration and the fallback write each use one
 * transaction, which rolls back if an exception leaves before the commit.
 */
#include "service/Database.hpp"

#include <cstdio>

#include "service/IsoTime.hpp"
#include "service/PostgresDatabase.hpp"
#include "service/Schema.hpp"
#include "service/ServiceSettings.hpp"
#include "service/SqliteDatabase.hpp"

namespace wisp::service {

std::unique_ptr<Database> Database::open(const ServiceSettings& settings) {
    std::unique_ptr<Database> db;
    if (!settings.databaseUrl.empty())
        db = std::make_unique<PostgresDatabase>(settings.databaseUrl, settings.databaseConnections);
    else
        db = std::make_unique<SqliteDatabase>(settings.database);
    db->migrate();
    return db;
}

void Database::Transaction::lock(std::string_view name) {
    // A stable 63-bit key from the name (FNV-1a), the same on every instance.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    // The shift clears the top bit, so the signed key is never negative.
    lock(static_cast<std::int64_t>(h >> 1));
}

void Database::writeTogether(std::vector<Query> queries, std::function<void(Cursor&)> rows,
                             std::function<void(bool)> done) {
    try {
        auto tx = begin();
        tx.runAndCommit(queries, rows);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "wisp-service: a write failed: %s\n", e.what());
        return done(false);
    }
    // Outside the try, so a DatabaseError thrown by the callback cannot trigger a second call with
    // false.
    done(true);
}

void Database::migrate() {
    auto tx = begin();
    tx.lock("schema");  // instances starting together migrate one after another
    const Schema schema(backend());
    tx.script(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, "
        "applied_at BIGINT NOT NULL)");
    std::int64_t current = 0;
    {
        // Read under the lock, so a waiting instance sees versions another has just applied.
        auto s = tx.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (s.step()) current = s.integer(0);
    }
    for (const auto& m : schema.migrations()) {
        // With 3 as the highest applied version, 1 to 3 are skipped and 4 runs; a new migration
        // therefore needs a number above every applied one.
        if (m.version <= current) continue;
        tx.script(m.sql);
        tx.exec("INSERT INTO schema_migrations(version, applied_at) VALUES (?, ?)", m.version,
                IsoTime::nowSeconds());
    }
    {
        auto s = tx.query("SELECT COUNT(*) FROM content");
        isNew_ = s.step() && s.integer(0) == 0;
    }
    tx.commit();
}

}  // namespace wisp::service
