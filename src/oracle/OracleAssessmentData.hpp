#pragma once
// OracleAssessmentData: the answer to "getweeklyquestion", the weekly assessment question.
// Cached in the user record until its answer is saved. Plain data, main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct AssessmentDetails {
    // Which weekly question; -1 means no question, and age and gender are to be asked.
    std::int32_t id = 0;
    std::string question;  // not shown: the question panels carry their own text

    bool operator==(const AssessmentDetails&) const = default;
    WISP_FIELDS(id, question)
};

struct WeeklyAssessment {
    AssessmentDetails details;

    bool operator==(const WeeklyAssessment&) const = default;
    WISP_FIELDS(details)
};

struct OracleAssessmentData : Response {
    std::optional<WeeklyAssessment> data;

    bool operator==(const OracleAssessmentData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
