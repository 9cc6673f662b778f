#pragma once
// A fresh PostgreSQL database for one test, made on the server that WISP_TEST_POSTGRES
// names (scripts/test starts a throw-away one) and dropped again by the destructor.

#include <string>

class ScratchDatabase {
  public:
    // The server's address, or empty when the variable is not set.
    static std::string server();

    explicit ScratchDatabase(const std::string& server);  // throws std::runtime_error
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // postgresql://…/wisp_test_…
    const std::string& url() const { return url_; }
    // Runs `sql` on this database; the first value of its first row (empty when none).
    std::string value(const std::string& sql) const;

  private:
    // Runs `sql` on the database at `url`; the first value of its first row.
    static std::string run(const std::string& url, const std::string& sql);
    void run(const std::string& sql) { run(server_, sql); }

    std::string server_, name_, url_;
};
