#pragma once
// CredentialsUIManager: the credentials screen's panel switcher. It shows one of the entry,
// login and register panels inside the container, opens the terms-of-service page and the
// support mail link, and gives the screen's controllers their pop-up box, busy indicator and
// the three panel controllers. One per credentials screen, on a node that stays active while
// the screen lives; found by Instance(). The references are set when the scene is laid out.
// Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"

namespace engine::ui {
class Text;
}

class ActivityIndicator;
class ForgetPasswordScreenManager;
class LoginScreenManager;
class PopUpHandler;
namespace engine::ui {
class EventSystem;
}
class RegisterScreenManager;

class CredentialsUIManager : public engine::core::Controller {
public:
    // The live one of the current screen, looked up again once its screen was unloaded.
    static CredentialsUIManager* Instance();

    engine::core::Node* m_credentialScreen = nullptr;
    engine::core::Node* m_entryScreen = nullptr;
    engine::core::Node* m_loginScreen = nullptr;
    engine::core::Node* m_registerScreen = nullptr;
    RegisterScreenManager* m_registerManager = nullptr;
    LoginScreenManager* m_loginManager = nullptr;
    ForgetPasswordScreenManager* m_forgetPasswordManager = nullptr;
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    // What Wisp says beside the panels; it changes with the panel shown.
    engine::ui::Text* m_wispGreeting_Text = nullptr;

    void ShowEntryScreen();
    void ShowLoginScreen();
    void ShowRegisterScreen();
    void OnSelectLoginClicked();
    void OnSelectRegisterClicked();
    // Busy indicator on, then "MapScene".
    void ShowMapScreen();
    // Each opens its address with the desktop's handler; when nothing can open it, a pop-up
    // shows the address to copy.
    void GoToTermsOfServiceLink();
    void GoForMailToLink();
    void OnButtonClickedDownState(engine::core::Node* button);
    void OnButtonClickedUpState(engine::core::Node* button);

    // Wisp's line while the login panel's reset area is open (or closed again).
    void GreetForReset(bool resetOpen = true);

    // Escape: one panel back (the terms screen, a reset step, the login or register panel);
    // nothing while a pop-up asks or on the entry panel.
    void GoBack();

    static std::string LinkNotOpenedMessage(const std::string& address);

    void start() override;
    void on_destroy() override;

private:
    void Show(engine::core::Node* panel);
    void Greet(const std::string& line);
    void OpenAddress(const std::string& address);
    engine::core::Ref<engine::ui::EventSystem> events_;
    int keyListener_ = 0;
};
