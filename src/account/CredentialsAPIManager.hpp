#pragma once
// CredentialsAPIManager: the service side of the credentials screen. It owns one requester per
// endpoint (they sit beside it on the same node) and offers one operation per user action:
// sign in, register, resend the verification e-mail, fetch the clinic list, the three steps of
// a password reset, and the oracle availability. Each operation checks connectivity, shows the
// busy indicator, attaches its response handler and sends; each handler detaches itself, hides
// the indicator, and moves the user on or shows the service's message.
//
// When the screen starts it switches the diagnostic console off for the rest of the run and
// signs a returning user in again silently (offline: straight to the map, no request).
// One per credentials screen; found by Instance(). Main thread only. The remembered password
// lives in memory only while the screen lives and never reaches a diagnostic line.

#include <functional>
#include <string>

#include "account/CredentialRequesters.hpp"
#include "engine/core/Controller.hpp"

class CredentialsUIManager;

class CredentialsAPIManager : public engine::core::Controller {
public:
    static CredentialsAPIManager* Instance();

    RegisterRequestAPI* m_registerRequest = nullptr;
    LoginRequestAPI* m_loginRequest = nullptr;
    ResetPasswordOTPRequestAPI* m_resetPasswordRequest = nullptr;
    ClinicInfoRequestAPI* m_clinicInfoRequest = nullptr;
    ResendVerificationMailRequestAPI* m_resendMailRequest = nullptr;
    VerifyOTPRequestAPI* m_verifyOTPRequest = nullptr;
    UpdatePasswordRequestAPI* m_updatePasswordRequest = nullptr;
    OracleContentAvailabilityRequestAPI* m_oracleContentRequest = nullptr;
    CredentialsUIManager* uiManager = nullptr;
    std::string userId;
    std::string password;

    void LoginAPIHit(const std::string& loginKey, const std::string& pswd);
    void RegisterAPIHit(const std::string& name, const std::string& email, const std::string& pswd,
                        const std::string& c_pswd, const RegisterLinks& links = {});
    void FetchClinicInfoAPIHit();
    void ResendMailAPIHit(const std::string& loginKey);
    void ResetPasswordAPIHit(const std::string& loginNumber);
    void VerifyOtpRequestHit(const std::string& otp);
    void UpdatePasswordRequestHit(const std::string& otp, const std::string& token, const std::string& password,
                                  const std::string& confirmPassword);
    void OracleAvailabilityAPIhit();
    void ResetLoginDetails();

    void OnLoginResponseReceived(const LoginData& loginData);
    void OnRegisterResponseReceived(const RegisterData& registerData);
    void ShowRegistrationError(const RegisterData& registerData);
    void OnResendMailResponseReceived(const ResendVerifyMailData& resendMailData);
    void OnSendOTPtoResetPasswordResponseReceived(const ResetPasswordOTPData& resetPasswordData);
    void OnVerifyOtpResponseReceived(const VerifyOTPData& verifyOTPData);
    void OnUpdatePasswordResponseReceived(const UpdatePasswordData& updatePasswordData);
    void OnFetchClinicInfoResponseReceived(const ClinicInfoData& clinicInfoData);
    void OnOracleAvailabilityResponseReceived(const OracleAvailabilityData& oracleData);

    void start() override;
    void on_destroy() override;

private:
    // Looks the requesters and the panel switcher up (at start, or at the first call).
    void FindParts();
    // The offline check shared by every operation except sign-in; false when offline.
    bool CanSend();
    void ShowIndicator();
    void HideIndicator();
    void ShowError(const std::string& message, std::function<void()> afterOk = nullptr);
    void ShowSuccess(const std::string& message, std::function<void()> afterOk);

    int loginListener_ = 0, registerListener_ = 0, clinicListener_ = 0, resendListener_ = 0;
    int resetListener_ = 0, verifyListener_ = 0, updateListener_ = 0, oracleListener_ = 0;
};
