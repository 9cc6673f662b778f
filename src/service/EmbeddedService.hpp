#pragma once
// The reference service run inside another program (the `wisp` app without --base-url):
// starts it on a free loopback port in a background thread, with its database, outbox and
// painting files under one folder, and stops it cleanly. Start and stop from one thread; the
// base URL may be read from any thread.

#include "engine/data/Result.hpp"
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "service/ServiceSettings.hpp"

namespace wisp::service {

class Service;

class EmbeddedService {
  public:
    // Starts a service whose files live under `directory` ("service.db", "outbox/",
    // "files/"); the reason when it cannot start.
    static engine::data::Result<std::unique_ptr<EmbeddedService>> start(const std::filesystem::path& directory);
    // The same with every setting given; port 0 picks a free one.
    static engine::data::Result<std::unique_ptr<EmbeddedService>> start(const ServiceSettings& settings);
    ~EmbeddedService();  // stops

    // "http://127.0.0.1:PORT/api/"
    const std::string& baseUrl() const { return baseUrl_; }
    int port() const { return port_; }
    void stop();

  private:
    EmbeddedService() = default;

    std::unique_ptr<Service> service_;
    std::thread thread_;
    std::string baseUrl_;
    int port_ = 0;
};

}  // namespace wisp::service
