/*
 * Runs the password reset as three steps of which ShowStep makes one visible: address, one-time
 * code, new password. Each button handler reads its fields, shows a pop-up and stops if they are
 * unusable, and otherwise passes them to CredentialsAPIManager without changing the step itself.
 * ShowOtpScreen and ShowUpdatePasswordScreen make the move forward. The address stays in
 * m_registeredEmail for a resend, while the code is kept in AppUtility because the last request
 * needs it again.
 */
#include "account/ForgetPasswordScreenManager.hpp"

#include <cstdlib>
#include <cstring>

#include "account/CredentialValidation.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/InputField.hpp"
#include "map/PopUpHandler.hpp"

using engine::ui::InputField;

namespace {

// A field that was not set reads as empty text, so the checks refuse it in the same way as one
// left blank.
std::string TextOf(const InputField* field) { return field ? field->text() : std::string(); }

void Empty(InputField* field) {
    if (field) field->set_text("");
}

}  // namespace

ForgetPasswordScreenManager::ForgetPasswordScreenManager()
    : credsValidateUtility(std::make_unique<CredentialValidation>()) {}
// Defined here because the header only forward-declares CredentialValidation, and unique_ptr needs
// the complete type to delete it.
ForgetPasswordScreenManager::~ForgetPasswordScreenManager() = default;

void ForgetPasswordScreenManager::start() {
    credsValidateUtility = std::make_unique<CredentialValidation>();
    uiManager = CredentialsUIManager::Instance();
}

std::string ForgetPasswordScreenManager::LocalOutboxNote(const std::string& outbox) {
    // The home folder as "~", so the usual place fits on one line.
    std::string shown = outbox;
    const char* home = std::getenv("HOME");
    // The added slash keeps the match to whole folder names. With HOME=/home/ann, "/home/ann/mail"
    // becomes "~/mail", while "/home/anna/mail" stays as it is. An empty HOME is skipped, since
    // its prefix would be just "/" and every absolute path would get a "~".
    if (home && *home && shown.rfind(std::string(home) + "/", 0) == 0) shown = "~" + shown.substr(std::strlen(home));
    return "Wisp's own service keeps its mail on this computer, in\n" + shown;
}

void ForgetPasswordScreenManager::on_enable() {
    ShowStep(m_forgetPasswordParent);
    // The status message is not one of the three steps that ShowStep switches, so it has to be
    // hidden separately.
    if (m_requestStatusMsgParent) m_requestStatusMsgParent->set_active(false);
}

// Looks the manager up again while none is cached, so a call made before start(), or after a
// lookup that found nothing, can still reach it.
CredentialsUIManager* ForgetPasswordScreenManager::UI() {
    if (!uiManager) uiManager = CredentialsUIManager::Instance();
    return uiManager;
}

void ForgetPasswordScreenManager::Show(const char* title, const std::string& message, IconType icon) {
    if (auto* ui = UI(); ui && ui->m_popUpManager)
        ui->m_popUpManager->ShowPopUp(title, message, icon, PopUpType::OK);
}

// Steps are compared by pointer, so passing null hides all three.
void ForgetPasswordScreenManager::ShowStep(engine::core::Node* step) {
    for (engine::core::Node* s : {m_forgetPasswordParent, m_OtpVerificationScreen, m_updatePasswordScreen})
        if (s) s->set_active(s == step);
}

void ForgetPasswordScreenManager::SendOTPtoResetPassword() {
    if (!FetchAndValidateEmailEntry()) return;
    if (auto* api = CredentialsAPIManager::Instance()) api->ResetPasswordAPIHit(m_registeredEmail);
}

