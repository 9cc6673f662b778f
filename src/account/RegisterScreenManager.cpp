/*
 * Runs the registration form, its clinic and clinician drop-downs and the terms screen.
 * OnRegisterButtonClicked copies the fields into members through FetchAndValidateRegisterEntries
 * and, if that passes, sends them through CredentialsAPIManager. The drop-down handlers work apart
 * from this: they turn positions into the ids held in clinic_RefID, clinician_RefID and
 * gender_RefID, which are what is sent. clinicTeamInfo ties these together, as its entry k must
 * belong to option k of the clinic drop-down. DropDownContentFill therefore has to run before a
 * clinic can be chosen.
 */
#include "account/RegisterScreenManager.hpp"

#include <algorithm>

#include "account/CredentialValidation.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/PopUpHandler.hpp"

using engine::ui::Dropdown;
using engine::ui::InputField;
using engine::ui::Vec2;

namespace {

// These are more than captions: onClinicValueChanged compares names with them to recognise the
// placeholder entries.
const char* const kSelectClinic = "Select Clinic";
const char* const kSelectClinician = "Select Clinician";

std::string TextOf(const InputField* field) { return field ? field->text() : std::string(); }

void Empty(InputField* field) {
    if (field) field->set_text("");
}

// The id "0" stands for "none chosen", the same value the form is reset to, and the clinic's list
// of clinicians is empty.
ClinicData PlaceholderClinic() { return ClinicData{kSelectClinic, "0", {}}; }
ClinicianData PlaceholderClinician() { return ClinicianData{kSelectClinician, "0"}; }

}  // namespace

RegisterScreenManager::RegisterScreenManager() : credsValidateUtility(std::make_unique<CredentialValidation>()) {}
// Defined here because the header's unique_ptr needs the complete CredentialValidation type to
// delete it.
RegisterScreenManager::~RegisterScreenManager() = default;

void RegisterScreenManager::start() {
    credsValidateUtility = std::make_unique<CredentialValidation>();
    uiManager = CredentialsUIManager::Instance();
    ResetAndRefillGenderDefault();
}

// The terms screen is hidden each time the form is enabled, so the form does not reopen underneath
// it.
void RegisterScreenManager::on_enable() { ShowTermsAgreementScreen(false); }

CredentialsUIManager* RegisterScreenManager::UI() {
    if (!uiManager) uiManager = CredentialsUIManager::Instance();
    return uiManager;
}

void RegisterScreenManager::Alert(const std::string& message) {
    if (auto* ui = UI(); ui && ui->m_popUpManager)
        ui->m_popUpManager->ShowPopUp("Alert", message, IconType::WARNING, PopUpType::OK);
}

// Options are cleared before they are added, so start() and every form reset can call this without
// doubling the list.
void RegisterScreenManager::ResetAndRefillGenderDefault() {
    if (!m_gender_Dropdown) return;
    m_gender_Dropdown->clear_options();
    m_gender_Dropdown->caption = "Gender";
    m_gender_Dropdown->add_options(genderOptions);
}

void RegisterScreenManager::ShowPassword(InputField* field) {
    if (!field) return;
    const bool masked = field->masked();
    field->set_masked(!masked);
    const auto& children = field->node().children();
    // The eye picture is expected as the field's second child. A field without one still switches
    // between masked and readable.
    if (children.size() > 1)
        if (auto* eye = children[1]->get<engine::ui::Image>()) eye->set_sprite(masked ? passwordShown : passwordHidden);
    // The same text is written back so the display follows the new mask, without raising a change
    // event.
    field->set_text_without_notify(field->text());
}

void RegisterScreenManager::OnRegisterButtonClicked() {
    if (!FetchAndValidateRegisterEntries()) return;
    // Without a number the combined text would be "+-", so an empty string is sent instead.
    if (auto* api = CredentialsAPIManager::Instance())
        api->RegisterAPIHit(m_userName, m_email, m_password, m_confirmPassword,
                            {m_phoneNumber.empty() ? "" : m_phoneNumberWithCountryCode, clinic_RefID,
                             clinician_RefID, m_gender, m_age, m_agreementSelectedVal});
}

