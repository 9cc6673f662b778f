/*
 * Handles signing in with either an e-mail address or a phone number, and the switch to the
 * password reset area and back. OnLoginButtonClicked has FetchAndValidateLoginEntries copy the
 * fields into members and decide the kind of key, then passes that key and the password to
 * CredentialsAPIManager. The two value-changed handlers lock the fields of the other kind while
 * one is in use. Problems with the input are reported through the pop-up box of
 * CredentialsUIManager.
 */
#include "account/LoginScreenManager.hpp"

#include "account/CredentialValidation.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "map/PopUpHandler.hpp"

using engine::ui::InputField;

namespace {

std::string TextOf(const InputField* field) { return field ? field->text() : std::string(); }

void Empty(InputField* field) {
    if (field) field->set_text("");
}

void SetEditable(InputField* field, bool editable) {
    if (field) field->set_interactable(editable);
}

}  // namespace

// Created here as well as in start(), so the validator is never null if a check runs before
// start().
LoginScreenManager::LoginScreenManager() : credsValidateUtility(std::make_unique<CredentialValidation>()) {}
LoginScreenManager::~LoginScreenManager() = default;

void LoginScreenManager::start() {
    ShowDefaultLoginScreen();
    credsValidateUtility = std::make_unique<CredentialValidation>();
    uiManager = CredentialsUIManager::Instance();
}

CredentialsUIManager* LoginScreenManager::UI() {
    if (!uiManager) uiManager = CredentialsUIManager::Instance();
    return uiManager;
}

void LoginScreenManager::ShowDefaultLoginScreen() {
    ResetLoginScreenEntries();
    if (m_loginScreenPanel) m_loginScreenPanel->set_active(true);
    if (m_forgetPasswordPanel) m_forgetPasswordPanel->set_active(false);
}

void LoginScreenManager::ResetLoginScreenEntries() {
    Empty(m_loginEmailId_InputField);
    Empty(m_loginCountryCode_InputField);
    Empty(m_loginPhoneNumber_InputField);
    Empty(m_loginPassword_InputField);
}

// Clears the password alone, so the user can try again without retyping the e-mail or phone
// number.
void LoginScreenManager::ResetLoginFailureEntries() { Empty(m_loginPassword_InputField); }

void LoginScreenManager::ShowPassword() {
    InputField* field = m_loginPassword_InputField;
    if (!field) return;
    // Holds the state before the flip: a field that was masked becomes readable and so gets the
    // passwordShown picture.
    const bool masked = field->masked();
    field->set_masked(!masked);
    if (m_eyeLoginPanel) m_eyeLoginPanel->set_sprite(masked ? passwordShown : passwordHiden);
    // Written back so that what the field shows changes at once.
    field->set_text_without_notify(field->text());
}

bool LoginScreenManager::FetchAndValidateLoginEntries() {
    m_loginCountryCode = TextOf(m_loginCountryCode_InputField);
    m_loginPhone = TextOf(m_loginPhoneNumber_InputField);
    m_loginEmail = TextOf(m_loginEmailId_InputField);
    m_loginPassword = TextOf(m_loginPassword_InputField);
    // Built even when the phone fields are blank, which gives "+-". It is used only when
    // isPhoneLogin is set. Code 44 and number 5550 give "+44-5550".
    m_loginPhoneWithCountryCode = "+" + m_loginCountryCode + "-" + m_loginPhone;

    // Decided afresh on every call: an earlier attempt's kind of key is not reused.
    isPhoneLogin = isEmailLogin = false;
    isEmailValid = false;
    // The phone wins when both of its fields hold text. A code without a number does not count as
    // a phone, so the e-mail is tried next.
    if (!m_loginCountryCode.empty() && !m_loginPhone.empty()) {
        isPhoneLogin = true;
    } else if (!m_loginEmail.empty()) {
        isEmailLogin = true;
        isEmailValid = credsValidateUtility->isEmailValid(m_loginEmail);
    } else {
        Alert("Please enter valid details.");
        return false;
    }
    // Tested before the e-mail's form, so a malformed address with no password brings up the
    // general message first.
    if (m_loginPassword.empty()) {
        Alert("Please enter valid details.");
        return false;
    }
    if (isEmailLogin && !isEmailValid) {
        Alert("Please enter a valid email.");
        return false;
    }
    return true;
}

// Follows the same choice as FetchAndValidateLoginEntries but leaves the members untouched and
// checks nothing, so the result may be a malformed e-mail or empty. The two must keep the same key
// format.
std::string LoginScreenManager::EnteredLoginKey() const {
    const std::string code = TextOf(m_loginCountryCode_InputField), phone = TextOf(m_loginPhoneNumber_InputField);
    if (!code.empty() && !phone.empty()) return "+" + code + "-" + phone;
    return TextOf(m_loginEmailId_InputField);
}

void LoginScreenManager::OnLoginButtonClicked() {
    if (!FetchAndValidateLoginEntries()) return;
    if (auto* api = CredentialsAPIManager::Instance())
        api->LoginAPIHit(isPhoneLogin ? m_loginPhoneWithCountryCode : m_loginEmail, m_loginPassword);
}

void LoginScreenManager::OnForgotPasswordClicked() {
    if (m_forgetPasswordPanel) m_forgetPasswordPanel->set_active(true);
    if (m_loginScreenPanel) m_loginScreenPanel->set_active(false);
    if (auto* ui = UI()) ui->GreetForReset();
}

// Called by ForgetPasswordScreenManager when the user leaves the reset area. The login fields are
// not cleared, so what was typed before is still there.
void LoginScreenManager::OnBackFromForgetScreen() {
    if (m_forgetPasswordPanel) m_forgetPasswordPanel->set_active(false);
    if (m_loginScreenPanel) m_loginScreenPanel->set_active(true);
    if (auto* ui = UI()) ui->GreetForReset(false);
}

void LoginScreenManager::OnBackFromLoginClicked() {
    ResetLoginScreenEntries();
    if (auto* ui = UI()) ui->ShowEntryScreen();
}

void LoginScreenManager::OnEmailInputFieldValueChanged() {
    const bool hasEmail = !TextOf(m_loginEmailId_InputField).empty();
    SetEditable(m_loginCountryCode_InputField, !hasEmail);
    SetEditable(m_loginPhoneNumber_InputField, !hasEmail);
}

// The e-mail stays locked until both phone fields are empty: deleting the number but leaving the
// code 44 does not free it.
void LoginScreenManager::OnPhoneInputFieldValueChanged() {
    const bool phoneEmpty = TextOf(m_loginCountryCode_InputField).empty() && TextOf(m_loginPhoneNumber_InputField).empty();
    SetEditable(m_loginEmailId_InputField, phoneEmpty);
}

void LoginScreenManager::Alert(const std::string& message) {
    if (auto* ui = UI(); ui && ui->m_popUpManager)
        ui->m_popUpManager->ShowPopUp("Alert", message, IconType::WARNING, PopUpType::OK);
}
