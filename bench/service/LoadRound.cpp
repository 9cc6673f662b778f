/*
 * Generates HTTP load from a few threads and condenses it into one set of figures. A round deals
 * its connections out to the client threads, connects them all, and only then starts the clock and
 * releases the threads together. Within a thread, each link goes round a cycle: build and send a
 * request, wait in epoll, recognise the complete answer, record its latency, send the next. Each
 * thread writes only to its own latency list and failure count, which are merged after the join,
 * so no locks are needed.
 */
#include "service/LoadRound.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <thread>

namespace wisp::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Returns a connected descriptor that the caller must close, or -1. The socket stays in blocking
// mode, which is why the later sends and receives pass MSG_DONTWAIT.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without TCP_NODELAY the kernel may hold back a small segment until earlier data is
    // acknowledged, which would show up as latency.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

double cpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One keep-alive connection with at most one request in flight.
struct Link {
    int index = 0;  // among all the round's connections
    int port = 0;
    int fd = -1;
    std::string out;
    size_t sent = 0;
    std::string in;
    std::int64_t n = 0;  // requests sent so far
    bool busy = false;
    bool watchingWrite = false;
    Clock::time_point sentAt;
};

// Where the answer at the front of `in` ends (0: not all there yet), and its status.
size_t answerEnd(const std::string& in, int& status) {
    const size_t head = in.find("\r\n\r\n");
    if (head == std::string::npos) return 0;
    // The status code follows the nine characters of "HTTP/1.1 ", so it starts at offset 9.
    status = in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
    size_t length = 0;
    // Walks the header lines after the status line. The last header's line break is the start of
    // the blank-line marker at head, so the search for a line end succeeds for every header.
    for (size_t line = in.find("\r\n") + 2; line < head;) {
        const size_t end = in.find("\r\n", line);
        static constexpr char kName[] = "content-length:";
        // sizeof counts the terminating zero, hence the - 1: the name has 15 characters. The
        // comparison ignores case, as header names do.
        if (end - line > sizeof kName - 1 &&
            strncasecmp(in.c_str() + line, kName, sizeof kName - 1) == 0)
            length = std::strtoull(in.c_str() + line + sizeof kName - 1, nullptr, 10);
        line = end + 2;
    }
    // With head at 40 and a length of 15, the answer is 59 bytes long; while only 50 have arrived
    // the result is 0. An answer without the header counts as having no body.
    const size_t total = head + 4 + length;
    return in.size() >= total ? total : 0;
}

