#pragma once
// UpdatePasswordData: the answer to "password/create", read by the credentials controller.
// Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct UpdatePassword {
    std::string success;
    std::string error;

    bool operator==(const UpdatePassword&) const = default;
    WISP_FIELDS(success, error)
};

struct UpdatePasswordData : Response {
    std::optional<UpdatePassword> data;

    bool operator==(const UpdatePasswordData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
