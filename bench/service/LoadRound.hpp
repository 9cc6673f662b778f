#pragma once
// One round of concurrent load on the service: a number of client threads, each with its own
// keep-alive connection, send requests as fast as answers come back, for a fixed time or a
// fixed count, and the round collects the rate, the failures and the latency spread. Run it
// from the benchmark's thread; the request function runs on the client threads.

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace wisp::bench {

struct LoadFigures {
    std::int64_t requests = 0;
    std::int64_t failures = 0;  // no answer, or not the status the request expects
    double seconds = 0;
    double p99Ms = 0;
    double maxMs = 0;

    double perSecond() const { return seconds > 0 ? requests / seconds : 0; }
};

class LoadRound {
  public:
    // Sends one request on `client` for client thread `thread` (its `n`-th); true when the
    // answer is the one expected.
    using Request = std::function<bool(httplib::Client& client, int thread, std::int64_t n)>;

    // Client thread i talks to ports[i % ports.size()].
    LoadRound(std::vector<int> ports, int threads);

    // Every thread sends requests until `duration` has passed.
    LoadFigures runFor(std::chrono::milliseconds duration, const Request& request);
    // Every thread sends exactly `perThread` requests.
    LoadFigures runCount(std::int64_t perThread, const Request& request);

  private:
    LoadFigures run(std::chrono::milliseconds duration, std::int64_t perThread,
                    const Request& request);

    std::vector<int> ports_;
    int threads_;
};

}  // namespace wisp::bench
