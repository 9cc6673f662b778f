// The credentials controller against a loopback server that answers what each test tells it:
// what every requester sends (method, Authorization header, form fields in order), that
// every answer reaches its handler once and the handler lets go of the requester, what each
// failure and success shows, and what a successful sign-in writes into the user record.

#include <functional>
#include <sstream>

#include "account/CredentialScene.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "account/ForgetPasswordScreenManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "core/GameFixture.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"

namespace {

using testing_support::LoopbackServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The form fields of a URL-encoded body, in order, decoded.
Fields FormFields(const std::string& body) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') out += ' ';
            else if (s[i] == '%' && i + 2 < s.size()) out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)), i += 2;
            else out += s[i];
        }
        return out;
    };
    Fields fields;
    std::stringstream in(body);
    for (std::string pair; std::getline(in, pair, '&');) {
        const auto eq = pair.find('=');
        fields.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
    }
    return fields;
}

class CredentialController : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The screen is laid out and drawn, so it needs a display of its own.
        std::string why;
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        engine->scenes().add(SceneName::CredentialScene, [](engine::core::Node& root) { BuildCredentialScene(root); });
        engine->scenes().add(SceneName::MapScene, [](engine::core::Node& root) { root.add_child("TheMap"); });
    }
    void TearDown() override {
        engine.reset();
        display.reset();
        AppUtility::Reset();
        GameFixture::TearDown();
    }
    void Open() {
        UserData::ForgetCache();
        engine->load_scene(SceneName::CredentialScene);
        Frames(3);
    }
    CredentialsAPIManager& Api() { return *CredentialsAPIManager::Instance(); }
    CredentialsUIManager& UI() { return *CredentialsUIManager::Instance(); }
    PopUpHandler& PopUp() { return *UI().m_popUpManager; }
    // The request last received at an endpoint.
    testing_support::Received Last(const std::string& endpoint) const {
        testing_support::Received last;
        for (const auto& r : server.received())
            if (r.path == "/api/" + endpoint) last = r;
        return last;
    }

    std::unique_ptr<engine::render::SdlDisplay> display;
};

// Every request of the screen: its verb, its Authorization header (the sign-in sends the
// bare word "Bearer", the availability the user's token, the rest none) and its fields.
TEST_F(CredentialController, EachRequestCarriesItsVerbHeaderAndFieldsInOrder) {
    prefs->set_string("devicetoken", "device-1");
    for (const char* path : {"login", "register", "clinics", "resend-verfication-email", "password/reset",
                             "password/verify", "password/create", "getavailability"})
        server.answer(path, {{422, "{}"}});
    Open();
    UserData::User().token = "user-token";
    struct Row {
        const char* endpoint;
        std::function<void(CredentialsAPIManager&)> send;
        const char* method;
        const char* authorization;  // nullptr: no header
        Fields fields;
    } rows[] = {
        {"login", [](auto& a) { a.LoginAPIHit("+44-7700", "pw 1"); }, "POST", "Bearer",
         {{"login", "+44-7700"}, {"password", "pw 1"}, {"device_token", "device-1"}, {"type", "2"}}},
        {"register", [](auto& a) { a.RegisterAPIHit("Robin", "r@example.org", "pw", "pw2"); }, "POST", nullptr,
         {{"name", "Robin"}, {"email", "r@example.org"}, {"password", "pw"}, {"c_password", "pw2"}}},
        {"clinics", [](auto& a) { a.FetchClinicInfoAPIHit(); }, "GET", nullptr, {}},
        {"resend-verfication-email", [](auto& a) { a.ResendMailAPIHit("r@example.org"); }, "POST", nullptr,
         {{"login", "r@example.org"}}},
        {"password/reset", [](auto& a) { a.ResetPasswordAPIHit("r@example.org"); }, "POST", nullptr,
         {{"login", "r@example.org"}}},
        {"password/verify", [](auto& a) { a.VerifyOtpRequestHit("123456"); }, "POST", nullptr, {{"otp", "123456"}}},
        {"password/create", [](auto& a) { a.UpdatePasswordRequestHit("123456", "reset-tok", "New1", "New2"); }, "POST",
         nullptr, {{"otp", "123456"}, {"token", "reset-tok"}, {"password", "New1"}, {"c_password", "New2"}}},
        {"getavailability", [](auto& a) { a.OracleAvailabilityAPIhit(); }, "GET", "Bearer user-token", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.endpoint);
        r.send(Api());
        Frames(3);
        const auto got = Last(r.endpoint);
        ASSERT_EQ(got.method, r.method);
        if (r.authorization) {
            std::string value = got.header("Authorization");
            while (!value.empty() && value.back() == ' ') value.pop_back();  // the server trims the blank
            EXPECT_EQ(value, r.authorization);
        } else {
            EXPECT_FALSE(got.has_header("Authorization"));
        }
        if (got.method == "POST") {
            EXPECT_EQ(FormFields(got.body), r.fields);
        }
        PopUp().HidePopUp();
    }
    // The device token is read once a run: a later change of the preference is not sent.
    prefs->set_string("devicetoken", "device-2");
    Api().LoginAPIHit("a@bc.de", "pw");
    Frames(3);
    EXPECT_EQ(FormFields(Last("login").body)[2], (std::pair<std::string, std::string>{"device_token", "device-1"}));
}

