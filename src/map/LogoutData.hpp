#pragma once
// LogoutData: the answer to "logout", read by the map's controller at sign-out. Plain data,
// main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct Logout {
    std::string success;
    std::string error;

    bool operator==(const Logout&) const = default;
    WISP_FIELDS(success, error)
};

struct LogoutData : Response {
    std::optional<Logout> data;

    bool operator==(const LogoutData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
