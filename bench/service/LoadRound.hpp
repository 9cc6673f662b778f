#pragma once
// One round of concurrent load on the service: a number of keep-alive connections, each
// sending its next request as soon as the answer to the last has come, for a fixed time or
// a fixed count; the round collects the rate, the failures and the latency spread. The
// connections are spread over a few client threads that each drive theirs with epoll and
// raw HTTP/1.1 text, so that the client's own cost per request stays far below the
// service's and the figures are the service's. Run it from the benchmark's thread; the
// request function runs on the client threads.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wisp::bench {

struct LoadFigures {
    std::int64_t requests = 0;
    std::int64_t failures = 0;  // no answer, or not status 200
    double seconds = 0;
    double p99Ms = 0;
    double maxMs = 0;
    double clientCpuSeconds = 0;  // the client threads' CPU time in all
    // The rest of this process's CPU time meanwhile: the service instances' own (a
    // PostgreSQL server's is not counted).
    double serviceCpuSeconds = 0;

    double perSecond() const { return seconds > 0 ? requests / seconds : 0; }
    // Adds another round's figures (its worst latencies).
    void add(const LoadFigures& f);
};

class LoadRound {
  public:
    // Appends the whole text of the `n`-th request of connection `connection` to `out`.
    using Request = std::function<void(std::string& out, int connection, std::int64_t n)>;

    // Connection i talks to ports[i % ports.size()]; the connections are spread over
    // `threads` client threads (0: WISP_BENCH_CLIENT_THREADS, else 4, never more than the
    // connections).
    LoadRound(std::vector<int> ports, int connections, int threads = 0);

    // Every connection sends requests until `duration` has passed.
    LoadFigures runFor(std::chrono::milliseconds duration, const Request& request);
    // Every connection sends exactly `perConnection` requests.
    LoadFigures runCount(std::int64_t perConnection, const Request& request);

    // The text of one request (HTTP/1.1, keep-alive), appended to `out`.
    static void write(std::string& out, std::string_view method, std::string_view path,
                      std::string_view headers, std::string_view contentType,
                      std::string_view body);

  private:
    LoadFigures run(std::chrono::milliseconds duration, std::int64_t perConnection,
                    const Request& request);

    std::vector<int> ports_;
    int connections_;
    int threads_;
};

}  // namespace wisp::bench
