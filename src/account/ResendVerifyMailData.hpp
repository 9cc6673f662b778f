#pragma once
// ResendVerifyMailData: the answer to "resend-verfication-email", read by the credentials
// controller. Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct ResendVerifyMail {
    std::string success;
    std::string error;

    bool operator==(const ResendVerifyMail&) const = default;
    WISP_FIELDS(success, error)
};

struct ResendVerifyMailData : Response {
    std::optional<ResendVerifyMail> data;

    bool operator==(const ResendVerifyMailData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