// Copies every field first and checks afterwards, so the members mirror the form even when it
// returns false.
bool RegisterScreenManager::FetchAndValidateRegisterEntries() {
    m_userName = TextOf(m_userName_InputField);
    m_email = TextOf(m_email_InputFeild);
    m_password = TextOf(m_password_InputField);
    m_confirmPassword = TextOf(m_confirmPasswodr_InpuField);
    m_countryCode = TextOf(m_countryCode_InputField);
    m_phoneNumber = TextOf(m_phoneNumber_InputField);
    m_phoneNumberWithCountryCode = "+" + m_countryCode + "-" + m_phoneNumber;
    m_gender = gender_RefID;
    m_age = TextOf(m_age_InputField);
    // These two are drop-down positions as text, or "-1" without a drop-down. They are not the
    // service's ids, which the choice handlers keep in clinic_RefID and clinician_RefID.
    m_clinicId = std::to_string(m_clinic_DropDown ? m_clinic_DropDown->value() : -1);
    m_clinicianId = std::to_string(m_clinician_Dropdown ? m_clinician_Dropdown->value() : -1);
    hasAcceptedTerms = m_acceptTerms && m_acceptTerms->is_on();
    isEmailValid = credsValidateUtility->isEmailValid(m_email);
    isPasswordValid = credsValidateUtility->isPasswordMatch(m_password, m_confirmPassword);
    engine::data::Console::log("Register: " + m_userName + ", " + m_email +
                               (hasAcceptedTerms ? ", terms accepted" : ", terms not accepted"));

    // The first failure ends the chain, so the user sees one message at a time, in this order. A
    // blank name with the terms not accepted reports only the name.
    const char* failure = nullptr;
    if (m_userName.empty()) failure = "Please enter name.";
    else if (m_email.empty()) failure = "Please enter email.";
    else if (!isEmailValid) failure = "Please enter a valid email.";
    else if (m_password.empty()) failure = "Please enter password.";
    else if (m_confirmPassword.empty()) failure = "Please enter confirm password.";
    else if (!isPasswordValid) failure = "Passwords don't match each other. Please enter same passwords.";
    else if (!hasAcceptedTerms) failure = "Kindly accept terms and conditions before proceeding further!";
    // The telephone is optional, but half of one would be sent as "+-number".
    else if (!m_phoneNumber.empty() && m_countryCode.empty()) failure = kNeedCountryCode;
    else if (m_phoneNumber.empty() && !m_countryCode.empty()) failure = kNeedPhoneNumber;
    if (failure) {
        Alert(failure);
        return false;
    }
    return true;
}

void RegisterScreenManager::OnBackFromSignUpClicked() {
    ResetRegisterScreenEntries();
    if (auto* ui = UI()) ui->ShowEntryScreen();
}

// The clinic and clinician drop-downs stay empty afterwards until DropDownContentFill is given a
// list. The gender drop-down is refilled at the end because its options are held here.
void RegisterScreenManager::ResetRegisterScreenEntries() {
    Empty(m_userName_InputField);
    Empty(m_email_InputFeild);
    Empty(m_password_InputField);
    Empty(m_confirmPasswodr_InpuField);
    Empty(m_age_InputField);
    Empty(m_countryCode_InputField);
    Empty(m_phoneNumber_InputField);
    for (Dropdown* d : {m_gender_Dropdown, m_clinic_DropDown, m_clinician_Dropdown})
        if (d) d->clear_options();
    // With the drop-downs emptied no clinic or clinician is chosen any more, so none goes
    // with the next registration.
    clinic_RefID = "0";
    clinician_RefID = "0";
    // Nor a gender or an agreement answer from the form as it was.
    gender_RefID = "NA";
    m_agreementSelectedVal.clear();
    ResetAndRefillGenderDefault();
}

// Clears one refused field and keeps the rest; other names are ignored. For "phone" the country
// code stays, so registering again before a new number is typed stops at kNeedPhoneNumber.
void RegisterScreenManager::ResetField(const std::string& field) {
    if (field == "email") Empty(m_email_InputFeild);
    else if (field == "phone") Empty(m_phoneNumber_InputField);
}

// The screen is switched on before its content is measured, and both the scrollbar and the view
// are then set to 1, the top. Hiding needs none of this and returns early.
void RegisterScreenManager::ShowTermsAgreementScreen(bool isShow) {
    if (!m_termsAgreementScreen) return;
    m_termsAgreementScreen->set_active(isShow);
    if (!isShow) return;
    FitTermsContent();
    if (m_termsNConditonScroll) m_termsNConditonScroll->set_value(1);
    if (m_termsScrollView) m_termsScrollView->set_normalized_position({0, 1});
}

void RegisterScreenManager::ToggleTerms() {
    // Looks at the terms panel's own switch, not at whether it is visible on screen. If the panel
    // is missing, the terms are asked for.
    OnTermsConditionsToggleClicked(!(m_termsNConditonPanel && m_termsNConditonPanel->active_self()));
}

void RegisterScreenManager::OnTermsConditionsToggleClicked(bool isTerms) {
    // The panels are switched before ShowTermsAgreementScreen because FitTermsContent picks the
    // panel to measure by which one is active.
    if (m_termsNConditonPanel) m_termsNConditonPanel->set_active(isTerms);
    if (m_agreementPanel) m_agreementPanel->set_active(!isTerms);
    // The label names the panel that the user can switch to, not the one being shown.
    if (m_termsAgreementText) m_termsAgreementText->set_text(isTerms ? "Agreement" : "Terms and Conditions");
    // Opens the screen when it is hidden; an open one shows the other panel from its top too.
    ShowTermsAgreementScreen(true);
}

