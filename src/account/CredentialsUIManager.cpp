#include "account/CredentialsUIManager.hpp"

#include "account/CredentialSettings.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/OpenUrl.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"

namespace {

void OpenAddress(const std::string& address) {
    auto* urls = Services::Get().urls;
    if (!urls) return;
    if (auto opened = urls->open(address); !opened)
        engine::data::Console::warning("Could not open " + address + ": " + opened.error());
}

}  // namespace

CredentialsUIManager* CredentialsUIManager::Instance() {
    static engine::core::InstanceSlot<CredentialsUIManager> slot;
    return slot.get();
}

void CredentialsUIManager::start() {
    if (m_activity) m_activity->HideIndicator();
    if (m_popUpManager) m_popUpManager->HidePopUp();
}

void CredentialsUIManager::Show(engine::core::Node* panel) {
    if (m_credentialScreen) m_credentialScreen->set_active(true);
    for (engine::core::Node* p : {m_entryScreen, m_loginScreen, m_registerScreen})
        if (p) p->set_active(p == panel);
}

void CredentialsUIManager::Greet(const std::string& line) {
    if (m_wispGreeting_Text) m_wispGreeting_Text->set_text(line);
}

void CredentialsUIManager::ShowEntryScreen() {
    Show(m_entryScreen);
    Greet("Hello, I am Wisp.\nShall we walk together?");
}

void CredentialsUIManager::ShowLoginScreen() {
    Show(m_loginScreen);
    Greet("Welcome back.\nIt is good to see you again.");
}

void CredentialsUIManager::ShowRegisterScreen() {
    Show(m_registerScreen);
    Greet("Let us make a little place\nfor you in this world.");
}

void CredentialsUIManager::GreetForReset(bool resetOpen) {
    if (resetOpen)
        Greet("No worries.\nWe will find your way back in.");
    else
        Greet("Welcome back.\nIt is good to see you again.");
}

void CredentialsUIManager::OnSelectLoginClicked() { ShowLoginScreen(); }

void CredentialsUIManager::OnSelectRegisterClicked() { ShowRegisterScreen(); }

void CredentialsUIManager::ShowMapScreen() {
    if (m_activity) m_activity->ShowIndicator();
    Greet("Here we go.");
    AppUtility::LoadScene(SceneName::MapScene);
}

void CredentialsUIManager::GoToTermsOfServiceLink() { OpenAddress(CredentialSettings::TermsOfServiceUrl()); }

void CredentialsUIManager::GoForMailToLink() { OpenAddress(CredentialSettings::SupportMailLink()); }

void CredentialsUIManager::OnButtonClickedDownState(engine::core::Node* button) { PressFeedback::Down(button); }

void CredentialsUIManager::OnButtonClickedUpState(engine::core::Node* button) { PressFeedback::Up(button); }
