#pragma once
// The reference REST service: an HTTP(S) server whose routes live under /api/, backed by one
// SQLite database, an outbox of mail files and a folder of painting files. Construct it with
// create(), then run() it on a thread of your own (it blocks until stop()); stop() may be
// called from any thread.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class AccountApi;
class OracleApi;
class ProgressApi;
class PaintingApi;
class JournalApi;

class Service {
  public:
    // Opens the database (loading the seed into a new one) and binds the port. Nullptr with
    // the reason in `error` when any of that fails.
    static std::unique_ptr<Service> create(const ServiceSettings& settings, std::string& error);
    ~Service();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/api/" (https when serving TLS).
    std::string baseUrl() const;

    // Serves requests until stop(); false when the server failed.
    bool run();
    void stop();
    // Waits until run() is accepting connections.
    void waitUntilRunning() const;

  private:
    Service(const ServiceSettings& settings);
    void mount(const Route& route);
    void handle(const Route& route, const httplib::Request& req, httplib::Response& res);
    bool authenticate(Database::Transaction& tx, const httplib::Request& req, Call& call);
    static void send(const Reply& reply, httplib::Response& res);

    ServiceSettings settings_;
    std::unique_ptr<Database> db_;
    std::optional<SeedContent> content_;
    Secrets secrets_;
    std::unique_ptr<Outbox> outbox_;
    Throttle loginThrottle_;
    Throttle codeThrottle_;
    std::unique_ptr<ServiceContext> context_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<AccountApi> account_;
    std::unique_ptr<OracleApi> oracle_;
    std::unique_ptr<ProgressApi> progress_;
    std::unique_ptr<PaintingApi> painting_;
    std::unique_ptr<JournalApi> journal_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace wisp::service
