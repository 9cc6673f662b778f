/*
 * Shows one survey panel at a time by hiding all four and then turning on the one asked for. The
 * closing panels get their text before they appear, from the brush message or from a random quote.
 * Each Show method also turns the whole area on, so callers need no SetSurveyScreen of their own.
 */
#include "oracle/SurveyScreenManager.hpp"

#include <random>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "oracle/OracleUIManager.hpp"

namespace {

// A reference left unset is passed over, so a scene may leave out a panel.
void Show(engine::core::Node* node, bool on) {
    if (node) node->set_active(on);
}

}  // namespace

void SurveyScreenManager::SetSurveyScreen(bool state) { Show(m_surveyScreen, state); }

void SurveyScreenManager::HideAllWindows() {
    for (Node* panel : {m_awesomeMessagePanel, m_surveyStartPanel, m_surveyOverPanel, m_surveyQuestionPanel})
        Show(panel, false);
}

void SurveyScreenManager::ShowSurveyStartPanel() {
    HideAllWindows();
    Show(m_surveyStartPanel, true);
    SetSurveyScreen(true);
}

// Leaves the area on with none of its four panels showing, unlike ResetSurveyScreen, which turns
// the area off too.
void SurveyScreenManager::HideSurveyStartPanel() {
    HideAllWindows();
    SetSurveyScreen(true);
}

void SurveyScreenManager::ShowSurveyQuestionPanel() {
    HideAllWindows();
    Show(m_surveyQuestionPanel, true);
    SetSurveyScreen(true);
}

void SurveyScreenManager::ShowAwesomeMessagePanel(const std::string& brushUnlocked) {
    HideAllWindows();
    if (m_awesomeMessage_Text) m_awesomeMessage_Text->set_text(AwesomeMessage(brushUnlocked));
    Show(m_awesomeMessagePanel, true);
    SetSurveyScreen(true);
}

void SurveyScreenManager::ShowSurveyOverPanel() {
    HideAllWindows();
    if (m_surveyOverMessage_Text) m_surveyOverMessage_Text->set_text(RandomQuote());
    Show(m_surveyOverPanel, true);
    SetSurveyScreen(true);
}

void SurveyScreenManager::ResetSurveyScreen() {
    SetSurveyScreen(false);
    HideAllWindows();
}

void SurveyScreenManager::GoToMap() {
    Logger::EndModule();
    if (auto* ui = OracleUIManager::Instance(); ui && ui->m_activity) ui->m_activity->ShowIndicator();
    AppUtility::isSomethingInProgress = false;
    AppUtility::LoadScene(SceneName::MapScene);
}

std::string SurveyScreenManager::AwesomeMessage(const std::string& brush) {
    std::string message = kAwesomeMessage;
    // The 3 below is the length of {0}. The marker must stay in kAwesomeMessage: without it find
    // gives npos and replace throws std::out_of_range.
    const auto at = message.find("{0}");
    message.replace(at, 3, brush);
    return message;
}

std::string SurveyScreenManager::RandomQuote() {
    const auto& quotes = UserData::User().quotes_List;
    // The distribution includes both ends, so three quotes give indexes 0 to 2. With none, size()
    // - 1 would wrap round to a huge index.
    if (quotes.empty()) return {};
    static std::mt19937 random{std::random_device{}()};
    return quotes[std::uniform_int_distribution<std::size_t>(0, quotes.size() - 1)(random)];
}
