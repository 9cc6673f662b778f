#include "service/Database.hpp"
#include "service/PrivatePaths.hpp"

#include <sqlite3.h>

namespace wisp::service {

namespace {

// Counters that the module records show are worked out from these tables, so they always
// follow what was stored.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS content (
  name TEXT PRIMARY KEY,
  json TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  phone_number TEXT UNIQUE,
  password_hash TEXT NOT NULL,
  gender TEXT,
  age INTEGER,
  clinic_id INTEGER NOT NULL DEFAULT 0,
  clinician_id INTEGER NOT NULL DEFAULT 0,
  consent INTEGER NOT NULL DEFAULT 0,
  email_verified_at TEXT,
  device_token TEXT NOT NULL DEFAULT '',
  device_type INTEGER NOT NULL DEFAULT 0,
  files_key TEXT NOT NULL UNIQUE,
  feeling_words TEXT NOT NULL DEFAULT '[]',
  survey_done_at INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);
CREATE TABLE IF NOT EXISTS email_verifications (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS password_resets (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0,
  reset_token_hash TEXT,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS user_modules (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  module TEXT NOT NULL,
  status TEXT NOT NULL,
  PRIMARY KEY (user_id, module)
);
CREATE TABLE IF NOT EXISTS user_brushes (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  brush TEXT NOT NULL,
  unlocked_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, brush)
);
CREATE TABLE IF NOT EXISTS survey_answers (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  part_id TEXT NOT NULL,
  value TEXT NOT NULL,
  saved_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weekly_answers (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  question_id INTEGER NOT NULL,
  value TEXT NOT NULL,
  saved_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS meditations (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  meditation_timestamp TEXT NOT NULL,
  badge_key TEXT NOT NULL,
  selected_duration REAL NOT NULL,
  completed_duration REAL NOT NULL,
  mandala TEXT NOT NULL,
  audio TEXT NOT NULL,
  sound TEXT NOT NULL,
  saved_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS word_choices (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  module TEXT NOT NULL,
  module_stage TEXT NOT NULL,
  words TEXT NOT NULL,
  saved_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS paintings (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  file TEXT NOT NULL,
  created_at TEXT NOT NULL,
  brush TEXT,
  meditation_time INTEGER NOT NULL,
  words TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  UNIQUE (user_id, file)
);
CREATE TABLE IF NOT EXISTS journals (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_ticks INTEGER NOT NULL,
  status TEXT NOT NULL,
  entry TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  UNIQUE (user_id, created_ticks)
);
CREATE TABLE IF NOT EXISTS tracking_logs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type INTEGER NOT NULL,
  code TEXT NOT NULL,
  log TEXT NOT NULL,
  saved_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tracking_user_code ON tracking_logs(user_id, type, code);
CREATE TABLE IF NOT EXISTS idempotency (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  method TEXT NOT NULL,
  path TEXT NOT NULL,
  status INTEGER NOT NULL,
  body TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, key)
);
)SQL";

}  // namespace

Database::Database(const std::filesystem::path& file) {
    std::error_code ec;
    isNew_ = !std::filesystem::exists(file, ec);
    preparePrivateFile(file, ec);  // the users' data: readable by the owner only
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL with FULL sync: a write that was answered with 200 survives a crash or power loss.
    execRaw("PRAGMA journal_mode=WAL");
    execRaw("PRAGMA synchronous=FULL");
    execRaw("PRAGMA foreign_keys=ON");
    createSchema();
    // A database left without content by a failed first start still wants the seed.
    auto tx = begin();
    auto s = tx.query("SELECT COUNT(*) FROM content");
    if (s.step() && s.integer(0) == 0) isNew_ = true;
}

Database::~Database() {
    if (db_) sqlite3_close(db_);
}

void Database::execRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void Database::createSchema() {
    std::lock_guard lock(mutex_);
    execRaw(kSchema);
}

Database::Transaction::Transaction(Database& db) : db_(db), lock_(db.mutex_) {
    db_.execRaw("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (!done_) {
        char* err = nullptr;
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, &err);
        sqlite3_free(err);
    }
}

Statement Database::Transaction::prepare(std::string_view sql) {
    return Statement(db_.db_, sql);
}

std::int64_t Database::Transaction::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_.db_);
}

int Database::Transaction::changes() const {
    return sqlite3_changes(db_.db_);
}

void Database::Transaction::commit() {
    db_.execRaw("COMMIT");
    done_ = true;
}

}  // namespace wisp::service
