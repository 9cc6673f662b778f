#pragma once
// ResetPasswordOTPData: the answer to "password/reset" (send the one-time code), read by the
// credentials controller. Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct ResetPassword {
    std::string success;
    std::string error;
    bool isEmailVerify = false;  // sent by the service, read by nobody

    bool operator==(const ResetPassword&) const = default;
    WISP_FIELDS(success, error, isEmailVerify)
};

struct ResetPasswordOTPData : Response {
    std::optional<ResetPassword> data;

    bool operator==(const ResetPasswordOTPData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
