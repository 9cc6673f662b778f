#pragma once
// OracleSurveyData: the answer to "surveyquestions", the intake survey. Cached in the user
// record until its answers are saved; the survey panel writes the user's picks into
// Options.is_selected so a half-done survey resumes. Plain data, main thread only.

#include <optional>
#include <string>
#include <vector>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct Options {
    std::string key;           // not used by the app: the labels belong to the panel's layout
    std::string info;          // not used by the app
    bool is_selected = false;  // false from the service; set when the user picks the option

    bool operator==(const Options&) const = default;
    WISP_FIELDS(key, info, is_selected)
};

struct Parts {
    std::string id;  // the key under which this part's answer is sent
    std::string info;
    std::vector<Options> options;

    bool operator==(const Parts&) const = default;
    WISP_FIELDS(id, info, options)
};

struct Questions {
    std::string id;            // not used by the app
    std::string type;          // not used by the app
    std::string info;          // the question text
    std::string is_multipart;  // "1" when each part has its own line of text
    std::vector<Parts> parts;

    bool operator==(const Questions&) const = default;
    WISP_FIELDS(id, type, info, is_multipart, parts)
};

struct SurveyData {
    std::vector<Questions> questions;

    bool operator==(const SurveyData&) const = default;
    WISP_FIELDS(questions)
};

struct OracleSurveyData : Response {
    std::optional<SurveyData> data;

    bool operator==(const OracleSurveyData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
