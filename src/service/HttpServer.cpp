/*
 * Serves HTTP through libmicrohttpd, whose callbacks gather a request into an Exchange, pass it to
 * the worker pool and queue the answer. bind() opens the socket; serve() then starts the daemon,
 * the event loop and the deadline watch. dispatch() suspends the connection before a worker gets
 * the exchange; answer() stores the response, resumes the connection and wakes the loop, and the
 * same request callback then sends it. Deadlines sit in one Link per connection, shared with the
 * watch thread under linksMutex_. stop() waits for outstanding answers before it ends the loop and
 * the daemon.
 */
#include "service/HttpServer.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <vector>

#include "service/WorkerPool.hpp"

namespace wisp::service {

using Clock = std::chrono::steady_clock;

// Created and deleted by onConnection while it holds linksMutex_, so the watch thread cannot meet
// a freed link in links_.
struct HttpServer::Link {
    int fd = -1;
    // When the connection is cut unless the request being read is complete; max() while a
    // worker has the request or the answer is being sent.
    Clock::time_point deadline;
};

// Lives from the first onRequest call for a request until onCompleted. It passes between threads
// without a lock of its own: the event thread fills it, and the suspended connection keeps that
// thread away until the answer is stored.
struct HttpServer::Exchange {
    enum class State { Reading, Working, Ready } state = State::Reading;
    HttpRequest request;
    HttpResponse response;
    // Body bytes seen so far, including those thrown away once the request is too large.
    std::size_t received = 0;
    bool tooLarge = false;
    MHD_Connection* connection = nullptr;
};

namespace {

HttpResponse plainError(int status, const std::string& text) {
    HttpResponse r;
    r.status = status;
    std::string escaped;
    for (char c : text) {
        // Quotes and backslashes are the characters escaped here, so a text with control
        // characters would not give valid JSON.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    r.body = "{\"message\":\"" + escaped + "\",\"data\":{\"error\":\"" + escaped + "\"}}";
    return r;
}

// Copies the body into the response, because the answer may be a temporary or part of an Exchange
// that is deleted when the request completes.
MHD_Result queue(MHD_Connection* connection, const HttpResponse& answer) {
    MHD_Response* r = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!r) return MHD_NO;
    if (!answer.contentType.empty())
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(r, name.c_str(), value.c_str());
    MHD_Result ok = MHD_queue_response(connection, static_cast<unsigned>(answer.status), r);
    // Drops our own reference; a response that was queued is kept alive by the connection until it
    // is sent.
    MHD_destroy_response(r);
    return ok;
}

// Finds the Link that onConnection stored as the socket's context. The callers handle null, and
// take linksMutex_ before they touch the deadline.
HttpServer::Link* linkOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<HttpServer::Link*>(info->socket_context) : nullptr;
}

std::string clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // The address is an empty string when libmicrohttpd has none, and also for a family other than
    // IPv4 and IPv6.
    if (!info || !info->client_addr) return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text,
                  sizeof text);
    return text;
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(cls)->headers.emplace(key, value ? value : "");
    return MHD_YES;
}

MHD_Result collectParam(void* cls, MHD_ValueKind, const char* key, const char* value) {
    // The map keeps the first value of a repeated name: "?a=1&a=2" leaves a = "1". A name without
    // "=" arrives with a null value and is stored as empty.
    static_cast<HttpRequest*>(cls)->params.emplace(key, value ? value : "");
    return MHD_YES;
}

// A listening socket of our own, so a port in use is refused and its reason is known.
int listenOn(const std::string& host, int port, int& boundPort, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return -1;
    }
    // Only the first address the resolver returned is tried.
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    int on = 1;
    bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 1024) == 0;
    // Saved at once, since freeaddrinfo() and close() may change errno. The && chain stops at the
    // first failure, so this is the reason of the step that failed.
    const int problem = errno;
    freeaddrinfo(found);
    if (!ok) {
        error = "cannot listen on " + host + ":" + service + ": " + std::strerror(problem);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Asked from the socket and not copied from `port`, because with port 0 the system picks the
    // number during bind().
    boundPort = ntohs(addr.ss_family == AF_INET6
                          ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                          : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return fd;
}

}  // namespace

