#pragma once
// The service's SQLite database: opens the file (WAL, synchronous=FULL), creates the schema,
// and hands out transactions. Every read and write happens inside a Transaction, which also
// holds the database's lock, so request threads never interleave inside one.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "service/Statement.hpp"

namespace wisp::service {

class Database {
  public:
    explicit Database(const std::filesystem::path& file);  // throws DatabaseError
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A write transaction (BEGIN IMMEDIATE) that rolls back unless commit() ran.
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;

        Statement prepare(std::string_view sql);
        template <class... A>
        Statement query(std::string_view sql, const A&... args) {
            Statement s = prepare(sql);
            s.bindAll(args...);
            return s;
        }
        // Runs a statement to its end and returns the number of rows it changed.
        template <class... A>
        int exec(std::string_view sql, const A&... args) {
            Statement s = query(sql, args...);
            while (s.step()) {
            }
            return changes();
        }
        std::int64_t lastInsertId() const;
        int changes() const;
        void commit();

      private:
        Database& db_;
        std::unique_lock<std::mutex> lock_;
        bool done_ = false;
    };

    Transaction begin() { return Transaction(*this); }

    // True when the database was created by this open (and so wants the seed).
    bool isNew() const { return isNew_; }

  private:
    void execRaw(const char* sql);
    void createSchema();

    struct sqlite3* db_ = nullptr;
    std::mutex mutex_;
    bool isNew_ = false;
};

}  // namespace wisp::service
