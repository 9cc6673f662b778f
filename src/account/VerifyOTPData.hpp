#pragma once
// VerifyOTPData: the answer to "password/verify", read by the credentials controller. On
// success `data.success` is the reset token that "password/create" needs, so it is a secret
// and must not reach a diagnostic line. Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct VerifyOTP {
    std::string success;
    std::string error;

    bool operator==(const VerifyOTP&) const = default;
    WISP_FIELDS(success, error)
};

struct VerifyOTPData : Response {
    std::optional<VerifyOTP> data;

    bool operator==(const VerifyOTPData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
