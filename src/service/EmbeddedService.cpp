#include "service/EmbeddedService.hpp"

#include "service/Service.hpp"

namespace wisp::service {

engine::data::Result<std::unique_ptr<EmbeddedService>> EmbeddedService::start(const std::filesystem::path& directory) {
    ServiceSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.database = directory / "service.db";
    settings.outbox = directory / "outbox";
    settings.files = directory / "files";
    // More workers than the app's client opens connections, so a connection it keeps alive
    // idle never leaves a request waiting for a worker.
    settings.threads = 8;
    return start(settings);
}

engine::data::Result<std::unique_ptr<EmbeddedService>> EmbeddedService::start(const ServiceSettings& settings) {
    std::unique_ptr<EmbeddedService> e(new EmbeddedService);
    std::string error;
    e->service_ = Service::create(settings, error);
    if (!e->service_) return engine::data::Error::failed(error);
    e->port_ = e->service_->port();
    e->baseUrl_ = e->service_->baseUrl();
    Service* service = e->service_.get();
    e->thread_ = std::thread([service] { service->run(); });
    // stop() only reaches a server that is already listening.
    service->waitUntilRunning();
    return e;
}

EmbeddedService::~EmbeddedService() {
    stop();
}

void EmbeddedService::stop() {
    if (!service_) return;
    service_->stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
}

}  // namespace wisp::service
