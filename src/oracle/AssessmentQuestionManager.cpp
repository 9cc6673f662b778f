/*
 * Builds the answer to one weekly question and sends it. Showing the panel creates a result with a
 * single entry, and the toggle, description and drop-down handlers then overwrite that entry's
 * value. An answer from the toggles or the drop-down wakes the submit button, and
 * OnNextButtonClicked adds the module's brush and hands the result over. The handlers that write
 * an answer do nothing until the entry exists.
 */
#include "oracle/AssessmentQuestionManager.hpp"

#include <regex>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "oracle/AssessmentScreenManager.hpp"
#include "oracle/OracleAPIManager.hpp"

int AssessmentQuestionManager::QuestionNumber() const { return AssessmentScreenManager::PanelNumber(node().name()); }

void AssessmentQuestionManager::on_enable() {
    AppUtility::isSomethingInProgress = true;
    _mQuestionsResultJson = QuestionsResultJson{};
    // The entry has to exist before a handler runs, since _mQuestionAnswers returns the front of
    // this list. It starts with the panel's number and an empty answer.
    _mQuestionsResultJson.questionResults.emplace_back(std::to_string(QuestionNumber()), "");
    SetRespectiveUI();
}

void AssessmentQuestionManager::SetRespectiveUI() {
    if (_mSubmit_Button) _mSubmit_Button->set_interactable(false);
    ResetToggles();
    if (_mDescription_InputField) _mDescription_InputField->read_only = true;
    if (_mPeople_Dropdown) {
        _mPeople_List.clear();
        // The counts run from 1 to 16, so position 0 in the drop-down stands for "1".
        for (int i = 1; i <= 16; ++i) _mPeople_List.push_back(std::to_string(i));
        _mPeople_Dropdown->clear_options();
        _mPeople_Dropdown->add_options(_mPeople_List);
    }
}

std::string AssessmentQuestionManager::PlainLabel(const engine::ui::Toggle& toggle) {
    const auto& children = toggle.node().children();
    // A toggle without a second child, or without text on it, yields an empty label.
    if (children.size() < 2) return {};
    const auto* text = children[1]->get<engine::ui::Text>();
    if (!text) return {};
    static const std::regex tags("<[^>]*>");
    // A label such as "<b>Yes</b>" becomes "Yes", so answers can be compared and sent without
    // their styling.
    return std::regex_replace(text->text(), tags, "");
}

void AssessmentQuestionManager::OnAnswerValueChanged(bool isOn) {
    if (_mQuestionsResultJson.questionResults.empty()) return;
    const int n = QuestionNumber();
    std::string label;
    // A change to off leaves the label empty and the stored answer untouched.
    if (isOn && _mOptions_ToggleGroup && _mOptions_ToggleGroup->any_toggles_on()) {
        label = PlainLabel(*_mOptions_ToggleGroup->active_toggles().front());
        _mQuestionAnswers().value = label;
    }
    if (_mDescription_InputField) {
        // The description can be edited only on question 3 and only while the answer is "Yes".
        const bool describe = n == 3 && _mQuestionAnswers().value == "Yes";
        _mDescription_InputField->read_only = !describe;
        // Text already written takes the place of the plain "Yes". If the user wrote a
        // description, chose another answer and comes back to "Yes", the description becomes the
        // answer again.
        if (n == 3 && !_mDescription_InputField->text().empty() && label == "Yes")
            _mQuestionAnswers().value = _mDescription_InputField->text();
    }
    if (_mSubmit_Button) _mSubmit_Button->set_interactable(true);
    // A chosen answer cannot be switched off.
    if (_mOptions_ToggleGroup && !_mOptions_ToggleGroup->any_toggles_on()) SetSelectedToggle();
}

void AssessmentQuestionManager::SetSelectedToggle() {
    if (_mQuestionsResultJson.questionResults.empty()) return;
    const std::string& answer = _mQuestionAnswers().value;
    // Without this an empty answer would match toggles that have no readable label and switch them
    // on.
    if (answer.empty()) return;
    // Set without notice, because this runs from inside OnAnswerValueChanged and a notified change
    // would enter it again.
    for (auto* toggle : _mAnswers_Toggle)
        if (toggle) toggle->set_is_on_without_notify(PlainLabel(*toggle) == answer);
}

void AssessmentQuestionManager::OnAnswerDescriptionEndEdit(const std::string& value) {
    if (_mQuestionsResultJson.questionResults.empty()) return;
    // Clearing the description falls back to the bare "Yes" it was explaining, so the answer does
    // not become empty.
    _mQuestionAnswers().value = value.empty() ? "Yes" : value;
}

void AssessmentQuestionManager::OnPeopleDropdownValueChanged(int value) {
    if (_mQuestionsResultJson.questionResults.empty()) return;
    // The position comes from the drop-down and indexes _mPeople_List, so it is checked first;
    // position 4 stores "5".
    if (value < 0 || value >= static_cast<int>(_mPeople_List.size())) return;
    _mQuestionAnswers().value = _mPeople_List[value];
    if (_mSubmit_Button) _mSubmit_Button->set_interactable(true);
}

void AssessmentQuestionManager::OnNextButtonClicked() {
    User& user = UserData::User();
    // Each link to the Oracle module may be absent. The result is then sent with the module value
    // it got when the panel was shown.
    if (user.modulesData && user.modulesData->data)
        if (ModuleDetails* oracle = user.modulesData->data->GetModule("Oracle"))
            _mQuestionsResultJson.module = oracle->GetBrushToUnlock();
    (void)UserData::SaveUser();
    if (auto* api = OracleAPIManager::Instance()) api->SaveAssessmentResultAPIHit(_mQuestionsResultJson);
}

void AssessmentQuestionManager::ResetToggles() {
    // With a group present the group does the clearing; the separate list is used only when there
    // is none.
    if (_mOptions_ToggleGroup) {
        _mOptions_ToggleGroup->set_all_toggles_off(false);
        return;
    }
    for (auto* toggle : _mAnswers_Toggle)
        if (toggle) toggle->set_is_on_without_notify(false);
}