// Each operation's answer: what the user sees, and that the handler has let go of the
// requester once the answer was handled (it was holding on while the request was out).
TEST_F(CredentialController, EveryAnswerIsHandledOnceAndSaysWhatHappened) {
    const std::string couldNot = "The request could not be processed. Please try again later!";
    struct Row {
        const char* endpoint;
        LoopbackServer::Answer answer;
        std::function<void(CredentialsAPIManager&)> send;
        std::function<bool(CredentialsAPIManager&)> listening;
        const char* title;  // nullptr: no pop-up
        std::string message;
    } rows[] = {
        {"login", {401, R"({"data":{"error":"Your account is paused."}})"}, [](auto& a) { a.LoginAPIHit("a@bc.de", "pw"); },
         [](auto& a) { return a.m_loginRequest->onLoginDataResponse.HasListeners(); }, "Error", "Your account is paused."},
        // A 200 that carries no token is no sign-in: nothing could be sent with it.
        {"login", {200, R"({"message":"ok"})"}, [](auto& a) { a.LoginAPIHit("a@bc.de", "pw"); },
         [](auto& a) { return a.m_loginRequest->onLoginDataResponse.HasListeners(); }, "Error", couldNot},
        {"register", {422, R"({"data":{"error":{"email":"The email has already been taken."}}})"},
         [](auto& a) { a.RegisterAPIHit("R", "a@bc.de", "pw", "pw"); },
         [](auto& a) { return a.m_registerRequest->onRegisterDataResponse.HasListeners(); }, "Error",
         "The email has already been taken."},
        {"clinics", {500, R"({"data":{"error":"boom"}})"}, [](auto& a) { a.FetchClinicInfoAPIHit(); },
         [](auto& a) { return a.m_clinicInfoRequest->onFetchClinciInfoDataResponse.HasListeners(); }, "Error", couldNot},
        {"resend-verfication-email", {404, R"({"data":{"error":"No such account."}})"},
         [](auto& a) { a.ResendMailAPIHit("a@bc.de"); },
         [](auto& a) { return a.m_resendMailRequest->onResendMailDataResponse.HasListeners(); }, "Error",
         "No such account."},
        {"password/reset", {404, R"({"data":{"error":"We could not find that address."}})"},
         [](auto& a) { a.ResetPasswordAPIHit("a@bc.de"); },
         [](auto& a) { return a.m_resetPasswordRequest->onResetPasswordResponse.HasListeners(); }, "Error",
         "We could not find that address."},
        {"password/verify", {200, R"({"data":{"success":"reset-token-9"}})"}, [](auto& a) { a.VerifyOtpRequestHit("1"); },
         [](auto& a) { return a.m_verifyOTPRequest->onVerfyOtpResponse.HasListeners(); }, nullptr, ""},
        {"password/create", {422, R"({"data":{"error":"The code has expired."}})"},
         [](auto& a) { a.UpdatePasswordRequestHit("1", "t", "p", "p"); },
         [](auto& a) { return a.m_updatePasswordRequest->onUpdatePasswordResponse.HasListeners(); }, "Error",
         "The code has expired."},
        {"password/create", {200, R"({"data":{"success":"Your password has been changed."}})"},
         [](auto& a) { a.UpdatePasswordRequestHit("1", "t", "p", "p"); },
         [](auto& a) { return a.m_updatePasswordRequest->onUpdatePasswordResponse.HasListeners(); }, "Success",
         "Your password has been changed."},
        {"getavailability", {200, R"({"data":{"details":{"weekly_question_available":1}}})"},
         [](auto& a) { a.OracleAvailabilityAPIhit(); },
         [](auto& a) { return a.m_oracleContentRequest->onAvailabilityResponse.HasListeners(); }, nullptr, ""},
        {"getavailability", {401, "not json"}, [](auto& a) { a.OracleAvailabilityAPIhit(); },
         [](auto& a) { return a.m_oracleContentRequest->onAvailabilityResponse.HasListeners(); }, "Error", couldNot},
    };
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.endpoint) + " " + std::to_string(r.answer.status));
        server.answer(r.endpoint, {r.answer});
        r.send(Api());
        EXPECT_TRUE(r.listening(Api()));
        EXPECT_TRUE(UI().m_activity->IsShown());
        Frames(3);
        EXPECT_FALSE(r.listening(Api()));
        EXPECT_FALSE(UI().m_activity->IsShown());
        ASSERT_EQ(PopUp().IsShown(), r.title != nullptr);
        if (r.title) {
            EXPECT_EQ(PopUp().messageTitle->text(), r.title);
            EXPECT_EQ(PopUp().messageLabel->text(), r.message);
            EXPECT_EQ(PopUp().messageIcon->sprite().name, r.title);
            PopUp().HidePopUp();
        }
        EXPECT_EQ(engine->active_scene_name(), SceneName::CredentialScene);
    }
    EXPECT_FALSE(UserData::User().isLoggedIn);
    // The verified code's token is what the last step sends back.
    EXPECT_EQ(AppUtility::updatePasswordToken.value_or(""), "reset-token-9");
}

