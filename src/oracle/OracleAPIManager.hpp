#pragma once
// OracleAPIManager: the oracle screen's service controller. It decides what the screen shows
// (a cached questionnaire first, else what the service says is waiting, else the all-done
// panel), caches each fetched survey and weekly question in the user record so both survive a
// restart and can be answered offline, and sends or queues the survey answers, the weekly
// answer and the age and gender. It sits on the scene's "OracleAPIManager" node beside its
// six requesters. Found by Instance(); main thread only. Handlers may run after the screen is
// gone: they are guarded by references to the live controller.

#include <functional>
#include <string>

#include "engine/core/Controller.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "oracle/QuestionsResultJson.hpp"

struct CompletedRequest;
struct OracleAvailabilityData;
class OracleContentAvailabilityRequestAPI;
class OracleSurveyRequestAPI;
class OracleAssessmentRequestAPI;
class SaveSurveyAnswerRequestAPI;
class SaveAssessmentAnswerRequestAPI;
class RequestAPI;
class OracleUIManager;

class OracleAPIManager : public engine::core::Controller {
public:
    static OracleAPIManager* Instance();

    static constexpr const char* kRequestFailed = "The request could not be processed. Please try again later!";

    OracleContentAvailabilityRequestAPI* m_oracleAvailabilityRequest = nullptr;
    OracleSurveyRequestAPI* m_fetchSurveyRequest = nullptr;
    OracleAssessmentRequestAPI* m_fetchAssessmentRequest = nullptr;
    SaveSurveyAnswerRequestAPI* m_saveSurveyQuizRequest = nullptr;
    SaveAssessmentAnswerRequestAPI* m_saveAssessmentQuizRequest = nullptr;
    RequestAPI* m_request = nullptr;
    OracleUIManager* oracleUiManager = nullptr;

    void OracleAvailabilityAPIhit();
    void FetchSurveyAPIHit();
    void FetchAssessmentAPIHit();
    void SaveSurveyResultAPIHit(const QuestionsResultJson& result);
    void SaveAssessmentResultAPIHit(const QuestionsResultJson& result);
    void SubmitGenderAgeAPIHit(const std::string& gender, const std::string& age);

    void OnOracleAvailabilityResponseReceived(const OracleAvailabilityData& oracleData);
    void OnSurveyResponseReceived(const OracleSurveyData& surveyData);
    void OnAssessmentResponseReceived(const OracleAssessmentData& assessmentData);
    void OnSaveSurveyAnswersResponse(const std::string& responseJson);
    void OnSaveAssessmentAnswersResponseReceived(const std::string& responseJson);
    void OnGenderAgeSubmissionResponseReceived(const CompletedRequest& request);

    // Each word with an upper-case first letter and lower-case others; a word written wholly
    // in capitals stays as it is.
    static std::string TitleCase(const std::string& text);

    void start() override;

private:
    void ShowBusy();
    void HideBusy();
    void ShowRequestFailed(std::function<void()> afterOk = nullptr);
    // After the age and gender went out (or were queued): the map for an age and gender
    // request, else the weekly question that waits.
    void FinishGenderAge(bool online);
    void QueueJson(const std::string& endpoint, const std::string& json);
    // A save the service refused awards nothing: the brush opened for it is locked again, so
    // sending the same answers again offers the same brush.
    void ReturnBrush();

    std::string pendingBrush_;  // the brush of the save whose answer is awaited

    int availabilityListener_ = 0, surveyListener_ = 0, assessmentListener_ = 0;
    int saveSurveyListener_ = 0, saveAssessmentListener_ = 0;
};
