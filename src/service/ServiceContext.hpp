#pragma once
// What the endpoint groups share: settings, database, content, secrets, outbox and the
// throttles. Owned by Service; the groups hold a reference for the service's lifetime.

#include <string>

#include "service/Database.hpp"
#include "service/Outbox.hpp"
#include "service/Secrets.hpp"
#include "service/SeedContent.hpp"
#include "service/ServiceSettings.hpp"
#include "service/Throttle.hpp"

namespace wisp::service {

struct ServiceContext {
    const ServiceSettings& settings;
    Database& db;
    const SeedContent& content;
    const Secrets& secrets;
    Outbox& outbox;
    Throttle& loginThrottle;
    Throttle& codeThrottle;
    bool tls;

    // The base address ("https://host/api/") that links and painting addresses are built
    // from: the configured public address, else the one the service listens on.
    const std::string& publicUrl() const { return settings.publicBaseUrl; }
};

}  // namespace wisp::service
