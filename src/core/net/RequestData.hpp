#pragma once
// One queued request of the offline queue, stored in MissedAPI.dat. A queued sign-in keeps its
// password member empty: the password is filled in from the credential store when it is sent.

#include <cstdint>
#include <optional>
#include <string>

#include "core/net/APIData.hpp"
#include "engine/data/Fields.hpp"

struct RequestData {
    std::int32_t id = 0;
    APIType type = APIType::POST;
    std::string endpoint;
    std::optional<FieldMap> fields;
    std::optional<std::string> json;
    // Random and kept with the request, so that a replay the service already applied is not
    // applied twice.
    std::string idempotencyKey;
    // How many replays the service refused this request at (a status of 4xx that retrying
    // cannot mend); after a few it is parked instead of holding up the queue.
    std::int32_t refusals = 0;

    WISP_FIELDS(id, type, endpoint, fields, json, idempotencyKey, refusals)
};
