#pragma once
// QuestionManager: the survey's question panel. It shows one part of one question at a time
// from the survey cached in the user record, writes each pick into that record and saves it at
// once, and counts the answered parts on the progress slider. Showing the panel resumes at the
// first part without an answer; Next on the last part packs the answers and hands them to
// OracleAPIManager. It sits on the question panel's node; the references are set when the
// scene is laid out. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"

struct Parts;
struct Questions;
namespace engine::ui {
class Button;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

class QuestionManager : public engine::core::Controller {
public:
    engine::ui::Text* m_question_Text = nullptr;
    engine::ui::Text* m_details_Text = nullptr;
    engine::ui::Slider* m_progress_Slider = nullptr;
    engine::ui::ToggleGroup* m_options_ToggleGroup = nullptr;
    // In option order; each toggle's name ends in its option number 1 to 9.
    std::vector<engine::ui::Toggle*> m_options_Toggles;
    engine::ui::Button* m_previous_Button = nullptr;
    engine::ui::Button* m_next_Button = nullptr;

    std::int32_t _mCurrentQuestionIndex = 0;
    std::int32_t _mCurrentPartIndex = 0;
    std::int32_t _mUIQuestionIndex = 1;

    void ShowQuestion();
    void OnPreviousButtonClicked();
    void OnNextButtonClicked();
    void OnOptionValueChanged(bool isOn);
    void ResetPartOptions();
    void SetSelectedToggle();

    // The panel became visible: resume at the first part without an answer.
    void on_enable() override;

private:
    std::vector<Questions>* Survey() const;
    Questions* CurrentQuestion() const;
    Parts* CurrentPart() const;
    void SetPressable(engine::ui::Button* button, bool on);
    void SetSlider(int value);
};
