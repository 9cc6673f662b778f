#pragma once
// LoginData: the answer to "login", read by the credentials controller (and by the offline
// queue's replayed sign-in, which takes the token from it). Plain data, main thread only.
//
// `data` stays absent when the body is empty or not JSON; the requester's `code` then tells
// the failure apart.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"
#include "meditation/Word.hpp"

// The service's description of the user; the app uses only name and email.
struct UserDetails {
    std::int32_t id = 0;
    std::string name;
    std::string email;
    std::string phone_number;
    std::string gender;
    std::int32_t age = 0;
    std::string email_verified_at;
    std::string created_at;
    std::string updated_at;
    std::int32_t clinic_id = 0;
    std::int32_t clinician_id = 0;
    std::int32_t consent = 0;
    std::string device_token;
    std::int32_t device_type = 0;

    bool operator==(const UserDetails&) const = default;
    WISP_FIELDS(id, name, email, phone_number, gender, age, email_verified_at, created_at,
                updated_at, clinic_id, clinician_id, consent, device_token, device_type)
};

struct Login {
    // The bearer token. It must never reach a diagnostic line.
    std::string token;
    std::string error;
    UserDetails userDetails;
    std::vector<Word> words;
    std::vector<std::string> feeling_words;

    bool operator==(const Login&) const = default;
    WISP_FIELDS(token, error, userDetails, words, feeling_words)
};

struct LoginData : Response {
    std::optional<Login> data;

    bool operator==(const LoginData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
