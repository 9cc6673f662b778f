/*
 * Runs the Oracle screen's traffic between the service, the cached user record and the UI. An
 * online call shows the busy indicator, replaces its own earlier listener, attaches a new one and
 * submits; the matching On... handler hides the indicator, detaches, checks the answer, updates
 * the user record and then picks a panel. When there is no connection or no requester, the fetches
 * end on the survey-over panel, while the saves put their request in the missed-call queue and
 * carry on as if done. A cached record goes through the same handler as a fetched one, so both end
 * on the same screen.
 */
#include "oracle/OracleAPIManager.hpp"

#include <cctype>
#include <utility>

#include "account/CredentialRequesters.hpp"
#include "account/OracleAvailabilityData.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "oracle/AssessmentScreenManager.hpp"
#include "oracle/OracleRequesters.hpp"
#include "oracle/OracleUIManager.hpp"
#include "oracle/ServerData.hpp"
#include "oracle/SurveyScreenManager.hpp"

using engine::core::Ref;

OracleAPIManager* OracleAPIManager::Instance() {
    static engine::core::InstanceSlot<OracleAPIManager> slot;
    return slot.get();
}

// Looks the requesters up on this controller's own node. The calls below test these pointers and
// take their offline branch when one is null.
void OracleAPIManager::start() {
    Logger::StartOracleModule();
    engine::core::Node& n = node();
    m_oracleAvailabilityRequest = n.get<OracleContentAvailabilityRequestAPI>();
    m_fetchSurveyRequest = n.get<OracleSurveyRequestAPI>();
    m_fetchAssessmentRequest = n.get<OracleAssessmentRequestAPI>();
    m_saveSurveyQuizRequest = n.get<SaveSurveyAnswerRequestAPI>();
    m_saveAssessmentQuizRequest = n.get<SaveAssessmentAnswerRequestAPI>();
    m_request = n.get<RequestAPI>();
    // The scene builder normally sets this pointer already; the lookup only fills a gap and does
    // not replace what was wired.
    if (!oracleUiManager) oracleUiManager = OracleUIManager::Instance();
}

// ---- Choosing what to show ----

void OracleAPIManager::OracleAvailabilityAPIhit() {
    User& user = UserData::User();
    // A cached questionnaire is shown without asking the service, and the survey is tried before
    // the weekly question. The cached object itself is passed on, which the handler recognises by
    // its address.
    if (user.oracleSurveyData) {
        OnSurveyResponseReceived(*user.oracleSurveyData);
        return;
    }
    if (user.oracleAssessmentData) {
        OnAssessmentResponseReceived(*user.oracleAssessmentData);
        return;
    }
    // Reached only with nothing cached, so without a connection there is no question to offer.
    if (!InternetReachability::IsConnected() || !m_oracleAvailabilityRequest) {
        if (oracleUiManager) oracleUiManager->ShowSurveyOverScreen();
        return;
    }
    ShowBusy();
    // Hides the survey screen while the answer is awaited; the response handler decides what
    // appears next.
    if (oracleUiManager && oracleUiManager->m_SurveyScreenManager)
        oracleUiManager->m_SurveyScreenManager->SetSurveyScreen(false);
    // The listener may run after this controller is gone. It captures the Ref by value and asks it
    // for the live object, where a captured bare this would dangle.
    Ref<OracleAPIManager> self(this);
    // Dropping the listener of an earlier call first keeps one attached. Otherwise two quick calls
    // would have one answer handled twice.
    m_oracleAvailabilityRequest->onAvailabilityResponse.Remove(availabilityListener_);
    availabilityListener_ = m_oracleAvailabilityRequest->onAvailabilityResponse.Add([self](const OracleAvailabilityData& d) {
        if (OracleAPIManager* live = self.get()) live->OnOracleAvailabilityResponseReceived(d);
    });
    m_oracleAvailabilityRequest->SubmitOracleAvailabilityRequest();
}

