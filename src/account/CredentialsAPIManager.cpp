/*
 * Runs each account request in two halves: an operation sends it, and a handler for its answer
 * picks what the user sees next. The remembered userId and password link the halves: login and
 * register set them, a successful login copies the password into the user record, and a successful
 * registration signs in with both. Where a pop-up reports the result, the step after it runs only
 * from the pop-up's callback. Controllers are looked up lazily and tested for null before use, so
 * an absent one just skips its step.
 */
#include "account/CredentialsAPIManager.hpp"

#include "account/CredentialsUIManager.hpp"
#include "account/ForgetPasswordScreenManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "account/RegisterScreenManager.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"

using engine::data::Console;

namespace {

const char* const kCouldNotProcess = "The request could not be processed. Please try again later!";
const char* const kCheckConnection = "Please check your internet connection.";
const char* const kSignInNeedsConnection =
    "Log in and log out options are only available when you are connected to the internet. Please check your "
    "internet connection.";
// Searched for inside the service's error text, not shown to the user, so it must keep the
// service's exact wording.
const char* const kWrongCredentials = "Entered username and password is incorrect";

// The service's own failure text; a body that carried none (a dropped connection, a page
// that was not JSON) still tells the user something.
std::string FailureText(const std::string& error) { return error.empty() ? kCouldNotProcess : error; }

// Attaches `handler` to a requester's event; the handler is detached first thing when the
// answer arrives, so each answer is handled once.
template <class Record, class Handler>
void Attach(Event<Record>& event, int& listener, Handler handler) {
    // The id exists only once Add has returned, after the handler was built, so the handler reads
    // it through a reference. Both event and listener must therefore live as long as the handler
    // is attached; here they are members of the requester and of this controller.
    listener = event.Add([&event, &listener, handler](const Record& record) {
        event.Remove(listener);
        listener = 0;
        handler(record);
    });
}

}  // namespace

CredentialsAPIManager* CredentialsAPIManager::Instance() {
    static engine::core::InstanceSlot<CredentialsAPIManager> slot;
    return slot.get();
}

// Fills only the pointers that are still null, so it can run before every request: a part that was
// absent at start is looked for again, and one already set is kept.
void CredentialsAPIManager::FindParts() {
    engine::core::Node& n = node();
    if (!m_registerRequest) m_registerRequest = n.get<RegisterRequestAPI>();
    if (!m_loginRequest) m_loginRequest = n.get<LoginRequestAPI>();
    if (!m_resetPasswordRequest) m_resetPasswordRequest = n.get<ResetPasswordOTPRequestAPI>();
    if (!m_clinicInfoRequest) m_clinicInfoRequest = n.get<ClinicInfoRequestAPI>();
    if (!m_resendMailRequest) m_resendMailRequest = n.get<ResendVerificationMailRequestAPI>();
    if (!m_verifyOTPRequest) m_verifyOTPRequest = n.get<VerifyOTPRequestAPI>();
    if (!m_updatePasswordRequest) m_updatePasswordRequest = n.get<UpdatePasswordRequestAPI>();
    if (!m_oracleContentRequest) m_oracleContentRequest = n.get<OracleContentAvailabilityRequestAPI>();
    if (!uiManager) uiManager = CredentialsUIManager::Instance();
}

void CredentialsAPIManager::start() {
    Console::set_enabled(false);
    // Must come before the branch below, which needs uiManager.
    FindParts();
    User& user = UserData::User();
    if (!user.isLoggedIn) {
        if (uiManager) uiManager->ShowEntryScreen();
        return;
    }
    LoginAPIHit(user.email, user.password);
}

void CredentialsAPIManager::on_destroy() { password.clear(); }

// --- Sending ----------------------------------------------------------------------------

bool CredentialsAPIManager::CanSend() {
    // The lookup comes first because ShowError needs uiManager, and because callers test their
    // requester pointer right after this returns.
    FindParts();
    if (InternetReachability::IsConnected()) return true;
    ShowError(kCheckConnection);
    return false;
}

