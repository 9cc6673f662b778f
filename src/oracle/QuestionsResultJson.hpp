#pragma once
// QuestionsResultJson: the body of "survey/save" and "saveAssessmentAnswers", filled by the
// survey and weekly-question panels and sent or queued by the oracle's controller. Plain data,
// main thread only. Its text form is the mapper's indented output; the member order below
// (questionResults, then module) is the order on the wire.

#include <string>
#include <vector>

#include "engine/data/Fields.hpp"

struct QuestionAnswers {
    std::string key;
    std::string value;

    bool operator==(const QuestionAnswers&) const = default;
    WISP_FIELDS(key, value)
};

struct QuestionsResultJson {
    std::vector<QuestionAnswers> questionResults;
    std::string module;  // key of the brush awarded for this questionnaire

    bool operator==(const QuestionsResultJson&) const = default;
    WISP_FIELDS(questionResults, module)
};