// Turns the service's two availability flags into one choice, and uses a cached record in place of
// a fetch when there is one.
void OracleAPIManager::OnOracleAvailabilityResponseReceived(const OracleAvailabilityData& oracleData) {
    if (m_oracleAvailabilityRequest) m_oracleAvailabilityRequest->onAvailabilityResponse.Remove(availabilityListener_);
    HideBusy();
    if (oracleData.code != 200) {
        ShowRequestFailed();
        return;
    }
    // An answer without data falls back to a default Details, so the tests below need no null
    // check.
    const Details details = oracleData.data ? oracleData.data->details : Details{};
    User& user = UserData::User();
    // The weekly question wins when both flags are set. Weekly 1 and survey 1 lead to the weekly
    // question, weekly 0 and survey 1 to the survey, and 0 and 0 to the survey-over panel.
    if (details.weekly_question_available == 1) {
        if (user.oracleAssessmentData) OnAssessmentResponseReceived(*user.oracleAssessmentData);
        else FetchAssessmentAPIHit();
    } else if (details.survey_question_available != 1) {
        if (oracleUiManager) oracleUiManager->ShowSurveyOverScreen();
    } else if (user.oracleSurveyData) {
        OnSurveyResponseReceived(*user.oracleSurveyData);
    } else {
        FetchSurveyAPIHit();
    }
}

void OracleAPIManager::FetchSurveyAPIHit() {
    if (!InternetReachability::IsConnected() || !m_fetchSurveyRequest) {
        if (oracleUiManager) oracleUiManager->ShowSurveyOverScreen();
        return;
    }
    ShowBusy();
    Ref<OracleAPIManager> self(this);
    m_fetchSurveyRequest->onSurveyDataResponse.Remove(surveyListener_);
    // Attached before the submit below, because the requester raises its event only when someone
    // listens.
    surveyListener_ = m_fetchSurveyRequest->onSurveyDataResponse.Add([self](const OracleSurveyData& d) {
        if (OracleAPIManager* live = self.get()) live->OnSurveyResponseReceived(d);
    });
    m_fetchSurveyRequest->SubmitOracleSurveyRequest();
}

void OracleAPIManager::FetchAssessmentAPIHit() {
    if (!InternetReachability::IsConnected() || !m_fetchAssessmentRequest) {
        if (oracleUiManager) oracleUiManager->ShowSurveyOverScreen();
        return;
    }
    // Set before the answer is known. The response handler clears it again for an ordinary
    // question; it stays set when the request fails or the answer has id -1.
    PlayerPrefManager::AgeGenderDetailStarted(true);
    ShowBusy();
    Ref<OracleAPIManager> self(this);
    m_fetchAssessmentRequest->onAssessmentDataResponse.Remove(assessmentListener_);
    assessmentListener_ = m_fetchAssessmentRequest->onAssessmentDataResponse.Add([self](const OracleAssessmentData& d) {
        if (OracleAPIManager* live = self.get()) live->OnAssessmentResponseReceived(d);
    });
    m_fetchAssessmentRequest->SubmitFetchAssessmentRequest();
}

// Takes both a fresh answer and the cached record. In the cached case no request is running, so
// hiding the indicator and removing the listener are just tidying.
void OracleAPIManager::OnSurveyResponseReceived(const OracleSurveyData& surveyData) {
    HideBusy();
    if (m_fetchSurveyRequest) m_fetchSurveyRequest->onSurveyDataResponse.Remove(surveyListener_);
    // Leaves before the user record is touched, so a failed answer cannot overwrite a cached
    // survey.
    if (surveyData.code != 200) {
        ShowRequestFailed();
        return;
    }
    if (!PlayerPrefManager::OracleModuleStarted()) PlayerPrefManager::OracleModuleStarted(true);
    User& user = UserData::User();
    // The cached record is handed back in as it is; copy only what came from the service.
    if (!user.oracleSurveyData || &surveyData != &*user.oracleSurveyData) user.oracleSurveyData = surveyData;
    (void)UserData::SaveUser();
    if (oracleUiManager) oracleUiManager->ShowSurveyQuestScreen();
}

void OracleAPIManager::OnAssessmentResponseReceived(const OracleAssessmentData& assessmentData) {
    HideBusy();
    if (m_fetchAssessmentRequest) m_fetchAssessmentRequest->onAssessmentDataResponse.Remove(assessmentListener_);
    if (assessmentData.code != 200) {
        ShowRequestFailed();
        return;
    }
    User& user = UserData::User();
    // The same address test as for the survey: a cached record passed back in is not assigned to
    // itself.
    if (!user.oracleAssessmentData || &assessmentData != &*user.oracleAssessmentData)
        user.oracleAssessmentData = assessmentData;
    (void)UserData::SaveUser();
    // Missing data counts as id 0 and is treated like an ordinary question. Only -1, the request
    // for age and gender, leaves the started flag set, so id 3 clears it and id -1 does not.
    const int id = user.oracleAssessmentData->data ? user.oracleAssessmentData->data->details.id : 0;
    if (id != -1) PlayerPrefManager::AgeGenderDetailStarted(false);
    if (oracleUiManager) oracleUiManager->ShowAssessmentQuestScreen();
}