// Drives its links from one thread. The links must not be added to or removed after construction,
// because epoll identifies each by its index in links_.
class ClientThread {
  public:
    ClientThread(const LoadRound::Request& request, std::vector<Link> links)
        : request_(request), links_(std::move(links)), epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
        for (Link& l : links_) open(l);
    }
    ~ClientThread() {
        for (Link& l : links_)
            if (l.fd >= 0) ::close(l.fd);
        ::close(epoll_);
    }

    // Runs until the deadline (or every link's count) is reached and no answer is awaited.
    void run(Clock::time_point deadline, std::int64_t perLink, std::vector<float>& latencies,
             std::int64_t& failures) {
        latencies_ = &latencies;
        failures_ = &failures;
        deadline_ = deadline;
        perLink_ = perLink;
        const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        int busy = 0;
        // Every link gets its first request here; from then on an answer triggers the next one.
        // busy drops when readable reports that a link has nothing more to send. The deadline is
        // checked only before sending, so answers still due at that moment are waited for.
        for (Link& l : links_) busy += sendNext(l) ? 1 : 0;
        epoll_event events[64];
        while (busy > 0) {
            const int n = ::epoll_wait(epoll_, events, 64, 100);
            for (int i = 0; i < n; ++i) {
                Link& l = links_[events[i].data.u32];
                if (events[i].events & EPOLLOUT) flush(l);
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) busy -= readable(l);
            }
        }
        cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    }

    double cpu = 0;  // the thread's CPU time in run()

  private:
    void open(Link& l) {
        l.fd = connectTo(l.port);
        if (l.fd < 0) throw std::runtime_error("cannot connect to port " + std::to_string(l.port));
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u32 = static_cast<std::uint32_t>(&l - links_.data());
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, l.fd, &e);
        // Part of an answer from the old connection must not be joined to the new one's bytes. The
        // new descriptor is registered for reading only, so the write flag is reset to match.
        l.in.clear();
        l.watchingWrite = false;
    }

    // Sends the link's next request, if it has one left; false when it has not.
    bool sendNext(Link& l) {
        l.busy = false;
        const auto now = Clock::now();
        // A positive perLink_ makes the count decide and the deadline is ignored: with 200,
        // requests 0 to 199 are sent. Otherwise the deadline decides.
        if (perLink_ > 0 ? l.n >= perLink_ : now >= deadline_) return false;
        l.out.clear();
        request_(l.out, l.index, l.n++);
        l.sent = 0;
        // The time was taken before the request text was built, so the latency includes building
        // it.
        l.sentAt = now;
        l.busy = true;
        flush(l);
        return true;
    }

    void flush(Link& l) {
        // Progress is kept in l.sent, so a request the socket takes only in part is continued from
        // there when epoll reports room.
        while (l.sent < l.out.size()) {
            const ssize_t w = ::send(l.fd, l.out.data() + l.sent, l.out.size() - l.sent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                l.sent += static_cast<size_t>(w);
                continue;
            }
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watchWrite(l, true);
                return;
            }
            return;  // the read side sees the failure
        }
        // Epoll is level-triggered here: if write interest stayed on, an idle writable socket
        // would wake epoll_wait at once, over and over.
        watchWrite(l, false);
    }

    void watchWrite(Link& l, bool on) {
        // Skips the system call in the usual case, where the whole request goes out in one send.
        if (l.watchingWrite == on) return;
        l.watchingWrite = on;
        epoll_event e{};
        e.events = EPOLLIN | (on ? EPOLLOUT : 0u);
        e.data.u32 = static_cast<std::uint32_t>(&l - links_.data());
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, l.fd, &e);
    }

    // Reads what arrived; 1 when the link has nothing more to send.
    int readable(Link& l) {
        char buffer[16384];
        for (;;) {
            const ssize_t r = ::recv(l.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (r > 0) {
                l.in.append(buffer, static_cast<size_t>(r));
                // A full buffer suggests more is waiting. After a shorter read the loop stops
                // without another call, since epoll reports again if bytes remain.
                if (static_cast<size_t>(r) == sizeof buffer) continue;
                break;
            }
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // Closed or failed: what was awaited failed; a new connection carries on.
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, l.fd, nullptr);
            ::close(l.fd);
            // Must come before sendNext, which overwrites sentAt. The failed request is not
            // repeated, and it still counts towards perLink_.
            if (l.busy) finish(l, false);
            open(l);
            return sendNext(l) ? 0 : 1;
        }
        int status = 0;
        const size_t end = answerEnd(l.in, status);
        if (end == 0 || !l.busy) return 0;
        l.in.erase(0, end);
        finish(l, status == 200);
        return sendNext(l) ? 0 : 1;
    }

    void finish(Link& l, bool ok) {
        // A failure adds a latency as well, so the number of latencies is the number of requests,
        // failed ones included.
        if (!ok) ++*failures_;
        latencies_->push_back(
            std::chrono::duration<float, std::milli>(Clock::now() - l.sentAt).count());
    }

    // Held by reference: the function must outlive this object, and the client threads call it
    // concurrently.
    const LoadRound::Request& request_;
    std::vector<Link> links_;
    int epoll_;
    std::vector<float>* latencies_ = nullptr;
    std::int64_t* failures_ = nullptr;
    Clock::time_point deadline_;
    std::int64_t perLink_ = 0;
};

}  // namespace

// Adding requests and seconds makes perSecond() the mean over all rounds. The p99 is the worst
// round's, not one over all answers: 4 ms and 6 ms give 6 ms.
void LoadFigures::add(const LoadFigures& f) {
    requests += f.requests;
    failures += f.failures;
    seconds += f.seconds;
    clientCpuSeconds += f.clientCpuSeconds;
    serviceCpuSeconds += f.serviceCpuSeconds;
    p99Ms = std::max(p99Ms, f.p99Ms);
    maxMs = std::max(maxMs, f.maxMs);
}

