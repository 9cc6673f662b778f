#pragma once
// What the endpoint groups share: settings, database, content, secrets, outbox and the
// throttles. Owned by Service; the groups hold a reference for the service's lifetime.

#include <cctype>
#include <string>

#include <httplib.h>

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

    // The base address ("http://host:port/api/") under which the caller reached us: the
    // configured public address, else the request's Host header when it is a plain host name.
    std::string baseUrl(const httplib::Request& req) const {
        if (!settings.publicBaseUrl.empty()) {
            std::string url = settings.publicBaseUrl;
            if (url.back() != '/') url += '/';
            return url;
        }
        std::string host = req.get_header_value("Host");
        bool plain = !host.empty() && host.size() < 256;
        for (char c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
                  c == '[' || c == ']'))
                plain = false;
        if (!plain) host = "127.0.0.1:" + std::to_string(req.local_port);
        return std::string(tls ? "https" : "http") + "://" + host + "/api/";
    }
};

}  // namespace wisp::service
