/*
 * Builds the list of numbered SQL scripts that create and upgrade the tables. The two templates
 * hold placeholders in braces; the constructor picks the wording for the backend and fills both.
 * Script 2 alters tables that script 1 creates, so they must run in number order. ADD COLUMN fails
 * when the column exists, so script 2 can run just once on a database. Each table with a user_id
 * references users with ON DELETE CASCADE, so deleting a user takes those rows along.
 */
#include "service/Schema.hpp"

#include <map>

namespace wisp::service {

namespace {

// 1: the first released schema. Counters that the module records show are worked out from
// these tables, so they always follow what was stored.
const char* const kTables = R"SQL(
CREATE TABLE IF NOT EXISTS content (
  name TEXT PRIMARY KEY,
  json TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
  id {id},
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE{nocase},
  phone_number TEXT UNIQUE,
  password_hash TEXT NOT NULL,
  gender TEXT,
  age BIGINT,
  clinic_id BIGINT NOT NULL DEFAULT 0,
  clinician_id BIGINT NOT NULL DEFAULT 0,
  consent BIGINT NOT NULL DEFAULT 0,
  email_verified_at TEXT,
  device_token TEXT NOT NULL DEFAULT '',
  device_type BIGINT NOT NULL DEFAULT 0,
  files_key TEXT NOT NULL UNIQUE,
  feeling_words TEXT NOT NULL DEFAULT '[]',
  survey_done_at BIGINT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);
CREATE TABLE IF NOT EXISTS email_verifications (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS password_resets (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  tries BIGINT NOT NULL DEFAULT 0,
  reset_token_hash TEXT,
  used BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS user_modules (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  module TEXT NOT NULL,
  status TEXT NOT NULL,
  PRIMARY KEY (user_id, module)
);
CREATE TABLE IF NOT EXISTS user_brushes (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  brush TEXT NOT NULL,
  unlocked_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, brush)
);
CREATE TABLE IF NOT EXISTS survey_answers (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  part_id TEXT NOT NULL,
  value TEXT NOT NULL,
  saved_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS weekly_answers (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  question_id BIGINT NOT NULL,
  value TEXT NOT NULL,
  saved_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS meditations (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  meditation_timestamp TEXT NOT NULL,
  badge_key TEXT NOT NULL,
  selected_duration DOUBLE PRECISION NOT NULL,
  completed_duration DOUBLE PRECISION NOT NULL,
  mandala TEXT NOT NULL,
  audio TEXT NOT NULL,
  sound TEXT NOT NULL,
  saved_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS word_choices (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  module TEXT NOT NULL,
  module_stage TEXT NOT NULL,
  words TEXT NOT NULL,
  saved_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS paintings (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  file TEXT NOT NULL,
  created_at TEXT NOT NULL,
  brush TEXT,
  meditation_time BIGINT NOT NULL,
  words TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  UNIQUE (user_id, file)
);
CREATE TABLE IF NOT EXISTS journals (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_ticks BIGINT NOT NULL,
  status TEXT NOT NULL,
  entry TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  UNIQUE (user_id, created_ticks)
);
CREATE TABLE IF NOT EXISTS tracking_logs (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type BIGINT NOT NULL,
  code TEXT NOT NULL,
  log TEXT NOT NULL,
  saved_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS tracking_user_code ON tracking_logs(user_id, type, code);
CREATE TABLE IF NOT EXISTS idempotency (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  method TEXT NOT NULL,
  path TEXT NOT NULL,
  status BIGINT NOT NULL,
  body TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, key)
);
)SQL";

// 2: sign-in tokens expire when unused; login and code throttles live in the database, so
// they hold across instances; painting images are kept with their rows.
const char* const kSharedState = R"SQL(
ALTER TABLE sessions ADD COLUMN last_used_at BIGINT NOT NULL DEFAULT 0;
UPDATE sessions SET last_used_at = created_at;
CREATE TABLE IF NOT EXISTS throttle_failures (
  key TEXT NOT NULL,
  failed_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS throttle_key ON throttle_failures(key, failed_at);
ALTER TABLE paintings ADD COLUMN image {blob};
)SQL";

// Replaces each placeholder wherever it stands in a copy of the template and returns the result.
// On SQLite `id {id},` becomes `id INTEGER PRIMARY KEY,`. The search resumes where the replacement
// begins, so an empty word works too, but a word that contained its own placeholder would loop
// forever. A placeholder missing from `words` stays in the SQL as it is.
std::string fill(std::string sql, const std::map<std::string, std::string>& words) {
    for (const auto& [name, word] : words)
        for (size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at))
            sql.replace(at, name.size(), word);
    return sql;
}

}  // namespace

// The result depends on the backend alone; nothing here touches a database.
Schema::Schema(Database::Backend backend) {
    const bool pg = backend == Database::Backend::Postgres;
    // The `id` columns must number themselves: SQLite does that for exactly INTEGER PRIMARY KEY,
    // PostgreSQL through an identity column. The collation word begins with a space because the
    // template has none before its placeholder, which gives `UNIQUE COLLATE NOCASE`.
    const std::map<std::string, std::string> words{
        {"{id}", pg ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY"},
        // Addresses are stored in lower case; SQLite also compares them so.
        {"{nocase}", pg ? "" : " COLLATE NOCASE"},
        {"{blob}", pg ? "BYTEA" : "BLOB"},
    };
    // Migration 2 copies created_at into last_used_at, so sessions from before it count as last
    // used when they began; with the column's default of 0 they would look long expired to the
    // idle check. Both templates go through fill(), since {blob} occurs only in the second.
    migrations_ = {{1, fill(kTables, words)}, {2, fill(kSharedState, words)}};
}

}  // namespace wisp::service
