#pragma once
// AgeGenderDetails: the age and gender panel, which the service asks for through a weekly
// question numbered -1. It checks the age (2 to 127, or "prefer not to say", sent as "-1")
// and that a gender was chosen, by the drop-down or by the toggles (both feed the same value),
// and hands them to OracleAPIManager. It sits on the panel's node; the references are set when
// the scene is laid out, each optional. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Dropdown;
class InputField;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui
class PopUpHandler;

class AgeGenderDetails : public engine::core::Controller {
public:
    static constexpr const char* kInvalidAge = "Please enter a valid age.";
    static constexpr const char* kNoGender = "Please specify your gender.";

    engine::ui::InputField* m_age_InputField = nullptr;
    engine::ui::Dropdown* m_gender_Dropdown = nullptr;
    engine::ui::Toggle* m_preferNotToSay_Toggle = nullptr;
    engine::ui::ToggleGroup* m_genderToggleGroup = nullptr;
    PopUpHandler* m_popUpManager = nullptr;

    std::string gender_RefID = "NA";
    std::vector<std::string> genderOptions;
    std::string m_age;

    void ResetAndRefillGenderDefault();
    void OnValueChanged(bool isOn);
    void OnGenderValueChanged();
    void OnGenderToggleValueChanged();
    void SubmitAgeGenderDetails();

    // Whether `age` reads as a whole decimal number from 2 to 127 (blanks around it and a
    // leading sign allowed).
    static bool IsAcceptableAge(const std::string& age);

    void start() override;

private:
    void Alert(const char* message);
};