// A sign-in answered 200 writes the user record from the answer (the password is the one
// that was sent), saves it, and opens the map.
TEST_F(CredentialController, ASignInWritesTheUserRecordFromTheAnswerAndOpensTheMap) {
    server.answer("login", {{200, R"({"data":{"token":"tok-7","error":"",
        "userDetails":{"id":3,"name":"Robin Vale","email":"robin@example.org","phone_number":"+44-7700"},
        "words":[{"id":1,"key":"calm","text":"Calm","hex":"#88aaff","r":136,"g":170,"b":255}],
        "feeling_words":["Calm","Light","Warm"]}})"}});
    Open();
    LoginScreenManager& form = *UI().m_loginManager;
    UI().ShowLoginScreen();
    Frames(1);
    form.m_loginCountryCode_InputField->set_text("44");
    form.m_loginPhoneNumber_InputField->set_text("7700");
    form.m_loginPassword_InputField->set_text("Typed-pw1");
    form.OnLoginButtonClicked();
    EXPECT_EQ(Api().userId, "+44-7700");
    Frames(4);
    EXPECT_EQ(engine->active_scene_name(), SceneName::MapScene);

    UserData::ForgetCache();  // what was saved, not what is cached
    const User& user = UserData::User();
    EXPECT_TRUE(user.isLoggedIn);
    EXPECT_EQ(user.name, "Robin Vale");
    EXPECT_EQ(user.email, "robin@example.org");
    EXPECT_EQ(user.password, "Typed-pw1");
    EXPECT_EQ(user.token, "tok-7");
    ASSERT_EQ(user.wordData.words.size(), 1u);
    EXPECT_EQ(user.wordData.words[0].key, "calm");
    EXPECT_EQ(user.wordData.words[0].b, 255);
    EXPECT_EQ(user.painting.words, (std::vector<std::string>{"Calm", "Light", "Warm"}));
}