void RegisterScreenManager::SetAcceptButton(bool showAccept) {
    if (m_termsAcceptButton) m_termsAcceptButton->set_active(showAccept);
    if (m_termsBackButton) m_termsBackButton->set_active(!showAccept);
}

void RegisterScreenManager::OnAcceptButtonClicked() {
    if (m_acceptTerms) m_acceptTerms->set_is_on(true);
    ShowTermsAgreementScreen(false);
}

void RegisterScreenManager::OpenTermsFromForm() {
    // The accept button is offered only while the terms are not yet accepted; after that the back
    // button takes its place.
    SetAcceptButton(!(m_acceptTerms && m_acceptTerms->is_on()));
    OnTermsConditionsToggleClicked(true);
}

// Keeps the flag current between attempts; FetchAndValidateRegisterEntries reads the toggle again
// anyway.
void RegisterScreenManager::OnAcceptTermsToggleValueChanged(bool isOn) { hasAcceptedTerms = isOn; }

void RegisterScreenManager::OnYesToggleValueChanged(bool isOn) {
    // Only a toggle that goes on records an answer. Going off leaves m_agreementSelectedVal as it
    // was, and the line below gives the other toggle the opposite state.
    if (isOn) m_agreementSelectedVal = "1";
    if (m_noAgreementToggle && m_yesAgreementToggle) m_noAgreementToggle->set_is_on(!m_yesAgreementToggle->is_on());
}

void RegisterScreenManager::OnNoToggleValueChanged(bool isOn) {
    if (isOn) m_agreementSelectedVal = "0";
    if (m_noAgreementToggle && m_yesAgreementToggle) m_yesAgreementToggle->set_is_on(!m_noAgreementToggle->is_on());
}

void RegisterScreenManager::OnGenderValueChanged() {
    // Indexed by drop-down position, so it must keep the same order as genderOptions: position 2
    // gives "M". A position outside 0 to 3, such as -1, leaves the earlier code in place.
    static const char* const codes[] = {"NA", "O", "M", "F"};
    const int position = m_gender_Dropdown ? m_gender_Dropdown->value() : -1;
    if (position >= 0 && position < 4) gender_RefID = codes[position];
}

// Rebuilds both drop-downs from the service's answer. An answer without data leaves just the
// placeholders, which still makes a usable form.
void RegisterScreenManager::DropDownContentFill(const ClinicInfoData& response) {
    clinicInfoDataList = response;
    if (m_clinic_DropDown) {
        m_clinic_DropDown->clear_options();
        m_clinic_DropDown->caption = kSelectClinic;
    }
    if (m_clinician_Dropdown) {
        m_clinician_Dropdown->clear_options();
        m_clinician_Dropdown->caption = kSelectClinician;
    }
    clinicTeamInfo.clear();
    // The placeholder takes index 0 here and position 0 in the drop-down, so the clinics added
    // below start at 1 in both.
    clinicTeamInfo.emplace_back(PlaceholderClinic(), std::vector<ClinicianData>{});
    FillClinicDropDownList(clinicTeamInfo.front().first);
    FillClinicianDropDownList({PlaceholderClinician()});
    // As a user's choice would: the placeholder clinic locks the clinician drop-down and
    // clears both ids. The clinic goes first, as its choice leaves the clinician unchosen;
    // both then stand on their placeholders.
    if (m_clinic_DropDown) m_clinic_DropDown->set_value(0);
    if (m_clinician_Dropdown) m_clinician_Dropdown->set_value(0);
    if (response.data)
        for (const ClinicData& clinic : response.data->clinics) {
            // The entry and its option are added in the same step. Skipping or sorting only one of
            // them would make a choice pick the wrong clinic.
            clinicTeamInfo.emplace_back(clinic, clinic.clinicians);
            FillClinicDropDownList(clinic);
        }
}

void RegisterScreenManager::FillClinicDropDownList(const ClinicData& clinic) {
    if (m_clinic_DropDown) m_clinic_DropDown->add_option(clinic.name);
}

// Replaces the whole list, unlike FillClinicDropDownList, which adds a single option.
void RegisterScreenManager::FillClinicianDropDownList(const std::vector<ClinicianData>& clinicians) {
    if (!m_clinician_Dropdown) return;
    m_clinician_Dropdown->clear_options();
    for (const ClinicianData& c : clinicians) m_clinician_Dropdown->add_option(c.name);
}