// Called only once the connectivity and requester checks have passed, so an early return never
// leaves the indicator on. Each answer handler hides it as its first step, before it branches on
// the result.
void CredentialsAPIManager::ShowIndicator() {
    if (uiManager && uiManager->m_activity) uiManager->m_activity->ShowIndicator();
}

void CredentialsAPIManager::HideIndicator() {
    if (uiManager && uiManager->m_activity) uiManager->m_activity->HideIndicator();
}

// Without a pop-up manager this returns at once and afterOk is dropped, so a follow-up that must
// happen in any case does not belong in it.
void CredentialsAPIManager::ShowError(const std::string& message, std::function<void()> afterOk) {
    if (!uiManager || !uiManager->m_popUpManager) return;
    uiManager->m_popUpManager->ShowPopUp("Error", message, IconType::ERROR, PopUpType::OK,
                                         [afterOk = std::move(afterOk)](PopUpEventType) {
                                             if (afterOk) afterOk();
                                         });
}

// Follows the same rule as ShowError: with no pop-up to confirm, the next step, such as the
// sign-in after registering, does not run.
void CredentialsAPIManager::ShowSuccess(const std::string& message, std::function<void()> afterOk) {
    if (!uiManager || !uiManager->m_popUpManager) return;
    uiManager->m_popUpManager->ShowPopUp("Success", message, IconType::SUCCESS, PopUpType::OK,
                                         [afterOk = std::move(afterOk)](PopUpEventType) {
                                             if (afterOk) afterOk();
                                         });
}

// Makes its own offline check instead of using CanSend, because a lost connection does not stop a
// signed-in user: the map opens without a request. Anyone else gets the sign-in message.
void CredentialsAPIManager::LoginAPIHit(const std::string& loginKey, const std::string& pswd) {
    FindParts();
    if (!InternetReachability::IsConnected()) {
        if (UserData::User().isLoggedIn) {
            if (uiManager) uiManager->ShowMapScreen();
        } else {
            ShowError(kSignInNeedsConnection);
        }
        return;
    }
    if (!m_loginRequest) return;
    // Done before the submit, so the console knows the secret before the request code runs.
    Console::protect(pswd);
    ShowIndicator();
    Attach(m_loginRequest->onLoginDataResponse, loginListener_,
           [this](const LoginData& d) { OnLoginResponseReceived(d); });
    m_loginRequest->SubmitLoginDetails(loginKey, pswd);
    // The answer carries no password that the handler reads, so it stores this copy in the user
    // record. Both members are set after the submit, which means the answer has to arrive after
    // this call has returned.
    userId = loginKey;
    password = pswd;
}

void CredentialsAPIManager::RegisterAPIHit(const std::string& name, const std::string& email,
                                           const std::string& pswd, const std::string& c_pswd,
                                           const RegisterLinks& links) {
    // The order of the two tests matters: CanSend runs FindParts, which may be what fills the
    // requester pointer.
    if (!CanSend() || !m_registerRequest) return;
    Console::protect(pswd);
    Console::protect(c_pswd);
    ShowIndicator();
    Attach(m_registerRequest->onRegisterDataResponse, registerListener_,
           [this](const RegisterData& d) { OnRegisterResponseReceived(d); });
    m_registerRequest->SubmitRegisterDetails(name, email, pswd, c_pswd, links);
    userId = email;
    password = pswd;
}

// First step of opening the register panel: the panel appears only when the answer arrives with
// code 200.
void CredentialsAPIManager::FetchClinicInfoAPIHit() {
    if (!CanSend() || !m_clinicInfoRequest) return;
    ShowIndicator();
    Attach(m_clinicInfoRequest->onFetchClinciInfoDataResponse, clinicListener_,
           [this](const ClinicInfoData& d) { OnFetchClinicInfoResponseReceived(d); });
    m_clinicInfoRequest->SubmitFetchClinicInfoRequest();
}

