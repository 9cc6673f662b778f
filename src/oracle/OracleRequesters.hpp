#pragma once
// The requesters of the Oracle's service calls, one per endpoint: the intake survey and the
// weekly question (mapped records) and the two answer saves (the answer's text, which the
// Oracle reads itself). Each sits on the Oracle scene's node beside its controller and raises
// its event for success and failure alike, only when a listener is attached.

#include <string>

#include "core/net/Event.hpp"
#include "engine/core/Controller.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"

class OracleSurveyRequestAPI : public engine::core::Controller {
public:
    Event<OracleSurveyData> onSurveyDataResponse;
    void SubmitOracleSurveyRequest();
};

class OracleAssessmentRequestAPI : public engine::core::Controller {
public:
    // The path ends in one blank; the client trims it before sending.
    static constexpr const char* kEndpoint = "getweeklyquestion ";
    Event<OracleAssessmentData> onAssessmentDataResponse;
    void SubmitFetchAssessmentRequest();
};

class SaveSurveyAnswerRequestAPI : public engine::core::Controller {
public:
    Event<std::string> onSaveSurveyAnswersResponse;
    void SubmitSaveSurveyAnswersRequest(const std::string& surveyAnswersJson);
};

class SaveAssessmentAnswerRequestAPI : public engine::core::Controller {
public:
    Event<std::string> onSaveAsssessmentAnswersResponse;
    void SubmitSaveAssessmentAnswersRequest(const std::string& assessmentAnswersJson);
};
