#pragma once
// The seam between request code and the network: the libcurl client implements it, and a
// scripted transport can stand in for it. Owned by the frame loop's thread, which is the
// only thread that may call it; completions run on that thread, inside pump() only.

#include <chrono>
#include <cstddef>

#include "engine/platform/HttpRequest.hpp"

namespace engine::platform {

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;

    // Starts the exchange and returns at once; `done` never runs inside start().
    virtual void start(HttpRequest request, HttpCompletion done) = 0;

    // Advances transfers without blocking and runs the completions of finished ones.
    virtual void pump() = 0;

    // Blocks until no transfer is still in flight or `timeout` passed, and returns whether
    // all finished. Completions are not run here; the next pump() runs them.
    virtual bool wait_all(std::chrono::milliseconds timeout) = 0;

    // Exchanges started whose completion has not run yet.
    virtual std::size_t outstanding() const = 0;
};

}  // namespace engine::platform
