/*
 * Sends the Oracle's four service calls, each with the bearer token and each naming the event that
 * is to carry the answer. The two GET calls deliver a mapped record, the two saves the plain
 * answer text.
 */
#include "oracle/OracleRequesters.hpp"

#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"

void OracleSurveyRequestAPI::SubmitOracleSurveyRequest() {
    SendForRecord(this, &OracleSurveyRequestAPI::onSurveyDataResponse,
                  MakeRequest(APIType::GET, "surveyquestions", std::nullopt, BearerToken()));
}

void OracleAssessmentRequestAPI::SubmitFetchAssessmentRequest() {
    SendForRecord(this, &OracleAssessmentRequestAPI::onAssessmentDataResponse,
                  MakeRequest(APIType::GET, kEndpoint, std::nullopt, BearerToken()));
}

// The answer stays text because the controller both parses it and searches it for a word.
void SaveSurveyAnswerRequestAPI::SubmitSaveSurveyAnswersRequest(const std::string& surveyAnswersJson) {
    SendForText(this, &SaveSurveyAnswerRequestAPI::onSaveSurveyAnswersResponse,
                MakeJsonRequest("survey/save", surveyAnswersJson, BearerToken()));
}

void SaveAssessmentAnswerRequestAPI::SubmitSaveAssessmentAnswersRequest(const std::string& assessmentAnswersJson) {
    SendForText(this, &SaveAssessmentAnswerRequestAPI::onSaveAsssessmentAnswersResponse,
                MakeJsonRequest("saveAssessmentAnswers", assessmentAnswersJson, BearerToken()));
}