void CredentialsAPIManager::ResendMailAPIHit(const std::string& loginKey) {
    if (!CanSend() || !m_resendMailRequest) return;
    ShowIndicator();
    Attach(m_resendMailRequest->onResendMailDataResponse, resendListener_,
           [this](const ResendVerifyMailData& d) { OnResendMailResponseReceived(d); });
    m_resendMailRequest->SubmitResendMailDetail(loginKey);
}

void CredentialsAPIManager::ResetPasswordAPIHit(const std::string& loginNumber) {
    if (!CanSend() || !m_resetPasswordRequest) return;
    ShowIndicator();
    Attach(m_resetPasswordRequest->onResetPasswordResponse, resetListener_,
           [this](const ResetPasswordOTPData& d) { OnSendOTPtoResetPasswordResponseReceived(d); });
    m_resetPasswordRequest->SubmitResetPasswordDetails(loginNumber);
}

void CredentialsAPIManager::VerifyOtpRequestHit(const std::string& otp) {
    if (!CanSend() || !m_verifyOTPRequest) return;
    ShowIndicator();
    Attach(m_verifyOTPRequest->onVerfyOtpResponse, verifyListener_,
           [this](const VerifyOTPData& d) { OnVerifyOtpResponseReceived(d); });
    m_verifyOTPRequest->SubmitOTP(otp);
}

// Unlike login and register, this leaves the remembered userId and password alone, so the new
// password is not used for an automatic sign-in.
void CredentialsAPIManager::UpdatePasswordRequestHit(const std::string& otp, const std::string& token,
                                                     const std::string& newPassword,
                                                     const std::string& confirmPassword) {
    if (!CanSend() || !m_updatePasswordRequest) return;
    Console::protect(token);
    Console::protect(newPassword);
    ShowIndicator();
    Attach(m_updatePasswordRequest->onUpdatePasswordResponse, updateListener_,
           [this](const UpdatePasswordData& d) { OnUpdatePasswordResponseReceived(d); });
    m_updatePasswordRequest->SubmitNewPasswordDetails(otp, token, newPassword, confirmPassword);
}

void CredentialsAPIManager::OracleAvailabilityAPIhit() {
    if (!CanSend() || !m_oracleContentRequest) return;
    ShowIndicator();
    Attach(m_oracleContentRequest->onAvailabilityResponse, oracleListener_,
           [this](const OracleAvailabilityData& d) { OnOracleAvailabilityResponseReceived(d); });
    m_oracleContentRequest->SubmitOracleAvailabilityRequest();
}

void CredentialsAPIManager::ResetLoginDetails() {
    PlayerPrefManager::UserName("");
    PlayerPrefManager::UserPassword("");
}

// --- Answers ----------------------------------------------------------------------------

