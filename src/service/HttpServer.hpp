#pragma once
// The service's HTTP/1.1 server: one event thread of its own drives libmicrohttpd on epoll
// and reads every connection, so a slow client costs a socket and not a thread; a complete request is handed
// to a pool of worker threads while its connection waits suspended, and its answer may be
// given later from any thread (once a write is durable, say). It bounds the time to
// read a request head and body, the body's size whatever its framing, and the connections
// in all and per client address. Owned by Service; start() and stop() from one thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "service/HttpRequest.hpp"

struct MHD_Daemon;
struct MHD_Connection;

namespace wisp::service {

class WorkerPool;

struct HttpLimits {
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    unsigned maxConnections = 4096;
    unsigned maxConnectionsPerAddress = 64;
    // From the connection's start (or the end of its previous request) to the request's
    // last header line, and from there to the body's last byte.
    std::chrono::seconds headTimeout{10};
    std::chrono::seconds bodyTimeout{120};
    std::chrono::seconds idleTimeout{30};  // no byte moving either way
    int workers = 8;
};

class HttpServer {
  public:
    // Sends the answer to one request; call it once, from any thread. The request stays
    // valid until then.
    using Answer = std::function<void(HttpResponse)>;
    // Runs on a worker thread; it calls `answer` before it returns or hands it on.
    using Handler = std::function<void(HttpRequest&, Answer answer)>;

    // Binds host:port (0: any free port); HTTPS when certificate and key (PEM text) are
    // given. Nullptr with the reason in `error` when it cannot.
    static std::unique_ptr<HttpServer> bind(const std::string& host, int port,
                                            const HttpLimits& limits,
                                            const std::string& certificatePem,
                                            const std::string& keyPem, std::string& error);
    // Starts answering with `handler` on the workers; false with the reason when it cannot.
    bool serve(Handler handler, std::string& error);
    ~HttpServer();  // stops

    int port() const { return port_; }
    // Answers what is being worked on (waiting for the answers handed on), then closes
    // every connection. Idempotent.
    void stop();

    struct Link;  // one TCP connection's state, shared with the deadline watch
    struct Exchange;

  private:
    explicit HttpServer(const HttpLimits& limits);
    void watchDeadlines();
    void runEvents();
    void wakeEvents();
    bool dispatch(Exchange* exchange);
    void answer(Exchange* exchange, HttpResponse response);

    friend struct HttpServerCallbacks;  // libmicrohttpd's callbacks, in the source file

    HttpLimits limits_;
    Handler handler_;
    std::string certificate_, key_;  // libmicrohttpd reads them for as long as it runs
    MHD_Daemon* daemon_ = nullptr;
    std::unique_ptr<WorkerPool> pool_;
    int port_ = 0;
    int listenFd_ = -1;

    std::mutex linksMutex_;
    std::unordered_set<Link*> links_;

    std::mutex dispatchMutex_;
    bool stopping_ = false;
    std::condition_variable answered_;
    std::atomic<int> working_{0};  // requests handed to the handler and not yet answered

    int wake_ = -1;  // an eventfd that wakes runEvents()
    std::atomic<bool> eventsStop_{false};
    std::atomic<bool> asleep_{false};       // runEvents() waits, or is about to
    std::atomic<std::uint64_t> wakes_{0};   // wakeEvents() calls
    std::thread events_;

    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchStop_ = false;
    std::thread watch_;
};

}  // namespace wisp::service
