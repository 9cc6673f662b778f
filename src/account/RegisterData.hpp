#pragma once
// RegisterData: the answer to "register", read by the credentials controller. On a refusal
// the service names the offending fields in `data.error`. Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

// The service's per-field refusal texts; empty when that field was accepted.
struct Error {
    std::string email;
    std::string phone_number;
    std::string name;
    std::string password;
    std::string clinic;

    bool operator==(const Error&) const = default;
    WISP_FIELDS(email, phone_number, name, password, clinic)
};

struct Register {
    std::string success;
    Error error;

    bool operator==(const Register&) const = default;
    WISP_FIELDS(success, error)
};

struct RegisterData : Response {
    std::optional<Register> data;

    bool operator==(const RegisterData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