void CredentialsAPIManager::OnLoginResponseReceived(const LoginData& loginData) {
    HideIndicator();
    LoginScreenManager* login = uiManager ? uiManager->m_loginManager : nullptr;
    // A 200 without a token is no sign-in: every later request would be refused.
    if (loginData.code == 200 && loginData.data && !loginData.data->token.empty()) {
        if (login) login->ResetLoginScreenEntries();
        const Login data = loginData.data.value_or(Login{});
        User& user = UserData::User();
        user.name = data.userDetails.name;
        user.email = data.userDetails.email;
        // The password as typed or stored, remembered by LoginAPIHit; the next silent sign-in at
        // start sends it again.
        user.password = password;
        user.token = data.token;
        user.isLoggedIn = true;
        user.wordData.words = data.words;
        user.painting.words = std::vector<std::string>(data.feeling_words.begin(), data.feeling_words.end());
        // A failed save is only logged. The record in memory is already complete, so the sign-in
        // goes on to the map.
        if (auto saved = UserData::SaveUser(); !saved) Console::error("The user record was not saved: " + saved.error());
        // Work the service refused earlier is tried again with the fresh token: the map opens
        // the loader for it.
        if (UserData::MissedAPIs().RestoreParked()) (void)UserData::SaveMissedAPIs();
        if (uiManager) uiManager->ShowMapScreen();
        return;
    }
    // A signed-in user whose service cannot be reached goes on as when offline: the map works
    // from the stored record and the queue keeps what they do.
    const bool unreachable = loginData.code == 0 || (loginData.code >= 502 && loginData.code <= 504);
    if (unreachable && UserData::User().isLoggedIn) {
        Console::warning("The service cannot be reached; going on from the stored record");
        if (uiManager) uiManager->ShowMapScreen();
        return;
    }
    // Reached by every other answer, including a 200 with an empty token. That one usually has no
    // error text, so FailureText supplies the general message.
    if (login) login->ResetLoginFailureEntries();
    const std::string error = loginData.data ? loginData.data->error : std::string();
    if (error.find(kWrongCredentials) != std::string::npos) ResetLoginDetails();
    // A silent sign-in from start has not opened any panel, so after the OK the credentials screen
    // and the login panel are both switched on here.
    ShowError(FailureText(error), [this] {
        if (!uiManager || !uiManager->m_loginManager) return;
        if (uiManager->m_credentialScreen) uiManager->m_credentialScreen->set_active(true);
        uiManager->m_loginManager->node().set_active(true);
        uiManager->GreetForReset(false);
    });
}

void CredentialsAPIManager::OnRegisterResponseReceived(const RegisterData& registerData) {
    HideIndicator();
    if (registerData.code != 200) {
        ShowRegistrationError(registerData);
        return;
    }
    if (uiManager && uiManager->m_registerScreen) uiManager->m_registerScreen->set_active(false);
    const std::string message = registerData.data ? registerData.data->success : std::string();
    // Signing in waits for the OK and uses the members set by RegisterAPIHit, so emptying the form
    // first does not lose the values.
    ShowSuccess(message, [this] {
        if (uiManager && uiManager->m_registerManager) uiManager->m_registerManager->ResetRegisterScreenEntries();
        AppUtility::isDisclaimerShown = true;
        LoginAPIHit(userId, password);
    });
    // Logged without waiting for the OK or for the sign-in that follows it.
    FbAnalyticsManager::LogCompleteRegistrationEvent("register");
}

void CredentialsAPIManager::ShowRegistrationError(const RegisterData& registerData) {
    // Gives e a record to refer to when the answer has no body; its empty texts then lead to the
    // general message.
    const ::Error none{};
    const ::Error& e = registerData.data ? registerData.data->error : none;
    RegisterScreenManager* form = uiManager ? uiManager->m_registerManager : nullptr;
    // Every field the service names is told, one a line, in the order of the form.
    std::string texts;
    // The line break goes before every text but the first: an email text "A" and a clinic text "B"
    // give "A", a break, then "B".
    for (const std::string* text : {&e.name, &e.email, &e.password, &e.phone_number, &e.clinic})
        if (!text->empty()) texts += (texts.empty() ? "" : "\n") + *text;
    if (texts.empty()) {
        ShowError(kCouldNotProcess);
        return;
    }
    // Copied into flags because the callback runs at the OK, when registerData may be gone. An
    // email error alone empties that field; errors on name, password or clinic alone leave the
    // form as typed.
    const bool email = !e.email.empty(), phone = !e.phone_number.empty();
    ShowError(texts, [form, email, phone] {
        if (!form) return;
        // The cumulative error of both keys starts the whole form again; one key empties its field.
        if (email && phone) form->ResetRegisterScreenEntries();
        else if (email) form->ResetField("email");
        else if (phone) form->ResetField("phone");
    });
}

