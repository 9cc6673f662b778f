#pragma once
// SurveyScreenManager: the survey area of the oracle screen and its four panels (start,
// questions, brush awarded, all done), and the two closing messages. The weekly question uses
// the closing panels too. The references are set when the scene is laid out; it sits on the
// oracle screen's own node. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Text;
}

class SurveyScreenManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static constexpr const char* kAwesomeMessage =
        "Awesome! Now you are all done. Wisp would like to thank you by awarding you a new Brush! "
        "<color=#047587>{0}</color>. You can use this brush to make paintings. Collect more brushes by "
        "answering questions from Wisp.";

    Node* m_surveyScreen = nullptr;
    Node* m_surveyStartPanel = nullptr;
    Node* m_surveyQuestionPanel = nullptr;  // carries QuestionManager
    Node* m_awesomeMessagePanel = nullptr;
    engine::ui::Text* m_awesomeMessage_Text = nullptr;
    Node* m_surveyOverPanel = nullptr;
    engine::ui::Text* m_surveyOverMessage_Text = nullptr;

    void SetSurveyScreen(bool state);
    void HideAllWindows();
    void ShowSurveyStartPanel();
    void HideSurveyStartPanel();
    void ShowSurveyQuestionPanel();
    void ShowAwesomeMessagePanel(const std::string& brushUnlocked);
    void ShowSurveyOverPanel();
    void ResetSurveyScreen();
    void GoToMap();

    // The brush-awarded message with `brush` in place of {0}.
    static std::string AwesomeMessage(const std::string& brush);
    // One of the user's quotes, each with the same chance; empty when there are none.
    static std::string RandomQuote();
};
