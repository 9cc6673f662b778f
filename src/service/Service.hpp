#pragma once
// The reference REST service: routes under /api/ served by an event-driven HTTP(S) server,
// backed by a database (SQLite or PostgreSQL) and an outbox of mail files. Construct it with
// create() (which binds the port and starts serving), then run() it on a thread of your own
// (it blocks until stop()); stop() may be called from any thread.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <regex>
#include <optional>
#include <string>
#include <vector>

#include "service/Call.hpp"
#include "service/HttpServer.hpp"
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
    // Waits until run() has been entered (the server accepts from create() on).
    void waitUntilRunning() const;

  private:
    struct Mounted {
        Route route;
        std::regex pattern;
    };

    Service(const ServiceSettings& settings);
    void dispatch(HttpRequest& req, HttpServer::Answer answer);
    void handle(const Route& route, HttpRequest& req, const HttpServer::Answer& answer);
    // The answer to send, or none when it was handed to a commit that sends it once durable.
    // `call.tx` is the transaction of a route that locks automatically.
    std::optional<HttpResponse> respond(const Route& route, HttpRequest& req, Call& call,
                                        const std::optional<Reply>& refusal,
                                        const HttpServer::Answer& answer);
    bool authenticate(Database::Transaction& tx, const HttpRequest& req, Call& call);
    // The stored digest of the request's bearer token; none when it carries no token.
    static std::optional<std::string> tokenDigest(const HttpRequest& req);
    // Seconds after its last use that a token's use is written again.
    std::int64_t touchAfter() const;
    // How the request's write goes as one statement (route.oneTrip) on this database: not
    // at all, with the writes of other requests (writeTogether), or, for a request with an
    // Idempotency-Key, in two round trips of its own (writeOnce).
    enum class OneTrip { None, Together, Once };
    OneTrip oneTripWay(const Route& route, const HttpRequest& req,
                       const std::optional<Reply>& refusal) const;
    // Checks the token, takes the user's lock and runs `write`, in a transaction that it
    // shares with the writes of other requests made meanwhile, and answers once it is
    // durable (401 for a token that is not valid, 500 when the write failed).
    void writeTogether(const HttpRequest& req, OneTripWrite& write,
                       const HttpServer::Answer& answer);
    // The same for a request with an Idempotency-Key, in `tx`: the first round trip takes the
    // lock, looks the key up and writes unless it was found; the second stores the key with
    // the answer and commits. The answer, or none when it was handed to the commit.
    // Throws DatabaseError.
    std::optional<HttpResponse> writeOnce(Database::Transaction& tx, const HttpRequest& req,
                                          OneTripWrite& write, const HttpServer::Answer& answer);
    static HttpResponse send(const Reply& reply);
    // What gives `res` once the transaction's work (or what it read) is on disk, or a 500
    // when it cannot be made durable.
    static std::function<void(bool)> answerWhenDurable(const HttpServer::Answer& answer,
                                                       const HttpRequest& req, HttpResponse res);

    ServiceSettings settings_;
    std::unique_ptr<Database> db_;
    std::optional<SeedContent> content_;
    Secrets secrets_;
    std::unique_ptr<Outbox> outbox_;
    Throttle loginThrottle_;
    Throttle codeThrottle_;
    std::unique_ptr<ServiceContext> context_;
    std::vector<Mounted> routes_;
    std::unique_ptr<HttpServer> server_;
    mutable std::mutex runMutex_;
    mutable std::condition_variable runWake_;
    bool running_ = false;
    bool stopped_ = false;
    std::unique_ptr<AccountApi> account_;
    std::unique_ptr<OracleApi> oracle_;
    std::unique_ptr<ProgressApi> progress_;
    std::unique_ptr<PaintingApi> painting_;
    std::unique_ptr<JournalApi> journal_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace wisp::service