// ---- Saving the survey ----

void OracleAPIManager::SaveSurveyResultAPIHit(const QuestionsResultJson& result) {
    // Finishing the survey unlocks Meditation whether or not the answers reach the service. The
    // unlock is made in memory here; the SaveUser of the offline path, or the one after a
    // successful save, stores it.
    User& user = UserData::User();
    if (user.modulesData && user.modulesData->data) user.modulesData->data->UnlockModule("Meditation");
    FbAnalyticsManager::LogViewContentEvent("Meditation");

    if (InternetReachability::IsConnected() && m_saveSurveyQuizRequest) {
        ShowBusy();
        Ref<OracleAPIManager> self(this);
        m_saveSurveyQuizRequest->onSaveSurveyAnswersResponse.Remove(saveSurveyListener_);
        saveSurveyListener_ = m_saveSurveyQuizRequest->onSaveSurveyAnswersResponse.Add([self](const std::string& text) {
            if (OracleAPIManager* live = self.get()) live->OnSaveSurveyAnswersResponse(text);
        });
        // Noted before submitting, because a refused save uses this key to find the brush to lock
        // again. The cached survey stays in place until the service confirms.
        pendingBrush_ = result.module;
        m_saveSurveyQuizRequest->SubmitSaveSurveyAnswersRequest(result.ToString());
        return;
    }
    // Offline the survey counts as finished once its answers are queued. Were the cached copy
    // kept, the next visit would show it again and its answers could be queued twice.
    user.oracleSurveyData.reset();
    (void)UserData::SaveUser();
    QueueJson("survey/save", result.ToString());
    if (!oracleUiManager) return;
    // No service answer names the brush here, so the name comes from the submitted result and is
    // put in title case: "sky blue" is shown as "Sky Blue". An empty module means no brush was
    // earned.
    if (result.module.empty()) oracleUiManager->ShowSurveyOverScreen();
    else oracleUiManager->ShowAwesomeMessageScreen(TitleCase(result.module));
}

namespace {

// A save counts as done when the answer says "success" anywhere, as the service words it;
// an answer that is not a record at all (an error page) never does.
bool SaveSucceeded(const std::string& responseJson, ServerData& record) {
    // Parsing also fills the caller's record, which is read for the unlocked brush only after this
    // function returns true.
    if (!engine::json::from_text(responseJson, record)) return false;
    return responseJson.find("success") != std::string::npos;
}

}  // namespace

// Finishes an online survey save: a refusal takes the brush back and keeps the answers, a success
// drops the cached survey and shows the brush the service named.
void OracleAPIManager::OnSaveSurveyAnswersResponse(const std::string& responseJson) {
    HideBusy();
    if (m_saveSurveyQuizRequest) m_saveSurveyQuizRequest->onSaveSurveyAnswersResponse.Remove(saveSurveyListener_);
    ServerData record;
    if (!SaveSucceeded(responseJson, record)) {
        // The answers stay cached: Next on the last part, or a later visit, sends them again.
        ReturnBrush();
        ShowRequestFailed();
        return;
    }
    // Dropped only now that the service has confirmed; from here on the next visit asks the
    // service again.
    UserData::User().oracleSurveyData.reset();
    (void)UserData::SaveUser();
    // Missing data gives an empty name, which leads to the survey-over panel and not to a brush
    // message without a brush.
    const std::string brush = record.data ? record.data->module_unlocked : std::string();
    if (!oracleUiManager) return;
    if (brush.empty()) oracleUiManager->ShowSurveyOverScreen();
    else oracleUiManager->ShowAwesomeMessageScreen(brush);
}

// ---- Saving the weekly answer ----