// Work the service refused at a replay is kept aside; the next successful sign-in puts it
// back into the queue, behind a sign-in, with its refusals forgotten and its key kept.
TEST_F(CredentialController, ParkedWorkGoesBackIntoTheQueueAfterASuccessfulSignIn) {
    server.answer("login", {{200, R"({"data":{"token":"tok-8","userDetails":{"name":"Ann","email":"ann@example.org"}}})"}});
    User& u = UserData::User();
    u.email = "ann@example.org";
    u.password = "Stored-pw1";
    u.isLoggedIn = true;
    ASSERT_TRUE(UserData::SaveUser());
    RequestData parked;
    parked.endpoint = "user/saveMeditation";
    parked.json = "{}";
    parked.refusals = 3;
    parked.idempotencyKey = "key-1";
    UserData::MissedAPIs().m_Parked_List.push_back(parked);
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    Open();  // the silent sign-in of a returning user
    Frames(4);
    EXPECT_EQ(engine->active_scene_name(), SceneName::MapScene);

    UserData::ForgetCache();
    MissedAPIs& queue = UserData::MissedAPIs();
    EXPECT_TRUE(queue.m_Parked_List.empty());
    ASSERT_EQ(queue.m_Request_List.size(), 2u);
    EXPECT_EQ(queue.m_Request_List[0].endpoint, "login");
    EXPECT_EQ(queue.m_Request_List[1].endpoint, "user/saveMeditation");
    EXPECT_EQ(queue.m_Request_List[1].refusals, 0);
    EXPECT_EQ(queue.m_Request_List[1].idempotencyKey, "key-1");
}

// The panel switcher shows the container and exactly one panel; the login panel's back
// control empties its four fields, while opening and closing the reset area keeps them.
TEST_F(CredentialController, PanelsSwitchOneAtATimeAndOnlyTheBackControlEmptiesTheLoginFields) {
    Open();
    CredentialsUIManager& ui = UI();
    struct Row {
        void (CredentialsUIManager::*show)();
        engine::core::Node* CredentialsUIManager::*panel;
    } rows[] = {
        {&CredentialsUIManager::ShowLoginScreen, &CredentialsUIManager::m_loginScreen},
        {&CredentialsUIManager::ShowRegisterScreen, &CredentialsUIManager::m_registerScreen},
        {&CredentialsUIManager::ShowEntryScreen, &CredentialsUIManager::m_entryScreen},
        {&CredentialsUIManager::OnSelectRegisterClicked, &CredentialsUIManager::m_registerScreen},
        {&CredentialsUIManager::OnSelectLoginClicked, &CredentialsUIManager::m_loginScreen},
    };
    for (const Row& r : rows) {
        ui.m_credentialScreen->set_active(false);
        (ui.*r.show)();
        EXPECT_TRUE(ui.m_credentialScreen->active_self());
        for (auto* p : {ui.m_entryScreen, ui.m_loginScreen, ui.m_registerScreen})
            EXPECT_EQ(p->active_self(), p == ui.*r.panel) << p->name();
    }
    Frames(1);

    LoginScreenManager& form = *ui.m_loginManager;
    auto fill = [&] {
        form.m_loginEmailId_InputField->set_text("a@bc.de");
        form.m_loginCountryCode_InputField->set_text("44");
        form.m_loginPhoneNumber_InputField->set_text("7700");
        form.m_loginPassword_InputField->set_text("pw");
    };
    auto texts = [&] {
        return std::vector<std::string>{form.m_loginEmailId_InputField->text(), form.m_loginCountryCode_InputField->text(),
                                        form.m_loginPhoneNumber_InputField->text(),
                                        form.m_loginPassword_InputField->text()};
    };
    fill();
    form.OnForgotPasswordClicked();
    EXPECT_TRUE(form.m_forgetPasswordPanel->active_self());
    EXPECT_FALSE(form.m_loginScreenPanel->active_self());
    form.OnBackFromForgetScreen();
    EXPECT_FALSE(form.m_forgetPasswordPanel->active_self());
    EXPECT_TRUE(form.m_loginScreenPanel->active_self());
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@bc.de", "44", "7700", "pw"}));

    form.OnBackFromLoginClicked();
    EXPECT_EQ(texts(), (std::vector<std::string>(4, "")));
    EXPECT_TRUE(ui.m_entryScreen->active_self());
    EXPECT_FALSE(ui.m_loginScreen->active_self());
    // All three key fields can be typed in again.
    EXPECT_TRUE(form.m_loginEmailId_InputField->interactable_self());
    EXPECT_TRUE(form.m_loginCountryCode_InputField->interactable_self());
    EXPECT_TRUE(form.m_loginPhoneNumber_InputField->interactable_self());
}