void RegisterScreenManager::onClinicValueChanged() {
    const int k = m_clinic_DropDown ? m_clinic_DropDown->value() : -1;
    // With no choice or a position beyond the list, the ids and the clinician drop-down stay as
    // they are.
    if (k < 0 || k >= static_cast<int>(clinicTeamInfo.size())) return;
    // Bound by reference on purpose: the placeholder inserted below must remain in clinicTeamInfo,
    // where onClinicianValueChanged looks positions up.
    auto& [clinic, clinicians] = clinicTeamInfo[static_cast<std::size_t>(k)];
    // The name is tested too, because a real clinic may also have no clinicians and is handled
    // separately below.
    if (clinicians.empty() && clinic.name == kSelectClinic) {
        if (m_clinician_Dropdown) m_clinician_Dropdown->set_interactable(false);
        clinician_RefID = "0";
        clinic_RefID = "0";
        FillClinicianDropDownList({PlaceholderClinician()});
        // Shows no choice without calling the change handler; the ids were already set above.
        if (m_clinician_Dropdown) m_clinician_Dropdown->set_value_without_notify(-1);
        return;
    }
    if (clinicians.empty()) {
        if (m_clinician_Dropdown) m_clinician_Dropdown->set_interactable(false);
        // A clinic without clinicians is listed as its own single entry in the locked drop-down,
        // while clinician_RefID is still set to "0" below.
        FillClinicianDropDownList({ClinicianData{clinic.name, clinic.id}});
    } else {
        if (m_clinician_Dropdown) m_clinician_Dropdown->set_interactable(true);
        // The list is changed in place, so choosing the same clinic a second time finds the
        // placeholder and does not add another. Clinicians {A, B} become {placeholder, A, B},
        // which puts B at position 2 in both the list and the drop-down.
        const bool hasPlaceholder = std::any_of(clinicians.begin(), clinicians.end(),
                                                [](const ClinicianData& c) { return c.name == kSelectClinician; });
        if (!hasPlaceholder) clinicians.insert(clinicians.begin(), PlaceholderClinician());
        FillClinicianDropDownList(clinicians);
    }
    // A clinician belongs to one clinic's list, so a new clinic drops the earlier clinician id.
    clinician_RefID = "0";
    SetClinicTeamID(k);
    if (m_clinician_Dropdown) m_clinician_Dropdown->set_value_without_notify(-1);
}

void RegisterScreenManager::SetClinicTeamID(int index) {
    if (index >= 0 && index < static_cast<int>(clinicTeamInfo.size()))
        clinic_RefID = clinicTeamInfo[static_cast<std::size_t>(index)].first.id;
}

void RegisterScreenManager::onClinicianValueChanged() {
    const int j = m_clinician_Dropdown ? m_clinician_Dropdown->value() : -1;
    // Position 0 is the placeholder, or a clinic's own entry, and its text "0" already means no
    // clinician. Any other position is replaced by an id in the loop.
    clinician_RefID = std::to_string(j);
    if (clinician_RefID == "0") return;
    for (const auto& [clinic, clinicians] : clinicTeamInfo) {
        // The clinic is found by its id, so clinic_RefID must already be set by
        // onClinicValueChanged. The first clinic with that id decides.
        if (clinic.id != clinic_RefID) continue;
        // No choice, or a position the list does not have: no clinician.
        clinician_RefID = j > 0 && j < static_cast<int>(clinicians.size()) ? clinicians[static_cast<std::size_t>(j)].id : "0";
        return;
    }
}

void RegisterScreenManager::FitTermsContent() {
    if (!m_termsScrollView) return;
    engine::core::Node* shown = m_termsNConditonPanel && m_termsNConditonPanel->active_self() ? m_termsNConditonPanel
                                                                                                : m_agreementPanel;
    const Vec2 view = m_termsScrollView->view_size();
    // The content is never shorter than the view, even when the panel is small or missing.
    float height = view.y;
    if (shown) {
        auto* rt = engine::ui::RectTransform::of(*shown);
        // A panel that is one long text is as tall as its text; the others keep their size.
        if (auto* text = shown->get<engine::ui::Text>(); text && rt) rt->size.y = text->preferred_size(rt->size.x).y + 40;
        // Read after a text panel has been resized, so the new height counts. A text 960 high
        // makes a panel of 1000.
        if (rt) height = std::max(height, rt->size.y);
    }
    m_termsScrollView->set_content_size({view.x, height});
    // The handle takes the visible share of the content: a view of 500 over 1000 gives 0.5. The
    // lower limit keeps it large enough to grab, so 500 over 10000 gives 0.08 and not 0.05.
    if (m_termsNConditonScroll) m_termsNConditonScroll->handle_size = std::clamp(view.y / height, 0.08f, 1.0f);
}
