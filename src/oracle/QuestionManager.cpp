/*
 * Walks the user through the intake survey one part at a time. The survey cached in the user
 * record is the shared state: two indices point at the current question and part, and each pick is
 * written into that record and saved at once. Enabling the panel resumes at the first part without
 * a pick, the Previous and Next buttons move the indices and redraw, and Next on the last part
 * gathers the answers for OracleAPIManager.
 */
#include "oracle/QuestionManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "oracle/OracleAPIManager.hpp"

namespace {

// A part counts as answered once one option is selected; a part without options never does.
bool Picked(const Parts& part) {
    for (const auto& o : part.options)
        if (o.is_selected) return true;
    return false;
}

// The option number is the last character of the toggle's name; anything but 1 to 9 is 0.
int OptionNumber(const engine::ui::Toggle& toggle) {
    const std::string& name = toggle.node().name();
    if (name.empty()) return 0;
    const char c = name.back();
    // A name ending in 7 gives 7, while one ending in 10 gives 0, which OnOptionValueChanged
    // ignores.
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

}  // namespace

// Returns a pointer into the cached user record, not a copy, so changes made through it are what
// SaveUser stores. Null when no survey is cached.
std::vector<Questions>* QuestionManager::Survey() const {
    auto& cached = UserData::User().oracleSurveyData;
    if (!cached || !cached->data) return nullptr;
    return &cached->data->questions;
}

Questions* QuestionManager::CurrentQuestion() const {
    auto* questions = Survey();
    // The range check also covers an empty list, so callers need to test only for null.
    if (!questions || _mCurrentQuestionIndex < 0 || _mCurrentQuestionIndex >= static_cast<int>(questions->size()))
        return nullptr;
    return &(*questions)[_mCurrentQuestionIndex];
}

Parts* QuestionManager::CurrentPart() const {
    Questions* q = CurrentQuestion();
    if (!q || _mCurrentPartIndex < 0 || _mCurrentPartIndex >= static_cast<int>(q->parts.size())) return nullptr;
    return &q->parts[_mCurrentPartIndex];
}

void QuestionManager::SetPressable(engine::ui::Button* button, bool on) {
    if (button) button->set_interactable(on);
}

void QuestionManager::SetSlider(int value) {
    if (m_progress_Slider) m_progress_Slider->set_value_without_notify(static_cast<float>(value));
}

void QuestionManager::on_enable() {
    AppUtility::isSomethingInProgress = true;
    SetPressable(m_previous_Button, false);
    SetPressable(m_next_Button, false);
    // Position of the shown part counted from 1 across all questions, and the slider value once
    // that part is answered.
    _mUIQuestionIndex = 1;
    auto* questions = Survey();
    if (!questions || questions->empty()) return;

    int totalParts = 0;
    for (const auto& q : *questions) totalParts += static_cast<int>(q.parts.size());
    if (m_progress_Slider) {
        m_progress_Slider->min_value = 0;
        // At least 1, so the slider keeps a usable range when no question has parts.
        m_progress_Slider->max_value = static_cast<float>(totalParts > 0 ? totalParts : 1);
        SetSlider(0);
    }

    // Finds the first unanswered part, moving the slider past the answered ones. With questions of
    // 2, 1 and 3 parts and the first two parts answered, the slider stands at 2, the position is
    // 3, and the second question opens at its first part.
    for (int qi = 0; qi < static_cast<int>(questions->size()); ++qi) {
        const auto& parts = (*questions)[qi].parts;
        for (int pi = 0; pi < static_cast<int>(parts.size()); ++pi) {
            if (Picked(parts[pi])) {
                SetSlider(_mUIQuestionIndex);
                ++_mUIQuestionIndex;
                continue;
            }
            _mCurrentQuestionIndex = qi;
            _mCurrentPartIndex = pi;
            SetPressable(m_previous_Button, !(qi == 0 && pi == 0));
            ShowQuestion();
            return;
        }
    }
    // Every part has an answer: open on the very last one, ready to be sent again.
    --_mUIQuestionIndex;
    _mCurrentQuestionIndex = static_cast<int>(questions->size()) - 1;
    _mCurrentPartIndex = std::max(0, static_cast<int>(questions->back().parts.size()) - 1);
    SetPressable(m_previous_Button, true);
    ShowQuestion();
}

// Redraws the panel from the two indices. It can turn Next on for an answered part but never off,
// so on_enable and OnNextButtonClicked switch it off beforehand.
void QuestionManager::ShowQuestion() {
    Questions* q = CurrentQuestion();
    Parts* part = CurrentPart();
    if (!q || !part) return;
    if (m_question_Text) m_question_Text->set_text(q->info);
    if (q->is_multipart == "1" && m_details_Text) m_details_Text->set_text(part->info);
    // A question of one part has no line of its own: the last part's line is not shown.
    if (m_details_Text) m_details_Text->node().set_active(q->is_multipart == "1");
    const int count = static_cast<int>(part->options.size());
    for (int i = 0; i < static_cast<int>(m_options_Toggles.size()); ++i) {
        engine::ui::Toggle* toggle = m_options_Toggles[i];
        if (!toggle) continue;
        // A part shows as many toggles as it has options, each labelled with its option.
        toggle->node().set_active(i < count);
        if (i >= count) continue;
        const std::string& info = part->options[i].info;
        // An option without text is labelled with its number, so the third one shows 3.
        toggle->label = info.empty() ? std::to_string(i + 1) : info;
        // Set without notifying, so that drawing a stored answer is not taken for a new pick and
        // saved again.
        toggle->set_is_on_without_notify(part->options[i].is_selected);
        if (part->options[i].is_selected) SetPressable(m_next_Button, true);
    }
}

// Only a switch to on changes the stored answer. The option comes from the toggle's name: one
// ending in 3 selects options[2]. A number outside the part's options is ignored.
void QuestionManager::OnOptionValueChanged(bool isOn) {
    Parts* part = CurrentPart();
    if (!part || !m_options_ToggleGroup) return;
    if (isOn && m_options_ToggleGroup->any_toggles_on()) {
        const auto on = m_options_ToggleGroup->active_toggles();
        const int n = OptionNumber(*on.front());
        if (n >= 1 && n <= static_cast<int>(part->options.size())) {
            // Clearing the old pick first keeps at most one option selected per part.
            ResetPartOptions();
            part->options[n - 1].is_selected = true;
            (void)UserData::SaveUser();
            SetPressable(m_next_Button, true);
            SetSlider(_mUIQuestionIndex);
        }
    }
    // An answered part cannot be left without an answer by switching its toggle off.
    if (!m_options_ToggleGroup->any_toggles_on()) SetSelectedToggle();
}

void QuestionManager::ResetPartOptions() {
    if (Parts* part = CurrentPart())
        for (auto& o : part->options) o.is_selected = false;
}

// Puts the toggles back to the stored answer, stopping at the shorter of the two lists.
void QuestionManager::SetSelectedToggle() {
    Parts* part = CurrentPart();
    if (!part) return;
    for (int i = 0; i < static_cast<int>(part->options.size()) && i < static_cast<int>(m_options_Toggles.size()); ++i)
        if (m_options_Toggles[i]) m_options_Toggles[i]->set_is_on_without_notify(part->options[i].is_selected);
}

void QuestionManager::OnPreviousButtonClicked() {
    auto* questions = Survey();
    if (!questions) return;
    if (_mCurrentPartIndex > 0) {
        --_mCurrentPartIndex;
        --_mUIQuestionIndex;
        if (_mCurrentPartIndex == 0 && _mCurrentQuestionIndex == 0) SetPressable(m_previous_Button, false);
    } else if (_mCurrentQuestionIndex > 0) {
        --_mCurrentQuestionIndex;
        // Stepping back into an earlier question lands on its last part, so Previous retraces the
        // order of Next.
        _mCurrentPartIndex = std::max(0, static_cast<int>((*questions)[_mCurrentQuestionIndex].parts.size()) - 1);
        --_mUIQuestionIndex;
    } else {
        return;
    }
    ShowQuestion();
}

void QuestionManager::OnNextButtonClicked() {
    auto* questions = Survey();
    Questions* q = CurrentQuestion();
    if (!questions || !q) return;
    // Goes to the next part, else to the first part of the next question, else sends the survey.
    if (_mCurrentPartIndex < static_cast<int>(q->parts.size()) - 1) {
        ++_mCurrentPartIndex;
        ++_mUIQuestionIndex;
    } else if (_mCurrentQuestionIndex < static_cast<int>(questions->size()) - 1) {
        ++_mCurrentQuestionIndex;
        _mCurrentPartIndex = 0;
        ++_mUIQuestionIndex;
    } else {
        QuestionsResultJson result;
        for (const auto& question : *questions)
            for (const auto& part : question.parts) {
                // The answer sent is the option's number counted from 1, as text: with only the
                // second option selected it is "2". A part without a pick sends "0".
                std::string value = "0";
                for (std::size_t i = 0; i < part.options.size(); ++i)
                    if (part.options[i].is_selected) {
                        value = std::to_string(i + 1);
                        break;
                    }
                result.questionResults.emplace_back(part.id, value);
            }
        User& user = UserData::User();
        if (user.modulesData && user.modulesData->data)
            if (ModuleDetails* oracle = user.modulesData->data->GetModule("Oracle"))
                result.module = oracle->GetBrushToUnlock();
        (void)UserData::SaveUser();
        if (auto* api = OracleAPIManager::Instance()) api->SaveSurveyResultAPIHit(result);
        return;
    }
    SetPressable(m_previous_Button, true);
    // Off until the new part has an answer; ShowQuestion turns it on again if one is already
    // stored.
    SetPressable(m_next_Button, false);
    ShowQuestion();
}