// The login panel's resend control asks for the confirmation mail of the key typed, a phone
// number written as a sign-in sends it or else the e-mail.
TEST_F(CredentialController, TheResendControlSendsTheKeyTyped) {
    server.answer("resend-verfication-email", {{200, R"({"data":{"success":"Sent."}})"}});
    Open();
    UI().ShowLoginScreen();
    Frames(1);
    LoginScreenManager& form = *UI().m_loginManager;
    auto* resend = engine->scene_root()->find_descendant("ResendMailAPIHit");
    ASSERT_NE(resend, nullptr);
    struct Row {
        const char *email, *code, *phone, *sent;
    } rows[] = {
        {"a@bc.de", "", "", "a@bc.de"},
        {"", "44", "7700 900", "+44-7700 900"},
        {"a@bc.de", "44", "", "a@bc.de"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sent);
        UI().ShowLoginScreen();
        form.m_loginEmailId_InputField->set_text(r.email);
        form.m_loginCountryCode_InputField->set_text(r.code);
        form.m_loginPhoneNumber_InputField->set_text(r.phone);
        resend->get<engine::ui::Button>()->on_click();
        Frames(3);
        EXPECT_EQ(FormFields(Last("resend-verfication-email").body), (Fields{{"login", r.sent}}));
        EXPECT_EQ(PopUp().messageTitle->text(), "Success");
        PopUp().HidePopUp();
    }
}

// A press shrinks the button by 0.1 on each of its three axes and plays the click; the
// release gives it back its former scale without a sound.
TEST_F(CredentialController, APressShrinksAllThreeAxesAndTheReleaseRestoresThem) {
    static int clicks = 0;
    clicks = 0;
    PressFeedback::playClick = [] { ++clicks; };
    Open();
    engine::core::Node* button = engine->scene_root()->find_descendant("OnSelectLoginClicked");
    ASSERT_NE(button, nullptr);
    button->local_scale = {1.5f, 1.2f, 1.0f};
    UI().OnButtonClickedDownState(button);
    EXPECT_NEAR(button->local_scale.x, 1.4f, 1e-5);
    EXPECT_NEAR(button->local_scale.y, 1.1f, 1e-5);
    EXPECT_NEAR(button->local_scale.z, 0.9f, 1e-5);
    EXPECT_EQ(clicks, 1);
    UI().OnButtonClickedUpState(button);
    EXPECT_NEAR(button->local_scale.x, 1.5f, 1e-5);
    EXPECT_NEAR(button->local_scale.y, 1.2f, 1e-5);
    EXPECT_NEAR(button->local_scale.z, 1.0f, 1e-5);
    EXPECT_EQ(clicks, 1);
    PressFeedback::playClick = nullptr;
}

}  // namespace
