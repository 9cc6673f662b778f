#pragma once
// QuestionsResultJson: the body of "survey/save" and "saveAssessmentAnswers", filled by the
// survey and weekly-question panels and sent or queued by the oracle's controller. Plain data,
// main thread only. Its text form is the mapper's indented output; the member order below
// (questionResults, then module) is the order on the wire.

#include <utility>
#include <string>
#include <vector>

#include "engine/data/Fields.hpp"
#include "engine/data/Json.hpp"

struct QuestionAnswers {
    std::string key;
    std::string value;

    QuestionAnswers() = default;
    QuestionAnswers(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}

    bool operator==(const QuestionAnswers&) const = default;
    WISP_FIELDS(key, value)
};

struct QuestionsResultJson {
    std::vector<QuestionAnswers> questionResults;
    std::string module;  // key of the brush awarded for this questionnaire

    // The body sent: the mapper's indented form.
    std::string ToString() const { return engine::json::to_text(*this, 4); }

    bool operator==(const QuestionsResultJson&) const = default;
    WISP_FIELDS(questionResults, module)
};
