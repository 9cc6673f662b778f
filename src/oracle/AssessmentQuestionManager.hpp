#pragma once
// AssessmentQuestionManager: one weekly question panel. It collects the single answer (a
// chosen label without its markup, a description for question 3, or a count from the people
// drop-down) and hands a result with one entry to OracleAPIManager. Its number is read from
// its panel's name. Showing the panel starts a new answer. The references are set when the
// scene is laid out; only the submit button is required. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "oracle/QuestionsResultJson.hpp"

namespace engine::ui {
class Button;
class Dropdown;
class InputField;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

class AssessmentQuestionManager : public engine::core::Controller {
public:
    engine::ui::Button* _mSubmit_Button = nullptr;
    engine::ui::ToggleGroup* _mOptions_ToggleGroup = nullptr;
    // Each toggle's second child carries its label text.
    std::vector<engine::ui::Toggle*> _mAnswers_Toggle;
    engine::ui::InputField* _mDescription_InputField = nullptr;
    engine::ui::Dropdown* _mPeople_Dropdown = nullptr;

    QuestionsResultJson _mQuestionsResultJson;
    std::vector<std::string> _mPeople_List;

    // The answer being built: the result's one entry.
    QuestionAnswers& _mQuestionAnswers() { return _mQuestionsResultJson.questionResults.front(); }
    int QuestionNumber() const;

    void SetRespectiveUI();
    void OnAnswerValueChanged(bool isOn);
    void SetSelectedToggle();
    void OnAnswerDescriptionEndEdit(const std::string& value);
    void OnPeopleDropdownValueChanged(int value);
    void OnNextButtonClicked();
    void ResetToggles();

    // A toggle's label with every markup tag removed.
    static std::string PlainLabel(const engine::ui::Toggle& toggle);

    // The panel became visible: a new answer.
    void on_enable() override;
};