// `cls` is the HttpServer that serve() registered. libmicrohttpd calls these from MHD_run() on the
// event thread, and from MHD_stop_daemon() for connections still open at the end.
struct HttpServerCallbacks {
    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url,
                                const char* method, const char*, const char* upload,
                                size_t* uploadSize, void** state) {
        // Called several times for one request: once with no state when the head is complete, once
        // for each piece of body, then with an upload size of 0 when the body has ended, and again
        // after the connection is resumed.
        auto* self = static_cast<HttpServer*>(cls);
        auto* ex = static_cast<HttpServer::Exchange*>(*state);
        if (!ex) {
            // The head is complete: from here the body has its own deadline.
            ex = new HttpServer::Exchange;
            *state = ex;
            ex->connection = connection;
            ex->request.method = method;
            ex->request.path = url;
            ex->request.remoteAddr = clientAddress(connection);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &ex->request);
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collectParam,
                                      &ex->request);
            if (HttpServer::Link* link = linkOf(connection)) {
                std::lock_guard lock(self->linksMutex_);
                link->deadline = Clock::now() + self->limits_.bodyTimeout;
            }
            const std::string length = ex->request.header("Content-Length");
            // An early refusal by the declared length. A missing or unreadable length passes here,
            // and the count of arriving bytes decides instead.
            if (!length.empty() &&
                std::strtoull(length.c_str(), nullptr, 10) > self->limits_.maxBodyBytes) {
                ex->tooLarge = true;
                // A client that waits for "100 Continue" is refused before it sends a byte;
                // any other is read to the end (kept nowhere) so that it sees the answer.
                const std::string expect = ex->request.header("Expect");
                if (strcasecmp(expect.c_str(), "100-continue") == 0)
                    return queue(connection, plainError(413, "The request body is too large."));
            }
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // Counted as it arrives, whatever the framing; nothing past the limit is kept.
            ex->received += *uploadSize;
            // A body of exactly maxBodyBytes is accepted; one byte more marks the request too
            // large.
            if (!ex->tooLarge && ex->received > self->limits_.maxBodyBytes) {
                ex->tooLarge = true;
                // Swapping with an empty string gives the memory back; clear() would keep the
                // capacity while the rest of the body is read.
                std::string().swap(ex->request.body);
            }
            if (!ex->tooLarge) ex->request.body.append(upload, *uploadSize);
            *uploadSize = 0;
            // The upload size was set to 0 to tell libmicrohttpd that the whole piece was
            // consumed; bytes left over would be offered again.
            return MHD_YES;
        }
        switch (ex->state) {
            case HttpServer::Exchange::State::Reading:
                if (ex->tooLarge)
                    return queue(connection, plainError(413, "The request body is too large."));
                // On success the connection is already suspended, so returning without a response
                // is allowed; the next call comes after answer() resumed it.
                if (!self->dispatch(ex))
                    return queue(connection,
                                 plainError(503, "The service is shutting down. Please try again."));
                return MHD_YES;
            case HttpServer::Exchange::State::Working:
                return MHD_YES;
            case HttpServer::Exchange::State::Ready:
                return queue(connection, ex->response);
        }
        return MHD_NO;
    }

    // Also runs when a request ends early, for instance because the client left. A suspended
    // connection does not complete, so no worker still holds the exchange deleted here.
    static void onCompleted(void* cls, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode) {
        auto* self = static_cast<HttpServer*>(cls);
        delete static_cast<HttpServer::Exchange*>(*state);
        *state = nullptr;
        if (HttpServer::Link* link = linkOf(connection)) {
            std::lock_guard lock(self->linksMutex_);
            // On a connection that is kept alive, the time for the next request's head starts now.
            link->deadline = Clock::now() + self->limits_.headTimeout;
        }
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** socketState,
                             MHD_ConnectionNotificationCode what) {
        auto* self = static_cast<HttpServer*>(cls);
        std::lock_guard lock(self->linksMutex_);
        if (what == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* link = new HttpServer::Link;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            link->fd = info ? info->connect_fd : -1;
            link->deadline = Clock::now() + self->limits_.headTimeout;
            self->links_.insert(link);
            *socketState = link;
        } else {
            auto* link = static_cast<HttpServer::Link*>(*socketState);
            // Erased before it is deleted, both under the lock, so that watchDeadlines() cannot
            // shut down a descriptor that has been closed and reused.
            self->links_.erase(link);
            delete link;
            *socketState = nullptr;
        }
    }
};

