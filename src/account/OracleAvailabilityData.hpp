#pragma once
// OracleAvailabilityData: the answer to "getavailability", whether a survey or a weekly
// question waits for the user. Read by the credentials screen, the oracle's controller and the
// map. Plain data, main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

// Each flag means "available" only when it is 1.
struct Details {
    std::int32_t weekly_question_available = 0;
    std::int32_t survey_question_available = 0;
    std::string survey_week;  // sent by the service, read by nobody

    bool operator==(const Details&) const = default;
    WISP_FIELDS(weekly_question_available, survey_question_available, survey_week)
};

struct OracleAvailability {
    Details details;

    bool operator==(const OracleAvailability&) const = default;
    WISP_FIELDS(details)
};

struct OracleAvailabilityData : Response {
    std::optional<OracleAvailability> data;

    bool operator==(const OracleAvailabilityData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
