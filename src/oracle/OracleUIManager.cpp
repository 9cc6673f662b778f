/*
 * Switches the oracle screen between its tutorial, survey, weekly question and age and gender
 * panels. Opening the screen resets them through ResetOracleUI, and a second later either the
 * tutorial opens or OracleAPIManager is asked what is available. The other methods pass a request
 * on to the survey or assessment manager, or pick a panel from the cached assessment and the
 * stored progress. A null panel or manager pointer just skips its step.
 */
#include "oracle/OracleUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "map/ActivityIndicator.hpp"
#include "oracle/AssessmentScreenManager.hpp"
#include "oracle/OracleAPIManager.hpp"
#include "oracle/SurveyScreenManager.hpp"

using engine::core::Routine;

OracleUIManager* OracleUIManager::Instance() {
    static engine::core::InstanceSlot<OracleUIManager> slot;
    return slot.get();
}

void OracleUIManager::awake() {
    // Looks on this node only when no reference was set beforehand, so one assigned by the layout
    // wins.
    if (!m_SurveyScreenManager) m_SurveyScreenManager = node().get<SurveyScreenManager>();
    if (!m_AssessmentScreenManager) m_AssessmentScreenManager = node().get<AssessmentScreenManager>();
}

void OracleUIManager::start() {
    if (AppUtility::GoToLoaderIfQueued(false)) return;  // the loader sends the queue and reopens this screen
    ResetOracleUI();
}

void OracleUIManager::ResetOracleUI() {
    if (m_tutorialScreen) m_tutorialScreen->set_active(false);
    if (m_ageGenderDetailsScreen) m_ageGenderDetailsScreen->set_active(false);
    if (m_SurveyScreenManager) m_SurveyScreenManager->ResetSurveyScreen();
    if (m_AssessmentScreenManager) m_AssessmentScreenManager->ResetAssessmentScreen();
    const auto& modules = UserData::User().modulesData;
    // Without a cached module list this is false, and only the stored flag can then skip the
    // tutorial.
    const bool meditationOpen = modules && modules->data && !modules->data->IsLocked("Meditation");
    if (PlayerPrefManager::OracleModuleStarted() || meditationOpen)
        start_routine(After(1.0, &OracleUIManager::OnStartOracleJourneyClicked));
    else
        start_routine(After(1.0, &OracleUIManager::OpenTutorial));
}

// Waits inside a routine, so the screen keeps running, then calls the given member function on
// this same object.
Routine OracleUIManager::After(double seconds, void (OracleUIManager::*then)()) {
    co_await engine::core::wait(seconds);
    (this->*then)();
}

void OracleUIManager::OpenTutorial() {
    if (m_activity) m_activity->HideIndicator();
    if (m_tutorialScreen) m_tutorialScreen->set_active(true);
}

void OracleUIManager::CloseTutorial() {
    if (m_tutorialScreen) m_tutorialScreen->set_active(false);
    start_routine(After(1.0, &OracleUIManager::OnStartOracleJourneyClicked));
}

void OracleUIManager::OnStartOracleJourneyClicked() {
    if (m_activity) m_activity->HideIndicator();
    if (m_SurveyScreenManager) m_SurveyScreenManager->HideSurveyStartPanel();
    if (auto* api = OracleAPIManager::Instance()) api->OracleAvailabilityAPIhit();
}

void OracleUIManager::ShowSurveyQuestScreen() {
    if (m_SurveyScreenManager) m_SurveyScreenManager->ShowSurveyQuestionPanel();
}

void OracleUIManager::ShowSurveyOverScreen() {
    if (m_SurveyScreenManager) m_SurveyScreenManager->ShowSurveyOverPanel();
}

void OracleUIManager::ShowAwesomeMessageScreen(const std::string& brushUnlocked) {
    if (m_SurveyScreenManager) m_SurveyScreenManager->ShowAwesomeMessagePanel(brushUnlocked);
}

void OracleUIManager::ShowAssessmentQuestScreen() {
    // The survey panels are closed first, so none stays open beside the panel chosen below.
    if (m_SurveyScreenManager) m_SurveyScreenManager->ResetSurveyScreen();
    const auto& cached = UserData::User().oracleAssessmentData;
    // With nothing cached the id is 0, which leads to the question panel. The age and gender panel
    // needs both an id of -1 and the stored flag: -1 without the flag, or 5 with it, still opens
    // the questions.
    const int id = cached && cached->data ? cached->data->details.id : 0;
    if (id != -1 || !PlayerPrefManager::AgeGenderDetailStarted()) {
        if (m_AssessmentScreenManager) m_AssessmentScreenManager->ShowQuestionPanel();
    } else if (m_ageGenderDetailsScreen) {
        AppUtility::isSomethingInProgress = true;
        m_ageGenderDetailsScreen->set_active(true);
    }
}

void OracleUIManager::HideAssessmentQuestScreen() {
    if (m_AssessmentScreenManager) m_AssessmentScreenManager->ResetAssessmentScreen();
}

void OracleUIManager::GoBackToMap() {
    Logger::EndModule();
    if (m_activity) m_activity->ShowIndicator();
    // Lowers the flag that ShowAssessmentQuestScreen and QuestionManager::on_enable raise.
    AppUtility::isSomethingInProgress = false;
    AppUtility::LoadScene(SceneName::MapScene);
}

void OracleUIManager::OnButtonClickedDownState(Node* button) { PressFeedback::Down(button); }

void OracleUIManager::OnButtonClickedUpState(Node* button) { PressFeedback::Up(button); }