bool ForgetPasswordScreenManager::FetchAndValidateEmailEntry() {
    // Both copies are replaced before the checks, so a refused entry also overwrites the address
    // kept earlier.
    m_registeredEmail = TextOf(m_EmailId_InputField);
    AppUtility::enteredLoginKey = m_registeredEmail;
    if (m_registeredEmail.empty()) {
        Show("Alert", "Please enter email.", IconType::WARNING);
        return false;
    }
    if (!credsValidateUtility->isEmailValid(m_registeredEmail)) {
        Show("Alert", "Please enter a valid email.", IconType::WARNING);
        return false;
    }
    return true;
}

// Sends to the address kept by the last SendOTPtoResetPassword and does not read or check the
// field again.
void ForgetPasswordScreenManager::ResendOTP() {
    if (auto* api = CredentialsAPIManager::Instance()) api->ResetPasswordAPIHit(m_registeredEmail);
}

void ForgetPasswordScreenManager::VerifyOtpToResetPassword() {
    const std::string code = TextOf(m_OTP_InputField);
    if (code.empty()) {
        Show("Alert", "Please enter otp.", IconType::WARNING);
        return;
    }
    // Kept beyond this step because OnUpdatePasswordClicked sends the code once more together with
    // the new password.
    AppUtility::enteredOTP = code;
    if (auto* api = CredentialsAPIManager::Instance()) api->VerifyOtpRequestHit(code);
}

void ForgetPasswordScreenManager::OnUpdatePasswordClicked() {
    const std::string newPassword = TextOf(m_newPassword_InputField);
    const std::string confirmation = TextOf(m_confirmNewPassword_InputField);
    if (newPassword.empty() || confirmation.empty()) {
        Show("Alert", "Please enter valid details.", IconType::WARNING);
        return;
    }
    if (!credsValidateUtility->isPasswordMatch(newPassword, confirmation)) {
        Show("Error", "Passwords don't match each other. Please enter same passwords.", IconType::ERROR);
        return;
    }
    // The code and the token come from AppUtility, not from this screen's fields. If either is
    // absent, an empty string is sent in its place.
    if (auto* api = CredentialsAPIManager::Instance())
        api->UpdatePasswordRequestHit(AppUtility::enteredOTP.value_or(""), AppUtility::updatePasswordToken.value_or(""),
                                      newPassword, confirmation);
}

void ForgetPasswordScreenManager::ShowOtpScreen() {
    Empty(m_OTP_InputField);
    ShowStep(m_OtpVerificationScreen);
}

// The fields are emptied before the step appears, so passwords typed in an earlier attempt are not
// shown again.
void ForgetPasswordScreenManager::ShowUpdatePasswordScreen() {
    ResetUpdatePasswordScreenEntries();
    ShowStep(m_updatePasswordScreen);
}

// The area does not hide itself: the login controller switches the two panels and restores the
// greeting.
void ForgetPasswordScreenManager::OnBackFromForgetScreenClicked() {
    Empty(m_EmailId_InputField);
    if (auto* ui = UI(); ui && ui->m_loginManager) ui->m_loginManager->OnBackFromForgetScreen();
}

// Only the code is cleared. The address field keeps its text, so the user can correct it and ask
// for another code.
void ForgetPasswordScreenManager::OnBackFromOtpVerificationClicked() {
    Empty(m_OTP_InputField);
    if (m_OtpVerificationScreen) m_OtpVerificationScreen->set_active(false);
    if (m_forgetPasswordParent) m_forgetPasswordParent->set_active(true);
}

void ForgetPasswordScreenManager::OnGoBackFromStatusScreenClicked() {
    if (m_forgetPasswordParent) m_forgetPasswordParent->set_active(true);
    if (m_requestStatusMsgParent) m_requestStatusMsgParent->set_active(false);
}

void ForgetPasswordScreenManager::ResetForgetPswdScreenEntries() { Empty(m_EmailId_InputField); }

void ForgetPasswordScreenManager::ResetVerifyOtpScreenEntries() { Empty(m_OTP_InputField); }

void ForgetPasswordScreenManager::ResetUpdatePasswordScreenEntries() {
    Empty(m_newPassword_InputField);
    Empty(m_confirmNewPassword_InputField);
}
