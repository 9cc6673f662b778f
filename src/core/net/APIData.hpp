#pragma once
// One request to the service as a requester describes it, and the finished exchange that
// its handlers receive. A fresh APIData is made for every request; the client owns it until
// the handlers have run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Json.hpp"

// The numbers are stored in queued requests and may not change.
enum class APIType : std::int32_t { POST = 0, GET = 1, PUT = 2, DELETE = 3 };

// Form fields in the order they were added; the form and the PUT body keep that order.
using FieldMap = std::vector<std::pair<std::string, std::string>>;

// Form fields are stored as a JSON object whose members keep their order.
template <>
struct engine::json::Adapter<FieldMap> {
    static bool read(const Json& j, FieldMap& out) {
        if (!j.is_object()) return false;
        FieldMap fields;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_string()) fields.emplace_back(it.key(), it.value().get<std::string>());
        out = std::move(fields);
        return true;
    }
    static Json write(const FieldMap& fields) {
        Json j = Json::object();
        for (const auto& [k, v] : fields) j[k] = v;
        return j;
    }
};

struct CompletedRequest {
    std::string url;
    std::int64_t statusCode = 0;  // 0 when no HTTP response arrived
    std::string bodyText;         // empty for DELETE
    std::string errorText;        // empty on success
    bool isNetworkError = false;
    bool isHttpError = false;     // a response arrived with a status of 400 or above
};

using RequestHandler = std::function<void(const CompletedRequest&)>;

struct APIData {
    APIType type = APIType::POST;
    std::string endpoint;
    std::optional<FieldMap> fields;
    RequestHandler continueWith;
    RequestHandler errorWith;
    std::string token;      // the whole Authorization value, "Bearer ..."; empty: no header
    std::string apiSecret;  // an api_secret header; empty: none
    std::string json;       // a JSON body for POST; empty: none
    // A key the service uses to apply a replayed request once; empty: no header.
    std::string idempotencyKey;
};