LoadRound::LoadRound(std::vector<int> ports, int connections, int threads)
    : ports_(std::move(ports)), connections_(connections), threads_(threads) {
    if (threads_ <= 0) {
        const char* v = std::getenv("WISP_BENCH_CLIENT_THREADS");
        threads_ = v && std::atoi(v) > 0 ? std::atoi(v) : 4;
    }
    // Keeps threads from going without connections: 4 threads for 2 connections become 2.
    threads_ = std::max(1, std::min(threads_, connections_));
}

LoadFigures LoadRound::runFor(std::chrono::milliseconds duration, const Request& request) {
    return run(duration, 0, request);
}

LoadFigures LoadRound::runCount(std::int64_t perConnection, const Request& request) {
    return run(std::chrono::milliseconds(0), perConnection, request);
}

// The headers text must be empty or end each line with its own line break, since it is appended as
// it stands.
void LoadRound::write(std::string& out, std::string_view method, std::string_view path,
                      std::string_view headers, std::string_view contentType,
                      std::string_view body) {
    out.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    out.append(headers);
    // A POST with an empty body still states a length of 0, so the server knows that no body
    // follows.
    if (!body.empty() || method == "POST") {
        out.append("Content-Type: ").append(contentType).append("\r\nContent-Length: ");
        out.append(std::to_string(body.size())).append("\r\n");
    }
    out.append("\r\n").append(body);
}

LoadFigures LoadRound::run(std::chrono::milliseconds duration, std::int64_t perConnection,
                           const Request& request) {
    std::vector<std::unique_ptr<ClientThread>> clients;
    for (int t = 0; t < threads_; ++t) {
        std::vector<Link> links;
        // Deals the connections out in turn: with 10 on 4 threads, thread 0 gets 0, 4 and 8, and
        // thread 3 gets 3 and 7.
        for (int c = t; c < connections_; c += threads_) {
            Link l;
            l.index = c;
            l.port = ports_[static_cast<size_t>(c) % ports_.size()];
            links.push_back(std::move(l));
        }
        // Connecting happens here, before the clock starts, and a failure throws on the caller's
        // thread while no client thread is running yet.
        clients.push_back(std::make_unique<ClientThread>(request, std::move(links)));
    }
    std::vector<std::vector<float>> latencies(threads_);  // milliseconds, per thread
    std::vector<std::int64_t> failures(threads_, 0);
    // The extra place is for this thread. It sets start and deadline before it arrives, so the
    // client threads read them only once they are final.
    std::latch ready(threads_ + 1);
    Clock::time_point start, deadline;
    std::vector<std::thread> threads;
    for (int t = 0; t < threads_; ++t) {
        latencies[t].reserve(4096);
        threads.emplace_back([&, t] {
            ::pthread_setname_np(::pthread_self(), "load-client");  // apart in profiles
            ready.arrive_and_wait();
            clients[t]->run(deadline, perConnection, latencies[t], failures[t]);
        });
    }
    const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    start = Clock::now();
    deadline = start + duration;
    ready.arrive_and_wait();
    for (auto& t : threads) t.join();
    LoadFigures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    std::vector<float> all;
    for (int t = 0; t < threads_; ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        f.failures += failures[t];
        f.clientCpuSeconds += clients[t]->cpu;
    }
    // Works because the instances run in this process: 2.0 s in all less 0.5 s for the clients
    // leaves 1.5 s. This thread's own small share is included.
    f.serviceCpuSeconds = processCpu - f.clientCpuSeconds;
    f.requests = static_cast<std::int64_t>(all.size());
    if (!all.empty()) {
        // With 1000 latencies the index is 999 * 99 / 100 = 989, the 990th smallest. nth_element
        // puts that value in place without sorting everything; it reorders the list, which no
        // longer matters here.
        const auto p99 = all.begin() + static_cast<std::ptrdiff_t>((all.size() - 1) * 99 / 100);
        std::nth_element(all.begin(), p99, all.end());
        f.p99Ms = *p99;
        f.maxMs = *std::max_element(all.begin(), all.end());
    }
    return f;
}

}  // namespace wisp::bench