void CredentialsAPIManager::OnResendMailResponseReceived(const ResendVerifyMailData& resendMailData) {
    HideIndicator();
    // The form is emptied whatever the result, before the code is looked at.
    if (uiManager && uiManager->m_registerManager) uiManager->m_registerManager->ResetRegisterScreenEntries();
    if (resendMailData.code == 200) {
        ShowSuccess(resendMailData.data ? resendMailData.data->success : std::string(), [this] {
            if (uiManager) uiManager->ShowEntryScreen();
        });
        return;
    }
    ShowError(FailureText(resendMailData.data ? resendMailData.data->error : std::string()));
}

void CredentialsAPIManager::OnSendOTPtoResetPasswordResponseReceived(const ResetPasswordOTPData& resetPasswordData) {
    HideIndicator();
    ForgetPasswordScreenManager* reset = uiManager ? uiManager->m_forgetPasswordManager : nullptr;
    // The entry is cleared on failure too, so another try starts from an empty field. Only a 200
    // leads on to the OTP screen.
    if (reset) reset->ResetForgetPswdScreenEntries();
    if (resetPasswordData.code == 200) {
        ShowSuccess(resetPasswordData.data ? resetPasswordData.data->success : std::string(), [reset] {
            if (reset) reset->ShowOtpScreen();
        });
        return;
    }
    ShowError(FailureText(resetPasswordData.data ? resetPasswordData.data->error : std::string()));
}

void CredentialsAPIManager::OnVerifyOtpResponseReceived(const VerifyOTPData& verifyOTPData) {
    HideIndicator();
    ForgetPasswordScreenManager* reset = uiManager ? uiManager->m_forgetPasswordManager : nullptr;
    if (reset) reset->ResetVerifyOtpScreenEntries();
    if (verifyOTPData.code == 200) {
        // Here the success text is the token for the update step, not a message, so no pop-up
        // shows it. The assignment also gives the optional a value, which the dereference below
        // needs.
        AppUtility::updatePasswordToken = verifyOTPData.data ? verifyOTPData.data->success : std::string();
        Console::protect(*AppUtility::updatePasswordToken);
        if (reset) reset->ShowUpdatePasswordScreen();
        return;
    }
    ShowError(FailureText(verifyOTPData.data ? verifyOTPData.data->error : std::string()));
}

void CredentialsAPIManager::OnUpdatePasswordResponseReceived(const UpdatePasswordData& updatePasswordData) {
    HideIndicator();
    ForgetPasswordScreenManager* reset = uiManager ? uiManager->m_forgetPasswordManager : nullptr;
    if (reset) reset->ResetUpdatePasswordScreenEntries();
    if (updatePasswordData.code == 200) {
        // Ends the reset at the login panel, where the user enters the new password.
        ShowSuccess(updatePasswordData.data ? updatePasswordData.data->success : std::string(), [this] {
            if (uiManager && uiManager->m_loginManager) uiManager->m_loginManager->ShowDefaultLoginScreen();
            if (uiManager) uiManager->GreetForReset(false);
        });
        return;
    }
    ShowError(FailureText(updatePasswordData.data ? updatePasswordData.data->error : std::string()));
}

void CredentialsAPIManager::OnFetchClinicInfoResponseReceived(const ClinicInfoData& clinicInfoData) {
    HideIndicator();
    // A failure keeps the register panel closed, since its clinic list could not be filled.
    if (clinicInfoData.code != 200) {
        ShowError(kCouldNotProcess);
        return;
    }
    if (!uiManager) return;
    // The list is filled before the panel is shown.
    if (uiManager->m_registerManager) uiManager->m_registerManager->DropDownContentFill(clinicInfoData);
    uiManager->ShowRegisterScreen();
}

void CredentialsAPIManager::OnOracleAvailabilityResponseReceived(const OracleAvailabilityData& oracleData) {
    HideIndicator();
    // Only a failure is reported; a 200 just ends the busy indicator.
    if (oracleData.code != 200) ShowError(kCouldNotProcess);
}