void OracleAPIManager::SaveAssessmentResultAPIHit(const QuestionsResultJson& result) {
    // Works like the survey save, but unlocks no module and has its own question screen to hide
    // before the next panel appears.
    if (InternetReachability::IsConnected() && m_saveAssessmentQuizRequest) {
        ShowBusy();
        Ref<OracleAPIManager> self(this);
        m_saveAssessmentQuizRequest->onSaveAsssessmentAnswersResponse.Remove(saveAssessmentListener_);
        saveAssessmentListener_ =
            m_saveAssessmentQuizRequest->onSaveAsssessmentAnswersResponse.Add([self](const std::string& text) {
                if (OracleAPIManager* live = self.get()) live->OnSaveAssessmentAnswersResponseReceived(text);
            });
        // The key is shared with the survey save and holds the brush of whichever save was
        // submitted last.
        pendingBrush_ = result.module;
        m_saveAssessmentQuizRequest->SubmitSaveAssessmentAnswersRequest(result.ToString());
        return;
    }
    UserData::User().oracleAssessmentData.reset();
    (void)UserData::SaveUser();
    QueueJson("saveAssessmentAnswers", result.ToString());
    if (!oracleUiManager) return;
    oracleUiManager->HideAssessmentQuestScreen();
    if (result.module.empty()) oracleUiManager->ShowSurveyOverScreen();
    else oracleUiManager->ShowAwesomeMessageScreen(TitleCase(result.module));
}

void OracleAPIManager::OnSaveAssessmentAnswersResponseReceived(const std::string& responseJson) {
    HideBusy();
    if (m_saveAssessmentQuizRequest)
        m_saveAssessmentQuizRequest->onSaveAsssessmentAnswersResponse.Remove(saveAssessmentListener_);
    ServerData record;
    if (!SaveSucceeded(responseJson, record)) {
        ReturnBrush();
        Ref<OracleAPIManager> self(this);
        // The question screen stays up behind the alert and is hidden once the alert is answered.
        // The callback checks for the live controller again, since the scene may have closed in
        // the meantime.
        ShowRequestFailed([self] {
            if (OracleAPIManager* live = self.get(); live && live->oracleUiManager)
                live->oracleUiManager->HideAssessmentQuestScreen();
        });
        return;
    }
    // The record is cleared and saved before the UI check, so the answer counts as done even when
    // no screen is there to show it.
    UserData::User().oracleAssessmentData.reset();
    (void)UserData::SaveUser();
    if (!oracleUiManager) return;
    oracleUiManager->HideAssessmentQuestScreen();
    const std::string brush = record.data ? record.data->module_unlocked : std::string();
    if (brush.empty()) oracleUiManager->ShowSurveyOverScreen();
    else oracleUiManager->ShowAwesomeMessageScreen(brush);
}

// ---- Age and gender ----

void OracleAPIManager::SubmitGenderAgeAPIHit(const std::string& gender, const std::string& age) {
    // Built once and used by both paths, so a queued update carries the same name, gender and age
    // as one sent directly.
    const FieldMap fields{{"name", UserData::User().name}, {"gender", gender}, {"age", age}};
    if (InternetReachability::IsConnected() && m_request) {
        ShowBusy();
        Ref<OracleAPIManager> self(this);
        // Assignment replaces whatever handler was set, so unlike the event listeners above it
        // needs no id; the response handler clears it.
        m_request->onResponse = {[self](const CompletedRequest& request) {
            if (OracleAPIManager* live = self.get()) live->OnGenderAgeSubmissionResponseReceived(request);
        }};
        m_request->SubmitPostRequest("profile/update", "", fields);
        return;
    }
    // This queued call carries form fields and an empty JSON text, the reverse of what QueueJson
    // stores.
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = "profile/update";
    request.fields = fields;
    request.json = "";
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveMissedAPIs();
    // Cleared here because FinishGenderAge leaves the flag alone when told the call was offline.
    PlayerPrefManager::AgeGenderDetailStarted(false);
    FinishGenderAge(false);
}

void OracleAPIManager::OnGenderAgeSubmissionResponseReceived(const CompletedRequest& request) {
    HideBusy();
    if (m_request) m_request->onResponse.clear();
    // The update is sent once: a failure goes to the diagnostic log only.
    if (request.statusCode != 200)
        engine::data::Console::warning("profile/update answered " + std::to_string(request.statusCode));
    // Runs whatever the status was, so a failed profile update does not hold the user on this
    // panel.
    FinishGenderAge(true);
}

