/*
 * Collects an age and a gender, checks them and passes them to OracleAPIManager. The drop-down and
 * the toggle group both write gender_RefID, so the last one changed decides; "NA" means nothing
 * chosen yet. Submitting checks the age first and the gender second, and stops with an alert at
 * the first that fails.
 */
#include "oracle/AgeGenderDetails.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "map/PopUpHandler.hpp"
#include "oracle/OracleAPIManager.hpp"

namespace {

// An empty string counts as blank too, since the search finds nothing in it.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

void AgeGenderDetails::start() { ResetAndRefillGenderDefault(); }

void AgeGenderDetails::ResetAndRefillGenderDefault() {
    // The order must match kValues in OnGenderValueChanged, which translates by position. Entry 0
    // is the prompt and stands for no choice.
    genderOptions = {"Gender", "Non-Binary", "Male", "Female"};
    if (!m_gender_Dropdown) return;
    m_gender_Dropdown->clear_options();
    m_gender_Dropdown->caption = "Gender";
    m_gender_Dropdown->add_options(genderOptions);
}

void AgeGenderDetails::OnValueChanged(bool isOn) {
    if (!m_age_InputField) return;
    // Preferring not to say locks the age field and empties it. Switching back unlocks the field,
    // but the old age does not return.
    m_age_InputField->read_only = isOn;
    if (isOn) m_age_InputField->set_text("");
}

void AgeGenderDetails::OnGenderValueChanged() {
    if (!m_gender_Dropdown) return;
    static const char* const kValues[] = {"NA", "O", "M", "F"};
    const int at = m_gender_Dropdown->value();
    // Position 2, "Male", gives "M". A position outside the table leaves the earlier value.
    if (at >= 0 && at <= 3) gender_RefID = kValues[at];
}

void AgeGenderDetails::OnGenderToggleValueChanged() {
    if (!m_genderToggleGroup) return;
    const auto on = m_genderToggleGroup->active_toggles();
    if (on.empty()) {
        gender_RefID = "NA";
        return;
    }
    // The toggles are told apart by their node names, so renaming one in the layout breaks its
    // match and the earlier value stays.
    const std::string& name = on.front()->node().name();
    if (name == "Female") gender_RefID = "F";
    else if (name == "Male") gender_RefID = "M";
    else if (name == "Non Binary") gender_RefID = "O";
    else if (name == "Prefer to not say") gender_RefID = "Prefer to not say";
}

bool AgeGenderDetails::IsAcceptableAge(const std::string& age) {
    std::size_t b = age.find_first_not_of(" \t\r\n"), e = age.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    std::string s = age.substr(b, e - b + 1);
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    // At most nine digits are read, leading zeros included, so the largest value, 999999999, still
    // fits an int. A sign with nothing after it is refused.
    if (s.empty() || s.size() > 9) return false;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // A minus sign is read rather than refused at once, but the range then rules it out: " +42 "
    // passes, "-42" does not.
    if (negative) value = -value;
    return value >= 2 && value <= 127;
}

void AgeGenderDetails::SubmitAgeGenderDetails() {
    const bool preferNotToSay = m_preferNotToSay_Toggle && m_preferNotToSay_Toggle->is_on();
    // The "-1" sent for no age would fail the range check, which is why the check below is skipped
    // in that case. A missing field reads as empty and leads to the alert.
    m_age = preferNotToSay ? "-1" : (m_age_InputField ? m_age_InputField->text() : std::string());
    if (!preferNotToSay && (Blank(m_age) || !IsAcceptableAge(m_age))) {
        Alert(kInvalidAge);
        return;
    }
    if (gender_RefID == "NA") {
        Alert(kNoGender);
        return;
    }
    if (auto* api = OracleAPIManager::Instance()) api->SubmitGenderAgeAPIHit(gender_RefID, m_age);
}

void AgeGenderDetails::Alert(const char* message) {
    if (m_popUpManager)
        m_popUpManager->ShowPopUp("Alert", message, IconType::WARNING, PopUpType::OK, [](PopUpEventType) {});
}
