#pragma once
// ForgetPasswordScreenManager: the password reset area inside the login panel, in three steps:
// the account's e-mail address (a one-time code is mailed to it), the code, and the new
// password twice. It validates what the user typed, keeps the address for a resend, and
// hands each step to CredentialsAPIManager, whose answers move it on. One per reset area, on
// the area's node; the references are set when the scene is laid out. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class InputField;
}

enum class IconType;
class CredentialValidation;
class CredentialsUIManager;

class ForgetPasswordScreenManager : public engine::core::Controller {
public:
    ForgetPasswordScreenManager();
    ~ForgetPasswordScreenManager() override;

    engine::ui::InputField* m_EmailId_InputField = nullptr;
    engine::ui::InputField* m_OTP_InputField = nullptr;
    engine::ui::InputField* m_newPassword_InputField = nullptr;
    engine::ui::InputField* m_confirmNewPassword_InputField = nullptr;
    engine::core::Node* m_forgetPasswordParent = nullptr;
    engine::core::Node* m_OtpVerificationScreen = nullptr;
    engine::core::Node* m_updatePasswordScreen = nullptr;
    engine::core::Node* m_requestStatusMsgParent = nullptr;

    std::unique_ptr<CredentialValidation> credsValidateUtility;
    CredentialsUIManager* uiManager = nullptr;
    std::string m_registeredEmail;

    // The note the code step shows when the built-in service keeps its mail in `outbox`.
    static std::string LocalOutboxNote(const std::string& outbox);

    void SendOTPtoResetPassword();
    bool FetchAndValidateEmailEntry();
    void ResendOTP();
    void VerifyOtpToResetPassword();
    void OnUpdatePasswordClicked();
    void ShowOtpScreen();
    void ShowUpdatePasswordScreen();
    void OnBackFromForgetScreenClicked();
    void OnBackFromOtpVerificationClicked();
    void OnGoBackFromStatusScreenClicked();
    void ResetForgetPswdScreenEntries();
    void ResetVerifyOtpScreenEntries();
    void ResetUpdatePasswordScreenEntries();

    void start() override;
    // The reset area always opens on its first step.
    void on_enable() override;

private:
    CredentialsUIManager* UI();
    void Show(const char* title, const std::string& message, IconType icon);
    void ShowStep(engine::core::Node* step);
};