HttpServer::HttpServer(const HttpLimits& limits) : limits_(limits) {}

// Only opens the listening socket and keeps the settings; clients that connect before serve() wait
// in the listen backlog. An empty certificate means plain HTTP.
std::unique_ptr<HttpServer> HttpServer::bind(const std::string& host, int port,
                                             const HttpLimits& limits,
                                             const std::string& certificatePem,
                                             const std::string& keyPem, std::string& error) {
    std::unique_ptr<HttpServer> s(new HttpServer(limits));
    if (!certificatePem.empty() && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
        error = "this build of libmicrohttpd cannot serve HTTPS";
        return nullptr;
    }
    s->listenFd_ = listenOn(host, port, s->port_, error);
    if (s->listenFd_ < 0) return nullptr;
    s->certificate_ = certificatePem;
    s->key_ = keyPem;
    return s;
}

bool HttpServer::serve(Handler handler, std::string& error) {
    // The handler and the pool must exist before the event loop runs, since the first complete
    // request uses both.
    handler_ = std::move(handler);
    pool_ = std::make_unique<WorkerPool>(limits_.workers);
    const bool tls = !certificate_.empty();
    // The event loop is ours (runEvents), and never waits longer than libmicrohttpd's timeout
    // allows: with its own epoll thread, a burst of requests on many new connections at
    // times went unserved until some later event (256 connections starting together: one
    // round in three stalled until the head deadline cut them 10 s later).
    unsigned flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (tls) flags |= MHD_USE_TLS;
    std::vector<MHD_OptionItem> options{
        {MHD_OPTION_LISTEN_SOCKET, listenFd_, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(limits_.maxConnections), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT,
         static_cast<intptr_t>(limits_.maxConnectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(limits_.idleTimeout.count()),
         nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::onCompleted), this},
        {MHD_OPTION_NOTIFY_CONNECTION,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::onConnection), this},
    };
    if (tls) {
        // The daemon is given pointers into certificate_ and key_, so neither string may change
        // while it runs.
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate_.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, key_.data()});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpServerCallbacks::onRequest, this,
                               MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (!daemon_) {
        error = tls ? "the certificate or key cannot be used" : "the HTTP server cannot start";
        pool_.reset();
        return false;
    }
    listenFd_ = -1;  // the daemon's now
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
    if (wake_ < 0 || !info) {
        error = "the HTTP server cannot start";
        MHD_stop_daemon(daemon_);
        // Cleared so that stop(), which the destructor calls, does not stop the daemon a second
        // time. An eventfd that was opened is closed there too.
        daemon_ = nullptr;
        pool_.reset();
        return false;
    }
    // Started last, because runEvents() reads daemon_ and wake_ without a lock.
    events_ = std::thread([this] { runEvents(); });
    watch_ = std::thread([this] { watchDeadlines(); });
    return true;
}

void HttpServer::wakeEvents() {
    // Only a loop that is (about to be) asleep needs the write; an awake one finds the
    // count changed before it sleeps.
    wakes_.fetch_add(1);
    // The count is raised before asleep_ is read, while runEvents() sets asleep_ before it reads
    // the count. Whatever the interleaving, one side sees the other, so a wake-up is not lost;
    // swapping either pair would break this.
    if (wake_ < 0 || !asleep_.load()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
}

void HttpServer::runEvents() {
    ::pthread_setname_np(::pthread_self(), "http-events");
    pollfd ready[2] = {
        {MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD)->epoll_fd, POLLIN, 0},
        {wake_, POLLIN, 0}};
    std::uint64_t seen = wakes_.load();
    while (!eventsStop_.load()) {
        // Never longer than libmicrohttpd asks for: it may hold data already read, or
        // connections to time out.
        MHD_UNSIGNED_LONG_LONG wait = 1000;
        // Without a timeout from libmicrohttpd, or with a longer one, the loop still turns once a
        // second.
        if (MHD_get_timeout(daemon_, &wait) != MHD_YES || wait > 1000) wait = 1000;
        asleep_.store(true);
        const std::uint64_t now = wakes_.load();
        // If `seen` is 4 and an answer arrives during MHD_run(), the count is now 5 and poll()
        // returns at once instead of sleeping on a resumed connection.
        if (now != seen) wait = 0;  // woken while awake
        seen = now;
        if (::poll(ready, 2, static_cast<int>(wait)) > 0 && (ready[1].revents & POLLIN)) {
            std::uint64_t n = 0;
            // Reading resets the eventfd to 0; otherwise each later poll() would return
            // immediately.
            [[maybe_unused]] ssize_t r = ::read(wake_, &n, sizeof n);
        }
        asleep_.store(false);
        MHD_run(daemon_);  // handles what is ready without blocking
    }
}

