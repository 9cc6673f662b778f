#pragma once
// ServerData: the answer to "survey/save" and "saveAssessmentAnswers", read by the oracle's
// controller. Plain data, main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct Data {
    std::string success;
    std::string error;
    std::string module_unlocked;  // key of the brush the service unlocked; empty when none

    bool operator==(const Data&) const = default;
    WISP_FIELDS(success, error, module_unlocked)
};

struct ServerData : Response {
    std::optional<Data> data;

    bool operator==(const ServerData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
