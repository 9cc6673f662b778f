#pragma once
// Response: the base of every record a requester maps from a service body. Plain data; any
// main-thread code may read or fill it.
//
// The requester overwrites `code` with the exchange's HTTP status after mapping, so it never
// holds a value taken from the body.

#include <cstdint>
#include <string>

#include "engine/data/Fields.hpp"

struct Response {
    std::string message;  // the body's top-level "message"; no screen reads it
    std::int64_t code = 0;
    std::string apiType;  // mapped when the body carries it; nothing else uses it

    bool operator==(const Response&) const = default;
    WISP_FIELDS(message, code, apiType)
};
