#pragma once
// OracleUIManager: the oracle screen ("OracleModule"). When the screen opens it first lets the
// offline queue be sent through the loader, then shows the tutorial to a first-time visitor or
// starts the oracle journey; it relays OracleAPIManager's decisions to the survey panels, the
// weekly question panels and the age and gender panel, and leads back to the map. The
// references are set when the scene is laid out; SurveyScreenManager and
// AssessmentScreenManager are found on its own node. Found by Instance(); main thread only.

#include <string>

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}
class ActivityIndicator;
class AssessmentScreenManager;
class PopUpHandler;
class SurveyScreenManager;

class OracleUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static OracleUIManager* Instance();

    Node* m_tutorialScreen = nullptr;
    Node* m_ageGenderDetailsScreen = nullptr;
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    SurveyScreenManager* m_SurveyScreenManager = nullptr;
    AssessmentScreenManager* m_AssessmentScreenManager = nullptr;

    void ResetOracleUI();
    void OpenTutorial();
    void CloseTutorial();
    void OnStartOracleJourneyClicked();
    void ShowSurveyQuestScreen();
    void ShowSurveyOverScreen();
    void ShowAwesomeMessageScreen(const std::string& brushUnlocked);
    void ShowAssessmentQuestScreen();
    void HideAssessmentQuestScreen();
    void GoBackToMap();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    void awake() override;
    void start() override;

private:
    engine::core::Routine After(double seconds, void (OracleUIManager::*then)());
};
