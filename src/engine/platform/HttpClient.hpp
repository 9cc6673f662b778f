#pragma once
// The HTTP(S) client on libcurl's multi interface. It owns one multi handle, whose
// connection cache keeps connections alive between requests, and one easy handle per
// exchange under way. Only the thread that created it (the frame loop's) may call it;
// completions run on that thread inside pump(), in the order in which transfers end.
// Destroying the client aborts unfinished transfers without running their completions.

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>

#include "engine/platform/HttpTransport.hpp"

typedef void CURLM;

namespace engine::platform {

class HttpClient final : public HttpTransport {
  public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void start(HttpRequest request, HttpCompletion done) override;
    void pump() override;
    bool wait_all(std::chrono::milliseconds timeout) override;
    std::size_t outstanding() const override;

    struct Transfer;

    // An exchange whose service stops sending ends as a network error instead of waiting for
    // ever: no connection within connect_timeout, or fewer than one byte a second for
    // stall_timeout. The offline queue then keeps its request for the next replay.
    std::chrono::seconds connect_timeout{15};
    std::chrono::seconds stall_timeout{30};

  private:
    void add_pending();
    void collect_finished();

    CURLM* multi_ = nullptr;
    // Started but not yet handed to libcurl: start() must not touch the network.
    std::list<std::unique_ptr<Transfer>> pending_;
    std::list<std::unique_ptr<Transfer>> running_;
    std::list<std::unique_ptr<Transfer>> finished_;
};

}  // namespace engine::platform
