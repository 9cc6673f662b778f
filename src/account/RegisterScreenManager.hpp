#pragma once
// RegisterScreenManager: the register panel of the credentials screen. It validates the form
// in a fixed order with one message per failed check, fills the clinic and clinician
// drop-downs from the clinic list that CredentialsAPIManager fetches and keeps the clinician
// drop-down consistent with the chosen clinic, runs the terms screen (terms and conditions,
// and the agreement with its yes/no answer), and hands name, e-mail and both passwords to
// CredentialsAPIManager.RegisterAPIHit. One per register panel, on the panel's node; the
// references are set when the scene is laid out. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/ClinicInfoData.hpp"
#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {
class Button;
class Dropdown;
class InputField;
class Scrollbar;
class ScrollView;
class Text;
class Toggle;
}  // namespace engine::ui

class CredentialValidation;
class CredentialsUIManager;

class RegisterScreenManager : public engine::core::Controller {
public:
    RegisterScreenManager();
    ~RegisterScreenManager() override;

    engine::ui::InputField* m_userName_InputField = nullptr;
    engine::ui::InputField* m_email_InputFeild = nullptr;
    engine::ui::InputField* m_password_InputField = nullptr;
    engine::ui::InputField* m_confirmPasswodr_InpuField = nullptr;
    engine::ui::InputField* m_age_InputField = nullptr;
    engine::ui::InputField* m_countryCode_InputField = nullptr;
    engine::ui::InputField* m_phoneNumber_InputField = nullptr;
    engine::ui::Dropdown* m_gender_Dropdown = nullptr;
    engine::ui::Dropdown* m_clinic_DropDown = nullptr;
    engine::ui::Dropdown* m_clinician_Dropdown = nullptr;
    engine::ui::Sprite passwordShown, passwordHidden;
    engine::core::Node* m_termsAgreementScreen = nullptr;
    engine::core::Node* m_termsNConditonPanel = nullptr;
    engine::core::Node* m_agreementPanel = nullptr;
    engine::core::Node* m_termsAcceptButton = nullptr;
    engine::core::Node* m_termsBackButton = nullptr;
    engine::ui::Scrollbar* m_termsNConditonScroll = nullptr;
    engine::ui::Text* m_termsAgreementText = nullptr;
    engine::ui::ScrollView* m_termsScrollView = nullptr;  // the window onto the two panels
    engine::ui::Toggle* m_acceptTerms = nullptr;
    engine::ui::Toggle* m_yesAgreementToggle = nullptr;
    engine::ui::Toggle* m_noAgreementToggle = nullptr;

    std::unique_ptr<CredentialValidation> credsValidateUtility;
    CredentialsUIManager* uiManager = nullptr;

    bool isEmailValid = false, isPasswordValid = false, hasAcceptedTerms = false;
    std::string m_userName, m_email, m_password, m_confirmPassword, m_countryCode, m_phoneNumber;
    std::string m_phoneNumberWithCountryCode;
    std::string m_clinicId, m_clinicianId;
    std::string m_gender, m_age;  // the gender code and the age text read by the last validation
    std::string m_agreementSelectedVal;
    // The clinics in drop-down order (the placeholder first), each with its clinicians.
    std::vector<std::pair<ClinicData, std::vector<ClinicianData>>> clinicTeamInfo;
    ClinicInfoData clinicInfoDataList;
    std::string clinic_RefID;
    std::string clinician_RefID;
    std::string gender_RefID = "NA";
    std::vector<std::string> genderOptions{"Gender", "Non-Binary", "Male", "Female"};

    static constexpr const char* kNeedCountryCode = "Please enter the country code of your phone number.";
    static constexpr const char* kNeedPhoneNumber = "Please enter your phone number, or leave the country code empty.";

    void ResetAndRefillGenderDefault();
    // Toggles the given password field between masked and readable; its eye is the field's
    // second child.
    void ShowPassword(engine::ui::InputField* field);
    void OnRegisterButtonClicked();
    bool FetchAndValidateRegisterEntries();
    void OnBackFromSignUpClicked();
    void ResetRegisterScreenEntries();
    void ResetField(const std::string& field);
    void ShowTermsAgreementScreen(bool isShow);
    void ToggleTerms();
    void OnTermsConditionsToggleClicked(bool isTerms);
    void SetAcceptButton(bool showAccept);
    void OnAcceptButtonClicked();
    void OnAcceptTermsToggleValueChanged(bool isOn);
    void OnYesToggleValueChanged(bool isOn);
    void OnNoToggleValueChanged(bool isOn);
    void OnGenderValueChanged();
    void DropDownContentFill(const ClinicInfoData& response);
    void FillClinicDropDownList(const ClinicData& clinic);
    void FillClinicianDropDownList(const std::vector<ClinicianData>& clinicians);
    void onClinicValueChanged();
    void SetClinicTeamID(int index);
    void onClinicianValueChanged();

    // The terms screen opened from the form: the terms first, with the accept button while
    // the terms are not accepted yet.
    void OpenTermsFromForm();

    void start() override;
    void on_enable() override;

private:
    CredentialsUIManager* UI();
    void Alert(const std::string& message);
    void FitTermsContent();
};
