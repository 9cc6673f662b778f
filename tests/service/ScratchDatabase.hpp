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

  private:
    void run(const std::string& sql);

    std::string server_, name_, url_;
};
