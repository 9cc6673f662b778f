/*
 * Switches the credentials screen between its entry, login and register panels and changes Wisp's
 * greeting along with them. The panel methods go through Show, which turns one panel on and the
 * other two off, and then through Greet. Between start() and on_destroy() a key listener turns
 * Escape into GoBack, which passes the step back to the controller of the visible panel. Links go
 * through OpenAddress, which falls back to a pop-up holding the address when it cannot be opened.
 */
#include "account/CredentialsUIManager.hpp"

#include <SDL.h>

#include "account/CredentialSettings.hpp"
#include "account/ForgetPasswordScreenManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "account/RegisterScreenManager.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/OpenUrl.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"

namespace {

// What the user can copy or type elsewhere: the mail address without its "mailto:", a page
// as it stands.
std::string Copyable(const std::string& address) {
    // rfind with start 0 can only match at the very beginning, so it is a prefix test. The 7 is
    // the length of "mailto:", which turns "mailto:name" into "name".
    return address.rfind("mailto:", 0) == 0 ? address.substr(7) : address;
}

}  // namespace

std::string CredentialsUIManager::LinkNotOpenedMessage(const std::string& address) {
    return "This computer has nothing to open the link with. You can copy it from here:\n" + Copyable(address);
}

void CredentialsUIManager::OpenAddress(const std::string& address) {
    auto* urls = Services::Get().urls;
    // A missing opener is turned into a failed result, so it takes the same path as a failed open:
    // a console warning and then the pop-up.
    engine::data::Result<void> opened =
        urls ? urls->open(address) : engine::data::Result<void>(engine::data::Error::failed("no handler"));
    if (opened) return;
    engine::data::Console::warning("Could not open " + address + ": " + opened.error());
    if (m_popUpManager)
        m_popUpManager->ShowPopUp("Information", LinkNotOpenedMessage(address), IconType::WARNING, PopUpType::OK);
}

CredentialsUIManager* CredentialsUIManager::Instance() {
    static engine::core::InstanceSlot<CredentialsUIManager> slot;
    return slot.get();
}

// An indicator or pop-up still showing is hidden first, because GoBack ignores Escape while either
// one is up.
void CredentialsUIManager::start() {
    if (m_activity) m_activity->HideIndicator();
    if (m_popUpManager) m_popUpManager->HidePopUp();
    // The listener is kept by the event system, so it holds a Ref and tests it on each key press
    // instead of capturing a bare pointer to this node.
    engine::core::Ref<CredentialsUIManager> self(this);
    auto& events = engine::ui::EventSystem::of(engine());
    events_ = engine::core::Ref<engine::ui::EventSystem>(&events);
    keyListener_ = events.on_key_down.add([self](int key, int) {
        if (key != SDLK_ESCAPE) return;
        if (CredentialsUIManager* live = self.get()) live->GoBack();
    });
}

void CredentialsUIManager::on_destroy() {
    // events_ is a Ref for the same reason in the other direction: the event system may already be
    // gone when this node is destroyed.
    if (auto* events = events_.get()) events->on_key_down.remove(keyListener_);
}

void CredentialsUIManager::GoBack() {
    // Tests the whole parent chain, so a panel that is switched on inside a hidden parent does not
    // count as visible.
    auto visible = [](const engine::core::Node* n) { return n && n->active_in_hierarchy(); };
    if (m_popUpManager && m_popUpManager->IsShown()) return;
    if (m_activity && m_activity->IsShown()) return;
    // With the terms open over the form, the first Escape only hides the terms and the next one
    // leaves the form.
    if (visible(m_registerScreen) && m_registerManager) {
        if (visible(m_registerManager->m_termsAgreementScreen)) m_registerManager->ShowTermsAgreementScreen(false);
        else m_registerManager->OnBackFromSignUpClicked();
        return;
    }
    if (!visible(m_loginScreen) || !m_loginManager) return;
    ForgetPasswordScreenManager* reset = m_forgetPasswordManager;
    if (!reset || !visible(m_loginManager->m_forgetPasswordPanel)) {
        m_loginManager->OnBackFromLoginClicked();
        return;
    }
    // The new-password step has no branch of its own. It falls to the last one, which leaves the
    // reset area altogether.
    if (visible(reset->m_OtpVerificationScreen)) reset->OnBackFromOtpVerificationClicked();
    else if (visible(reset->m_requestStatusMsgParent)) reset->OnGoBackFromStatusScreenClicked();
    else reset->OnBackFromForgetScreenClicked();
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

// Changes only the line, not the panel. LoginScreenManager calls it as the reset area opens and
// closes, and the closing line repeats the one from ShowLoginScreen.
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
