#include "service/LoadRound.hpp"

#include <algorithm>
#include <latch>
#include <thread>

namespace wisp::bench {

LoadRound::LoadRound(std::vector<int> ports, int threads)
    : ports_(std::move(ports)), threads_(threads) {}

LoadFigures LoadRound::runFor(std::chrono::milliseconds duration, const Request& request) {
    return run(duration, 0, request);
}

LoadFigures LoadRound::runCount(std::int64_t perThread, const Request& request) {
    return run(std::chrono::milliseconds(0), perThread, request);
}

LoadFigures LoadRound::run(std::chrono::milliseconds duration, std::int64_t perThread,
                           const Request& request) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<float>> latencies(threads_);  // milliseconds, per thread
    std::vector<std::int64_t> failures(threads_, 0);
    std::latch ready(threads_ + 1);
    Clock::time_point start, deadline;
    std::vector<std::thread> clients;
    for (int t = 0; t < threads_; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", ports_[t % ports_.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(120);
            auto& mine = latencies[t];
            mine.reserve(perThread > 0 ? perThread : 4096);
            ready.arrive_and_wait();
            for (std::int64_t n = 0;; ++n) {
                const auto sent = Clock::now();
                if (perThread > 0 ? n >= perThread : sent >= deadline) break;
                if (!request(client, t, n)) ++failures[t];
                mine.push_back(std::chrono::duration<float, std::milli>(Clock::now() - sent).count());
            }
        });
    }
    start = Clock::now();
    deadline = start + duration;
    ready.arrive_and_wait();
    for (auto& c : clients) c.join();
    LoadFigures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<float> all;
    for (int t = 0; t < threads_; ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        f.failures += failures[t];
    }
    f.requests = static_cast<std::int64_t>(all.size());
    if (!all.empty()) {
        const auto p99 = all.begin() + static_cast<std::ptrdiff_t>((all.size() - 1) * 99 / 100);
        std::nth_element(all.begin(), p99, all.end());
        f.p99Ms = *p99;
        f.maxMs = *std::max_element(all.begin(), all.end());
    }
    return f;
}

}  // namespace wisp::bench