HttpServer::~HttpServer() {
    stop();
}

// Runs on the event thread. dispatchMutex_ is held throughout, so once stop() has set stopping_ no
// request can reach the pool it is about to destroy. False leaves the exchange unchanged, and the
// caller answers 503.
bool HttpServer::dispatch(Exchange* ex) {
    std::lock_guard lock(dispatchMutex_);
    if (stopping_) return false;
    ex->state = Exchange::State::Working;
    if (Link* link = linkOf(ex->connection)) {
        std::lock_guard links(linksMutex_);
        link->deadline = Clock::time_point::max();
    }
    ++working_;
    // Must come before post(): a fast worker could otherwise resume the connection before it was
    // suspended, and it would then stay suspended.
    MHD_suspend_connection(ex->connection);
    pool_->post([this, ex] {
        // Only the first answer counts; the exchange may be gone once it is sent.
        auto once = std::make_shared<std::atomic<bool>>(false);
        Answer reply = [this, ex, once](HttpResponse r) {
            if (!once->exchange(true)) answer(ex, std::move(r));
        };
        try {
            // The handler gets a copy of `reply`, so the catch below can still use it. If the
            // handler had already answered before it threw, `once` drops the 500.
            handler_(ex->request, reply);
        } catch (...) {
            reply(plainError(500, "The service could not complete the request."));
        }
    });
    return true;
}

// Runs on whichever thread gives the answer. The response and state are written before the resume,
// because from then on the event thread may send the answer and delete `ex`; nothing after that
// line may use it.
void HttpServer::answer(Exchange* ex, HttpResponse response) {
    ex->response = std::move(response);
    ex->state = Exchange::State::Ready;
    MHD_resume_connection(ex->connection);
    wakeEvents();  // a resumed connection is not an event on libmicrohttpd's epoll set
    if (working_.fetch_sub(1) == 1) {
        std::lock_guard lock(dispatchMutex_);  // so that stop() cannot miss it
        answered_.notify_all();
    }
}

void HttpServer::watchDeadlines() {
    std::unique_lock lock(watchMutex_);
    // Checks every 200 ms, so a connection is cut up to about that much after its deadline. stop()
    // ends the wait early through watchStop_.
    while (!watchWake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return watchStop_; })) {
        const auto now = Clock::now();
        std::lock_guard links(linksMutex_);
        for (Link* link : links_)
            if (link->deadline < now && link->fd >= 0) {
                // The event thread sees the end of the stream and closes the connection; the
                // descriptor stays ours until it has been told the connection closed.
                ::shutdown(link->fd, SHUT_RDWR);
                // Keeps the next rounds from shutting the same socket down again before its
                // closing is reported.
                link->deadline = Clock::time_point::max();
            }
    }
}

// The order matters: refuse new work, end the watch, drain the workers, wait for late answers, and
// only then end the event loop and the daemon. A second call returns at once.
void HttpServer::stop() {
    {
        std::lock_guard lock(dispatchMutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    {
        std::lock_guard lock(watchMutex_);
        watchStop_ = true;
    }
    watchWake_.notify_all();
    if (watch_.joinable()) watch_.join();
    if (pool_) pool_.reset();  // finishes every request a worker has
    {
        // and those whose answers were handed on (to the database's sync, say)
        std::unique_lock lock(dispatchMutex_);
        // libmicrohttpd requires that no connection is suspended when its daemon is stopped, and
        // each unanswered request still holds one.
        answered_.wait(lock, [this] { return working_.load() == 0; });
    }
    eventsStop_ = true;
    wakeEvents();
    // Joined before the daemon is stopped and wake_ is closed, as the loop uses both.
    if (events_.joinable()) events_.join();
    if (daemon_) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    if (wake_ >= 0) ::close(wake_);
    wake_ = -1;
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

}  // namespace wisp::service
