#pragma once
// LoginScreenManager: the login form of the credentials screen. It reads the fields, decides
// whether the user signs in with an e-mail address or a phone number, validates, and asks
// CredentialsAPIManager to sign in. The e-mail field and the two phone fields lock each other:
// only one kind of key can be typed at a time. It also opens and closes the password reset
// area, which replaces the form while it is open. One per login panel, on the panel's node;
// the references are set when the scene is laid out. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {
class Image;
class InputField;
}  // namespace engine::ui

class CredentialValidation;
class CredentialsUIManager;

class LoginScreenManager : public engine::core::Controller {
public:
    LoginScreenManager();
    ~LoginScreenManager() override;

    engine::ui::InputField* m_loginEmailId_InputField = nullptr;
    engine::ui::InputField* m_loginCountryCode_InputField = nullptr;
    engine::ui::InputField* m_loginPhoneNumber_InputField = nullptr;
    engine::ui::InputField* m_loginPassword_InputField = nullptr;
    engine::core::Node* m_loginScreenPanel = nullptr;
    engine::core::Node* m_forgetPasswordPanel = nullptr;
    engine::ui::Image* m_eyeLoginPanel = nullptr;
    engine::ui::Sprite passwordShown, passwordHiden;

    std::unique_ptr<CredentialValidation> credsValidateUtility;
    CredentialsUIManager* uiManager = nullptr;

    bool isEmailValid = false, isEmailLogin = false, isPhoneLogin = false;
    std::string m_loginCountryCode, m_loginPhone, m_loginPhoneWithCountryCode, m_loginEmail, m_loginPassword;

    void ShowDefaultLoginScreen();
    void ResetLoginScreenEntries();
    void ResetLoginFailureEntries();
    void ShowPassword();
    void OnLoginButtonClicked();
    bool FetchAndValidateLoginEntries();
    // The login key the fields give as they stand, as a sign-in would send it: "+" code "-"
    // number when both phone fields hold text, else the e-mail. Shows nothing.
    std::string EnteredLoginKey() const;
    void OnForgotPasswordClicked();
    void OnBackFromForgetScreen();
    void OnBackFromLoginClicked();
    void OnEmailInputFieldValueChanged();
    void OnPhoneInputFieldValueChanged();

    void start() override;

private:
    CredentialsUIManager* UI();
    void Alert(const std::string& message);
};