void OracleAPIManager::FinishGenderAge(bool online) {
    User& user = UserData::User();
    // Worked out before the record is reset below. Id -1 means the record held no question, so
    // there is nothing left to ask once age and gender are given.
    const bool ageGenderOnly =
        user.oracleAssessmentData && user.oracleAssessmentData->data && user.oracleAssessmentData->data->details.id == -1;
    if (ageGenderOnly) {
        // With the record gone, the next visit asks the service what is waiting and does not open
        // the age and gender panel from the cache.
        user.oracleAssessmentData.reset();
        (void)UserData::SaveUser();
        if (oracleUiManager) oracleUiManager->GoBackToMap();
        return;
    }
    // The offline caller has already cleared the flag.
    if (online) PlayerPrefManager::AgeGenderDetailStarted(false);
    if (!oracleUiManager) return;
    // A real weekly question is still waiting: the age and gender panel gives way to it.
    if (oracleUiManager->m_ageGenderDetailsScreen) oracleUiManager->m_ageGenderDetailsScreen->set_active(false);
    if (oracleUiManager->m_AssessmentScreenManager) oracleUiManager->m_AssessmentScreenManager->ShowQuestionPanel();
}

// ---- Helpers ----

void OracleAPIManager::QueueJson(const std::string& endpoint, const std::string& json) {
    // Adds one JSON POST to the missed-call queue and saves the queue at once, so the entry does
    // not depend on a later save.
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = endpoint;
    request.json = json;
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveMissedAPIs();
}

void OracleAPIManager::ReturnBrush() {
    // Taking the key and emptying it in one step means a brush is handed back at most once per
    // save.
    const std::string key = std::exchange(pendingBrush_, {});
    User& user = UserData::User();
    if (key.empty() || !user.modulesData || !user.modulesData->data) return;
    ModuleDetails* oracle = user.modulesData->data->GetModule("Oracle");
    if (!oracle) return;
    // Matches by key and changes only the status. The SaveUser that follows stores the lock.
    for (auto& brush : oracle->child)
        if (brush.key == key) brush.status = "Locked";
    (void)UserData::SaveUser();
}

void OracleAPIManager::ShowBusy() {
    if (oracleUiManager && oracleUiManager->m_activity) oracleUiManager->m_activity->ShowIndicator();
}

// Also called when a cached record is shown, with no ShowBusy before it, so hiding an indicator
// that is not up must stay harmless.
void OracleAPIManager::HideBusy() {
    if (oracleUiManager && oracleUiManager->m_activity) oracleUiManager->m_activity->HideIndicator();
}

// Without a pop-up box nothing is shown and afterOk does not run. When the box is there, afterOk
// runs on whichever event it reports.
void OracleAPIManager::ShowRequestFailed(std::function<void()> afterOk) {
    if (!oracleUiManager || !oracleUiManager->m_popUpManager) return;
    oracleUiManager->m_popUpManager->ShowPopUp("Error", kRequestFailed, IconType::ERROR, PopUpType::OK,
                                               [afterOk](PopUpEventType) {
                                                   if (afterOk) afterOk();
                                               });
}

// Edits a copy in place, so spacing and length stay the same. "WATER colour" becomes "WATER
// Colour": the first word has no lower-case letter and is left alone, the second is recased.
std::string OracleAPIManager::TitleCase(const std::string& text) {
    std::string out = text;
    std::size_t i = 0;
    while (i < out.size()) {
        while (i < out.size() && std::isspace(static_cast<unsigned char>(out[i]))) ++i;
        std::size_t end = i;
        while (end < out.size() && !std::isspace(static_cast<unsigned char>(out[end]))) ++end;
        bool hasLower = false, hasLetter = false;
        for (std::size_t k = i; k < end; ++k) {
            // The cast matters: the cctype functions are undefined for negative values, which a
            // plain char can hold for bytes above 127.
            const unsigned char c = static_cast<unsigned char>(out[k]);
            hasLetter |= std::isalpha(c) != 0;
            hasLower |= std::islower(c) != 0;
        }
        if (hasLetter && hasLower) {
            bool first = true;
            for (std::size_t k = i; k < end; ++k) {
                const unsigned char c = static_cast<unsigned char>(out[k]);
                // Digits and punctuation are passed over without using up the capital, so "2nd"
                // becomes "2Nd".
                if (!std::isalpha(c)) continue;
                out[k] = static_cast<char>(first ? std::toupper(c) : std::tolower(c));
                first = false;
            }
        }
        // Continues after this word. With trailing blanks the word is empty, end equals the text's
        // size and the outer loop stops.
        i = end;
    }
    return out;
}
