// The credentials scene against the real wisp-service on loopback: registration, sign-in by
// e-mail and by phone, refusals, the password reset with the mailed code, and the returning
// user (online and offline). The screen is worked through the automation driver, by the
// widgets' names, as a user would; screenshots of every panel and pop-up kind go to
// build/screenshots/account/.

#include <gtest/gtest.h>

#include <httplib.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "account/CredentialScene.hpp"
#include "account/CredentialSettings.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "account/ForgetPasswordScreenManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "account/RegisterScreenManager.hpp"
#include "app/ScriptDriver.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/OpenUrl.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/render/FrameCheck.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "service/EmbeddedService.hpp"
#include "support/ReferenceImage.hpp"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The libcurl client, with a note of every request that went out.
class RecordingTransport final : public platform::HttpTransport {
public:
    // One request as it was handed in. It holds copies, so a test can read it long after the
    // request itself has been moved on and finished.
    struct Sent {
        std::string url, body;
        platform::HttpHeaders headers;
        // The name is compared exactly, upper and lower case included, so ask for it the way the
        // application writes it.
        bool has_header(const std::string& name) const {
            for (const auto& [k, v] : headers)
                if (k == name) return true;
            return false;
        }
    };
    void start(platform::HttpRequest request, platform::HttpCompletion done) override {
        // The note has to be taken first: the next line moves the request away, and its strings
        // and headers can't be relied on after that.
        sent.push_back({request.url, request.body, request.headers});
        inner->start(std::move(request), std::move(done));
    }
    void pump() override { inner->pump(); }
    bool wait_all(std::chrono::milliseconds timeout) override { return inner->wait_all(timeout); }
    std::size_t outstanding() const override { return inner->outstanding(); }

    // The requests to an endpoint ("login"), in order.
    std::vector<Sent> to(const std::string& endpoint) const {
        // Returns copies, so a list taken earlier in a test doesn't grow when more requests go
        // out. The match is on the end of the address: "password/reset" finds
        // ".../api/password/reset" but not ".../api/password/create".
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.url.size() >= endpoint.size() && s.url.ends_with("/api/" + endpoint)) out.push_back(s);
        return out;
    }

    // Closed before the service stops, so that no kept-alive connection holds it up.
    std::unique_ptr<platform::HttpClient> inner = std::make_unique<platform::HttpClient>();
    // Grows for the whole test and isn't cleared by Open(), so counts add up over several starts
    // of the app: two sign-ins in two starts give two "login" entries.
    std::vector<Sent> sent;
};

// The form fields of a URL-encoded body, in order, decoded.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body) {
    // Undoes form encoding: '+' becomes a space and %XX the byte with that hex value, so "%2B44"
    // turns into "+44". A '%' with fewer than two characters after it is kept as it stands.
    auto decode = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') out += ' ';
            else if (s[i] == '%' && i + 2 < s.size()) out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)), i += 2;
            else out += s[i];
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    std::stringstream in(body);
    std::string pair;
    // The body is split at '&' before anything is decoded. Decoding first would turn an encoded
    // "%26" inside a value into a separator and cut that value in two.
    while (std::getline(in, pair, '&')) {
        const auto eq = pair.find('=');
        // A piece without '=' becomes a key with an empty value. Just the first '=' divides, so a
        // later one stays part of the value.
        fields.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
    }
    return fields;
}

// Keeps the order and any repeated names, so comparing the result with a list checks which fields
// were sent, how often and in what sequence.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> keys;
    for (const auto& f : fields) keys.push_back(f.first);
    return keys;
}

// Gives each test its own service, temporary directory and offscreen engine, with the
// application's global Services pointing at members of this fixture. Tests act through Run(),
// which drives the widgets by name, and then look at the widgets, at the recorded requests in
// `http` and at the saved user. Time passes only through Frame(), so nothing on the screen changes
// between two calls unless a test runs frames or calls a handler itself.
class CredentialScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Switched on here because the setting outlives a single test; otherwise the check that
        // opening the screen switches it off could pass without the screen doing anything.
        data::Console::set_enabled(true);
        std::random_device rd;
        // Two random numbers make a name clash between test processes running side by side very
        // unlikely; a shared directory would mix their users, preferences and mails.
        dir = fs::temp_directory_path() / ("wisp-account-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        std::string why;
        if (auto started = wisp::service::EmbeddedService::start(dir / "service")) service = std::move(*started);
        else why = started.error();
        // A failed ASSERT here skips the test body, yet TearDown() still runs, so it has to cope
        // with members that are still null.
        ASSERT_NE(service, nullptr) << why;

        prefs = std::make_unique<platform::PreferenceStore>(dir / "prefs");
        credentials = std::make_unique<platform::CredentialStore>(dir);
        // Records the address instead of starting a program. The address is the last element of
        // the command, whatever the command is, and `refuseOpens` is read at each call, so a test
        // can switch it midway.
        urls = std::make_unique<platform::OpenUrl>([this](const std::vector<std::string>& argv) -> data::Result<void> {
            if (refuseOpens) return data::Error::failed("no handler for " + argv.back());
            opened.push_back(argv.back());
            return {};
        });
        Services& s = Services::Get();
        // Starting from an empty object drops what an earlier test may have set, such as
        // `localOutbox` or a changed `baseUrl`. The pointers that follow are borrowed: the fixture
        // keeps owning the objects.
        s = Services{};
        s.http = &http;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.appEvents = &appEvents;
        s.urls = urls.get();
        s.dataDirectory = dir.string();
        s.baseUrl = service->baseUrl();
        // The cached user and the AppUtility values are global as well. Without this a test could
        // begin with the user of the test before, read from a directory that has since been
        // deleted.
        UserData::ForgetCache();
        AppUtility::Reset();

        auto made = render::SdlDisplay::create(render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<core::Engine>(display.get(), true);
        engine->set_draw_policy(core::DrawPolicy::OnRequest);
        // Connectivity and HTTP are both driven from inside a frame. After set_connected() a test
        // therefore needs a frame before the screen can be expected to know of the change.
        engine->add_frame_hook(core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        engine->scenes().add(SceneName::CredentialScene, [](core::Node& root) { BuildCredentialScene(root); });
        // A bare scene under the map's name is enough, since the tests check just which scene is
        // active.
        engine->scenes().add(SceneName::MapScene, [](core::Node& root) { root.add_child("TheMap"); });

        app::ScriptHooks hooks;
        hooks.set_online = [this](bool online) { connectivity.set_connected(online); };
        // The driver's own frames go through Frame() too, so "wait" and "frames" in a script also
        // give requests in flight the time to finish.
        hooks.frame = [this] { Frame(); };
        driver = std::make_unique<app::ScriptDriver>(*engine, hooks);
    }
    // Takes things down from user to used: the driver refers to the engine and the engine to the
    // display, while the HTTP client has to close its connections before the service stops.
    void TearDown() override {
        driver.reset();
        engine.reset();
        display.reset();
        UserData::ForgetCache();
        AppUtility::Reset();
        // The global object holds raw pointers into this fixture, which would dangle once the test
        // object is destroyed.
        Services::Get() = Services{};
        http.inner.reset();
        service.reset();
        std::error_code ec;
        // The overload with an error code doesn't throw, so a file that can't be removed doesn't
        // turn a passed test into a failed one.
        fs::remove_all(dir, ec);
    }

    // Waits up to twenty seconds for outstanding requests before the frame runs. Tests can thus
    // count frames instead of guessing how long the service takes. The result of the wait is
    // ignored; a request that is still open shows up as a failed expectation later.
    void Frame() {
        http.wait_all(std::chrono::seconds(20));
        engine->run_frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The app starts afresh: nothing of the last run is cached, and the screen opens.
    void Open() {
        UserData::ForgetCache();
        AppUtility::Reset();
        // Neither the saved files nor the recorded requests are touched. A user saved earlier in
        // the test is therefore read again here, which is what the tests of returning users build
        // on.
        engine->load_scene(SceneName::CredentialScene);
        Frames(3);
    }
    // A request's answer reaches its handler a frame or two after the exchange ends, so
    // every tap is given a few frames before the script goes on.
    void Run(const std::string& script) {
        // Rewrites the script before running it: "tap X" becomes "tap X" followed by "frames 3".
        // Other commands, "press" and "type" among them, pass unchanged, so a script that needs
        // frames after those has to ask for them.
        std::stringstream in(script), out;
        for (std::string line; std::getline(in, line);) {
            out << line << '\n';
            if (line.rfind("tap ", 0) == 0) out << "frames 3\n";
        }
        // EXPECT lets the test go on after a failed script, so one early failure may bring others
        // behind it; the first one reported is the one to look at.
        EXPECT_EQ(driver->Run(out.str()), app::ScriptDriver::Passed) << driver->message();
    }
    // A screenshot, compared with the screen's reference picture.
    void Shot(const std::string& name) {
        const std::string folder = std::string(WISP_BINARY_DIR) + "/screenshots/account/";
        // The wait gives the screen 0.4 seconds to settle before the picture is taken. The same
        // name serves for the file and, with a prefix, for the reference: "entry" is compared with
        // "account-entry".
        Run("wait 0.4\nscreenshot " + folder + name + ".png\n");
        EXPECT_TRUE(testing_support::MatchesReference(folder + name + ".png", "account-" + name));
    }
    // The pop-up's title and message, which must be showing.
    void ExpectPopUp(const std::string& title, const std::string& message) {
        // The ASSERTs end this helper, not the calling test. The pop-up is left open, so the
        // caller can look at its icon or take a picture and then has to close it with Ok().
        auto* ui = CredentialsUIManager::Instance();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->m_popUpManager->IsShown()) << "no pop-up for " << message;
        EXPECT_EQ(ui->m_popUpManager->messageTitle->text(), title);
        EXPECT_EQ(ui->m_popUpManager->messageLabel->text(), message);
    }
    // Closing the pop-up can also set off the next step: after a successful registration it is
    // this tap that starts the sign-in.
    void Ok() { Run("tap OnOkPopUpClicked\n"); }

    // The four accessors dereference without a check, so the credentials scene must be loaded.
    // Fetch references again after Open(), which builds the scene anew.
    CredentialsUIManager& UI() { return *CredentialsUIManager::Instance(); }
    LoginScreenManager& Login() { return *UI().m_loginManager; }
    RegisterScreenManager& Register() { return *UI().m_registerManager; }
    ForgetPasswordScreenManager& Reset() { return *UI().m_forgetPasswordManager; }

    // An account made straight at the service (the app's own form sends no phone number).
    void MakeAccount(const std::string& email, const std::string& password, const std::string& phone = "") {
        // Uses a client of its own, so the call isn't recorded in `http` and doesn't disturb the
        // tests that count "register" requests. The name is "Robin" for each account made here.
        httplib::Client client("127.0.0.1", service->port());
        httplib::Params form{{"name", "Robin"}, {"email", email}, {"password", password}, {"c_password", password}};
        if (!phone.empty()) form.emplace("phone_number", phone);
        auto res = client.Post("/api/register", form);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }
    // The reset codes mailed so far, by mail file.
    std::map<std::string, std::string> MailedCodes() const {
        std::map<std::string, std::string> codes;
        // With the error code a missing outbox gives an empty map instead of an exception, so this
        // may be called before the first mail was written.
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir / "service" / "outbox", ec)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::smatch m;
            const std::string body = text.str();
            // Other mails may lie in the same folder, so the text is checked first. The code must
            // be six digits alone on a line indented by four spaces; the file is read as binary
            // because the pattern expects the "\r\n" line ends.
            if (body.find("password reset code") != std::string::npos &&
                std::regex_search(body, m, std::regex(R"(\r\n    ([0-9]{6})\r\n)")))
                codes[f.path().filename().string()] = m[1];
        }
        return codes;
    }
    // The code of the one reset mail that was not there before.
    std::string NewCode(const std::map<std::string, std::string>& before) const {
        // Gives an empty string when no new mail has arrived, which is why callers check for a
        // length of six. With several new mails, the last by file name would win.
        std::string code;
        for (const auto& [file, c] : MailedCodes())
            if (!before.count(file)) code = c;
        return code;
    }
    // Signs in through the login panel from the entry panel.
    void SignInByEmail(const std::string& email, const std::string& password) {
        // Makes no claim about the outcome, since it serves successful and refused sign-ins alike;
        // the caller checks the scene or the pop-up. It has to start on the entry panel, where the
        // first button is.
        Run("tap OnSelectLoginClicked\n"
            "type m_loginEmailId_InputField " + email + "\n"
            "type m_loginPassword_InputField " + password + "\n"
            "tap OnLoginButtonClicked\n"
            "wait 0.2\n");
    }

    fs::path dir;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    // A plain member rather than a pointer, because the services hold its address through the
    // whole test; TearDown() closes just the client inside it.
    RecordingTransport http;
    // Each test begins online. A test that goes offline changes this object and lets a frame pass
    // it on.
    platform::ScriptedConnectivity connectivity{true};
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::CredentialStore> credentials;
    platform::AppEventsRecorder appEvents;
    std::unique_ptr<platform::OpenUrl> urls;
    // Addresses in the order they were opened; refused ones aren't added.
    std::vector<std::string> opened;
    bool refuseOpens = false;  // as on a computer without a desktop handler
    std::unique_ptr<render::SdlDisplay> display;
    std::unique_ptr<core::Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
};

// Follows one new user from the entry panel to the map, then checks what was sent, what was stored
// and what a wiped device shows at the next start. The steps depend on each other, so a failure
// early on usually explains those after it.
TEST_F(CredentialScreen, RegistersWithClinicClinicianAndTermsThenSignsInToTheMap) {
    Open();
    Run("expect visible m_entryScreen\nexpect hidden m_loginScreen\nexpect hidden m_registerScreen\n"
        "expect hidden m_popUpManager/popUp\nexpect hidden m_activity\n"
        "expect contains m_wispGreeting_Text I am Wisp\n");
    // The screen switched the diagnostic console off for the rest of the run.
    EXPECT_FALSE(data::Console::enabled());
    Shot("entry");
    // The busy indicator, as every request shows it.
    UI().m_activity->ShowIndicator();
    // The indicator is shown by hand, because a real request would be over by the time Frame() has
    // run.
    Shot("busy");
    UI().m_activity->HideIndicator();

    // Signing up fetches the clinics; their answer fills the drop-downs and opens the panel.
    Run("tap FetchClinicInfoAPIHit\nexpect visible m_registerScreen\nexpect hidden m_entryScreen\n"
        "expect text m_clinic_DropDown Select Clinic\nexpect disabled m_clinician_Dropdown\n"
        "expect text m_gender_Dropdown Gender\n");
    // Valid as long as the scene lives, that is until the sign-in further down loads the map.
    RegisterScreenManager& form = Register();
    EXPECT_EQ(form.m_clinic_DropDown->options(),
              (std::vector<std::string>{"Select Clinic", "Riverside Wellbeing Centre", "Hillview Family Practice",
                                        "Harbour Youth Support", "Self-guided (no clinic)"}));
    // Before a choice is made the gender has the value "NA", not an empty string.
    EXPECT_EQ(form.gender_RefID, "NA");
    Shot("register");

    // "select" counts from 0 with the placeholder first: clinic 1 is the Riverside centre and
    // clinician 2 is Dr. Lukas Berg, whose id is "102". The widget names are looked up letter by
    // letter, so their unusual spellings have to stay the same here and in the scene.
    Run("type m_userName_InputField Robin Vale\n"
        "type m_email_InputFeild robin.vale@example.org\n"
        "type m_password_InputField Quiet-river7\n"
        "type m_confirmPasswodr_InpuField Quiet-river7\n"
        "select m_gender_Dropdown 1\n"
        "type m_age_InputField 29\n"
        "type m_countryCode_InputField 44\n"
        "type m_phoneNumber_InputField 7700900555\n"
        "select m_clinic_DropDown 1\n"
        "expect interactable m_clinician_Dropdown\n"
        "select m_clinician_Dropdown 2\n"
        "expect text m_clinician_Dropdown Dr. Lukas Berg\n");
    // The ids were set by the choices themselves, before anything is submitted.
    EXPECT_EQ(form.gender_RefID, "O");
    EXPECT_EQ(form.clinic_RefID, "1");
    EXPECT_EQ(form.clinician_RefID, "102");

    // The terms screen: the switch names the panel it leads to; accepting ticks the toggle.
    Run("tap OnTermsConditionsToggleClicked\n"
        "expect visible m_termsAgreementScreen\nexpect visible m_termsNConditonPanel\nexpect hidden m_agreementPanel\n"
        "expect visible OnAcceptButtonClicked\nexpect hidden m_termsBackButton\n"
        "expect text m_termsAgreementText Agreement\n"
        "expect contains m_termsNConditonPanel Wisp is not a medical device\n");
    Shot("terms");
    // The yes and no toggles exclude each other: switching one on switches the other off and
    // stores "1" or "0". Both directions are tried, yes first and then no.
    Run("tap ToggleTerms\nexpect visible m_agreementPanel\nexpect hidden m_termsNConditonPanel\n"
        "expect text m_termsAgreementText Terms and Conditions\n"
        "toggle m_yesAgreementToggle on\n");
    EXPECT_EQ(form.m_agreementSelectedVal, "1");
    EXPECT_FALSE(form.m_noAgreementToggle->is_on());
    Shot("agreement");
    // This last choice stays in force, so the request below must carry "0" as its consent.
    Run("toggle m_noAgreementToggle on\n");
    EXPECT_EQ(form.m_agreementSelectedVal, "0");
    EXPECT_FALSE(form.m_yesAgreementToggle->is_on());
    // Accepting works from the terms panel although the agreement was answered "no": the toggle
    // for the terms and the consent value are kept apart.
    Run("tap ToggleTerms\nexpect visible m_termsNConditonPanel\ntap OnAcceptButtonClicked\n"
        "expect hidden m_termsAgreementScreen\n");
    EXPECT_TRUE(form.m_acceptTerms->is_on());
    EXPECT_TRUE(form.hasAcceptedTerms);
    // Once accepted, the terms screen offers its back button instead.
    Run("tap OnTermsConditionsToggleClicked\nexpect visible ShowTermsAgreementScreen\nexpect hidden OnAcceptButtonClicked\n"
        "tap ShowTermsAgreementScreen\nexpect hidden m_termsAgreementScreen\n");

    Run("tap OnRegisterButtonClicked\nexpect hidden m_registerScreen\n");
    ExpectPopUp("Success", "Registration successful! We have sent you an e-mail to confirm your address.");
    EXPECT_EQ(UI().m_popUpManager->messageIcon->sprite().name, "Success");
    // Stops the test unless there is exactly one event, because the next line reads the first
    // element.
    ASSERT_EQ(appEvents.events().size(), 1u);
    EXPECT_EQ(appEvents.events()[0].name, "fb_mobile_complete_registration");
    Shot("popup-success");

    // The account, the number it may sign in with and its clinic's ids, without an
    // Authorization header.
    const auto registered = http.to("register");
    ASSERT_EQ(registered.size(), 1u);
    const auto sent = FormFields(registered[0].body);
    // The checks below pick fields by position, so they rest on this order: index 4 is the
    // telephone number, 5 and 6 are the clinic and the clinician, 7 to 9 are gender, age and
    // consent.
    EXPECT_EQ(Keys(sent), (std::vector<std::string>{"name", "email", "password", "c_password", "phone_number",
                                                     "clinic_id", "clinician_id", "gender", "age", "consent"}));
    // Joined from the two fields: "44" and "7700900555" give "+44-7700900555".
    EXPECT_EQ(sent[4].second, "+44-7700900555");
    EXPECT_EQ(sent[5].second, "1");
    EXPECT_EQ(sent[6].second, "102");
    // What the person told about themselves is sent too, not dropped.
    EXPECT_EQ(sent[7].second, "O");
    EXPECT_EQ(sent[8].second, "29");
    EXPECT_EQ(sent[9].second, "0");
    EXPECT_FALSE(registered[0].has_header("Authorization"));
    // Registering alone doesn't sign the user in. The login request goes out after the success
    // pop-up has been confirmed.
    EXPECT_TRUE(http.to("login").empty());

    Ok();
    Run("wait 0.5\nexpect scene MapScene\n");
    const auto logins = http.to("login");
    ASSERT_EQ(logins.size(), 1u);
    const auto login = FormFields(logins[0].body);
    // Compares the whole list, so an extra, missing or reordered field fails as well. The user
    // typed the address and password once, in the registration form, and they are used again here.
    EXPECT_EQ(login, (std::vector<std::pair<std::string, std::string>>{
                         {"login", "robin.vale@example.org"}, {"password", "Quiet-river7"}, {"device_token", ""}, {"type", "2"}}));
    EXPECT_TRUE(AppUtility::isDisclaimerShown);
    User& user = UserData::User();
    EXPECT_TRUE(user.isLoggedIn);
    EXPECT_EQ(user.name, "Robin Vale");
    EXPECT_EQ(user.email, "robin.vale@example.org");
    // The token differs from run to run, so it can just be checked for being there.
    EXPECT_FALSE(user.token.empty());
    EXPECT_FALSE(user.wordData.words.empty());
    // The password went to the credential store, not to User.dat.
    EXPECT_EQ(credentials->get("robin.vale@example.org").value_or(""), "Quiet-river7");
    std::ifstream file(dir / "User.dat", std::ios::binary);
    std::stringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str().find("Quiet-river7"), std::string::npos);

    // Signed out by wiping: the next start shows the entry panel again.
    UserData::DeleteAll();
    Open();
    Run("expect scene CredentialScene\nexpect visible m_entryScreen\nexpect hidden m_loginScreen\n");
    // Still the one request from before: with the user wiped, the new start has nothing to sign in
    // with and doesn't try.
    EXPECT_EQ(http.to("login").size(), 1u);
}

// The sky is kept in a layer and only what moves is painted again: each frame must be the very
// bytes of a whole redraw without the layer, on the entry panel and on a form with a caret.
TEST_F(CredentialScreen, FramesThroughTheSkyLayerAndTheDamageEqualWholeRedraws) {
    Open();
    render_test::ExpectFramesEqualWholeRedraws(*engine, *display, 4, [this] { Frame(); });
    // The last tap puts the caret into the password field, so the second comparison covers a form
    // being edited and not just a resting panel.
    Run("tap OnSelectLoginClicked\ntype m_loginEmailId_InputField ann@example.org\ntap m_loginPassword_InputField\n");
    render_test::ExpectFramesEqualWholeRedraws(*engine, *display, 4, [this] { Frame(); });
    Shot("login_through_layers");
}

// An account can be reached by e-mail or by telephone number, and the form lets the user fill in
// one kind of key at a time.
TEST_F(CredentialScreen, SignsInByPhoneWhileTheKeyFieldsLockEachOther) {
    // The number is stored in the very form the login screen builds from its two fields; written
    // another way, it wouldn't match at sign-in.
    MakeAccount("sam@example.org", "Evening-tide3", "+44-7700900123");
    Open();
    // "type" with nothing after the field's name empties the field. An e-mail locks both telephone
    // fields, and either telephone field alone locks the e-mail; emptying the one frees the other.
    Run("tap OnSelectLoginClicked\nexpect visible m_loginScreen\nexpect hidden m_entryScreen\n"
        "type m_loginEmailId_InputField sam@example.org\n"
        "expect disabled m_loginCountryCode_InputField\nexpect disabled m_loginPhoneNumber_InputField\n"
        "type m_loginEmailId_InputField \n"
        "expect interactable m_loginCountryCode_InputField\nexpect interactable m_loginPhoneNumber_InputField\n"
        "type m_loginCountryCode_InputField 44\n"
        "expect disabled m_loginEmailId_InputField\n"
        "type m_loginCountryCode_InputField \n"
        "expect interactable m_loginEmailId_InputField\n"
        "type m_loginPhoneNumber_InputField 7700900123\n"
        "expect disabled m_loginEmailId_InputField\n"
        "type m_loginCountryCode_InputField 44\n"
        "type m_loginPassword_InputField Evening-tide3\n");
    // The eye shows and hides the password.
    EXPECT_TRUE(Login().m_loginPassword_InputField->masked());
    Run("tap ShowPassword\n");
    EXPECT_FALSE(Login().m_loginPassword_InputField->masked());
    EXPECT_EQ(Login().m_eyeLoginPanel->sprite().name, "PasswordShown");
    Shot("login-phone");
    Run("tap ShowPassword\n");
    EXPECT_TRUE(Login().m_loginPassword_InputField->masked());
    EXPECT_EQ(Login().m_eyeLoginPanel->sprite().name, "PasswordHidden");

    Run("tap OnLoginButtonClicked\nwait 0.5\nexpect scene MapScene\n");
    const auto logins = http.to("login");
    ASSERT_EQ(logins.size(), 1u);
    // The number travels in the same "login" field that otherwise carries the e-mail address.
    EXPECT_EQ(FormFields(logins[0].body)[0], (std::pair<std::string, std::string>{"login", "+44-7700900123"}));
    // The e-mail field was emptied before signing in, so the address must have come from the
    // service's answer.
    EXPECT_EQ(UserData::User().email, "sam@example.org");
}

TEST_F(CredentialScreen, AWrongPasswordShowsTheServiceTextAndEmptiesOnlyThePassword) {
    MakeAccount("kai@example.org", "Morning-dew5");
    // Seeds the two remembered preferences, so that finding them empty further down proves the
    // refusal cleared them.
    prefs->set_string("UserLoginId", "kai@example.org");
    prefs->set_string("UserLoginPassword", "old");
    Open();
    SignInByEmail("kai@example.org", "not-it");
    ExpectPopUp("Error", "Entered username and password is incorrect.");
    EXPECT_EQ(UI().m_popUpManager->messageIcon->sprite().name, "Error");
    Shot("popup-error");
    Ok();
    // The address stays, so the user has just the password to type again. "expect text" with
    // nothing after the name expects an empty field.
    Run("expect scene CredentialScene\nexpect visible m_loginScreen\n"
        "expect text m_loginEmailId_InputField kai@example.org\nexpect text m_loginPassword_InputField \n");
    // Refused for wrong credentials: the two remembered sign-in preferences are emptied.
    EXPECT_EQ(PlayerPrefManager::UserName(), "");
    EXPECT_EQ(PlayerPrefManager::UserPassword(), "");
    EXPECT_FALSE(UserData::User().isLoggedIn);

    // A success empties the fields (seen as they change: the screen is gone afterwards).
    std::vector<std::string> emails, passwords;
    Login().m_loginEmailId_InputField->on_value_changed.add([&](const std::string& t) { emails.push_back(t); });
    Login().m_loginPassword_InputField->on_value_changed.add([&](const std::string& t) { passwords.push_back(t); });
    // Types the password alone and relies on the address left over from the refused attempt.
    Run("type m_loginPassword_InputField Morning-dew5\ntap OnLoginButtonClicked\nwait 0.5\nexpect scene MapScene\n");
    // Nobody typed into the e-mail field after the handler was added, so clearing it is its one
    // change. The password field also reports the typing, which is why just its last value is
    // checked.
    EXPECT_EQ(emails, (std::vector<std::string>{""}));
    ASSERT_FALSE(passwords.empty());
    EXPECT_EQ(passwords.back(), "");
}

TEST_F(CredentialScreen, OtherRefusalsKeepTheRememberedPreferences) {
    // A refusal for another reason (here: the service's throttle) leaves the preferences.
    MakeAccount("lee@example.org", "Moss-stone8");
    prefs->set_string("UserLoginId", "kept");
    Open();
    Run("tap OnSelectLoginClicked\n");
    // From here on the answers are made up and handed straight to the handler, so that refusals
    // the service would give under special conditions can be tried at once.
    CredentialsAPIManager& api = *CredentialsAPIManager::Instance();
    LoginData refused;
    refused.code = 429;
    // The leading "::" is needed: inside the fixture plain `Login` is the accessor method, which
    // hides the global type.
    refused.data = ::Login{};
    refused.data->error = "Too many failed sign-in attempts. Please try again in 5 minutes.";
    api.OnLoginResponseReceived(refused);
    ExpectPopUp("Error", refused.data->error);
    EXPECT_EQ(PlayerPrefManager::UserName(), "kept");
    Ok();
    // A longer text that contains the wrong-credentials sentence still empties them.
    refused.data->error = "Sorry: Entered username and password is incorrect. Try again.";
    // The preferences are emptied because of the text, not the status code, which is still 429 as
    // in the answer before.
    api.OnLoginResponseReceived(refused);
    EXPECT_EQ(PlayerPrefManager::UserName(), "");
    Ok();
    // A dropped connection has no text of its own; the user still reads something.
    api.OnLoginResponseReceived(LoginData{});
    ExpectPopUp("Error", "The request could not be processed. Please try again later!");
}

// Walks through the three steps of the reset, e-mail, code and new password, with the mistakes
// possible at each, and ends with a sign-in. Values pass from step to step: the address of step 1
// serves the resend, and the code and token of step 2 go out with the new password.
TEST_F(CredentialScreen, ResetsThePasswordWithTheMailedCodeAndSignsInWithTheNewOne) {
    MakeAccount("ari@example.org", "Old-lantern4");
    // As the app runs it with its built-in service: the code step says where the mail is.
    const std::string outbox = "/srv/wisp/service/outbox";  // the same in every run, for the screenshot
    // Set after SetUp() and before Open(); opening the screen leaves the services as they are, so
    // the value lasts for the test.
    Services::Get().localOutbox = outbox;
    Open();
    Run("tap OnSelectLoginClicked\ntype m_loginEmailId_InputField ari@example.org\ntap OnForgotPasswordClicked\n"
        "expect visible m_forgetPasswordPanel\nexpect hidden m_loginScreenPanel\n"
        "expect visible m_forgetPasswordParent\nexpect hidden m_OtpVerificationScreen\n"
        "expect hidden m_updatePasswordScreen\nexpect hidden m_requestStatusMsgParent\n");
    Shot("reset-email");

    Run("tap SendOTPtoResetPassword\n");
    ExpectPopUp("Alert", "Please enter email.");
    EXPECT_EQ(UI().m_popUpManager->messageIcon->sprite().name, "Warning");
    Shot("popup-alert");
    Ok();
    // "ari@example" lacks a dot after the '@' and is refused on the form itself.
    Run("type m_EmailId_InputField ari@example\ntap SendOTPtoResetPassword\n");
    ExpectPopUp("Alert", "Please enter a valid email.");
    Ok();
    // Neither refused entry may reach the service.
    EXPECT_TRUE(http.to("password/reset").empty());

    // Taken before the request, so that the mail it causes can be told from those already there.
    auto before = MailedCodes();
    Run("type m_EmailId_InputField ari@example.org\ntap SendOTPtoResetPassword\n");
    ExpectPopUp("Success", "We have e-mailed you a six-digit code to reset your password.");
    EXPECT_EQ(Reset().m_EmailId_InputField->text(), "");
    Ok();
    Run("expect visible m_OtpVerificationScreen\nexpect hidden m_forgetPasswordParent\nexpect text m_OTP_InputField \n");
    const std::string first = NewCode(before);
    // Has to stop the test: without a mail `first` is empty and the steps that follow would mean
    // nothing.
    ASSERT_EQ(first.size(), 6u);
    Run("expect visible m_localOutboxNote\nexpect contains m_localOutboxNote service/outbox\n");
    EXPECT_EQ(UI().m_loginScreen->find_descendant("m_localOutboxNote")->get<engine::ui::Text>()->text(),
              ForgetPasswordScreenManager::LocalOutboxNote(outbox));
    Shot("reset-code");

    Run("tap VerifyOtpToResetPassword\n");
    ExpectPopUp("Alert", "Please enter otp.");
    Ok();
    // Chosen to differ from the mailed code for certain: "000000", unless that happens to be the
    // code, and then "111111".
    const std::string wrong = first == "000000" ? "111111" : "000000";
    Run("type m_OTP_InputField " + wrong + "\ntap VerifyOtpToResetPassword\n");
    ExpectPopUp("Error", "The code is not valid or has expired. Please ask for a new code.");
    Ok();
    // A refused code empties the field but leaves the user on the same step, ready to try again.
    Run("expect visible m_OtpVerificationScreen\nexpect text m_OTP_InputField \n");
    // The code is remembered as entered even though the service refused it; a later successful
    // attempt overwrites it.
    EXPECT_EQ(AppUtility::enteredOTP.value_or(""), wrong);

    // A new code goes to the address of step 1, though its field was emptied.
    before = MailedCodes();
    Run("tap ResendOTP\n");
    ExpectPopUp("Success", "We have e-mailed you a six-digit code to reset your password.");
    Ok();
    const auto resent = http.to("password/reset");
    // One request from step 1 and one from the resend. Checking the wrong code in between went to
    // another endpoint.
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(FormFields(resent[1].body)[0].second, "ari@example.org");
    Run("expect visible m_OtpVerificationScreen\nexpect text m_OTP_InputField \n");
    // `before` was taken again ahead of the resend, so this is the code of the second mail and not
    // the first.
    const std::string code = NewCode(before);
    ASSERT_EQ(code.size(), 6u);

    // A correct code is the one step here without a pop-up: the next panel follows at once.
    Run("type m_OTP_InputField " + code + "\ntap VerifyOtpToResetPassword\n"
        "expect hidden m_popUpManager/popUp\nexpect visible m_updatePasswordScreen\nexpect hidden m_OtpVerificationScreen\n");
    EXPECT_EQ(AppUtility::enteredOTP.value_or(""), code);
    // Stops the test when there is no token, because it is dereferenced below.
    ASSERT_TRUE(AppUtility::updatePasswordToken.has_value());
    Shot("reset-new-password");

    // One filled field out of two counts as incomplete and gives an "Alert"; two filled but
    // different ones give an "Error".
    Run("type m_newPassword_InputField New-lantern9\ntap OnUpdatePasswordClicked\n");
    ExpectPopUp("Alert", "Please enter valid details.");
    Ok();
    // Differs from the first entry in the case of one letter, which shows that the comparison is
    // exact.
    Run("type m_confirmNewPassword_InputField new-lantern9\ntap OnUpdatePasswordClicked\n");
    ExpectPopUp("Error", "Passwords don't match each other. Please enter same passwords.");
    EXPECT_EQ(UI().m_popUpManager->messageIcon->sprite().name, "Error");
    Ok();
    Run("type m_confirmNewPassword_InputField New-lantern9\ntap OnUpdatePasswordClicked\n");
    const auto created = http.to("password/create");
    // One request in all: the two refused presses before it sent nothing.
    ASSERT_EQ(created.size(), 1u);
    const auto sent = FormFields(created[0].body);
    ASSERT_EQ(Keys(sent), (std::vector<std::string>{"otp", "token", "password", "c_password"}));
    EXPECT_EQ(sent[0].second, code);
    EXPECT_EQ(sent[1].second, *AppUtility::updatePasswordToken);
    // Just the title is compared here, so the wording of the message may change without breaking
    // this test.
    ASSERT_TRUE(UI().m_popUpManager->IsShown());
    EXPECT_EQ(UI().m_popUpManager->messageTitle->text(), "Success");
    Ok();
    // Both login fields are empty on return, so the user has to type the address again; signing in
    // then proves that the service took the new password.
    Run("expect visible m_loginScreenPanel\nexpect hidden m_forgetPasswordPanel\n"
        "expect text m_loginEmailId_InputField \nexpect text m_loginPassword_InputField \n"
        "type m_loginEmailId_InputField ari@example.org\ntype m_loginPassword_InputField New-lantern9\n"
        "tap OnLoginButtonClicked\nwait 0.5\nexpect scene MapScene\n");
}

// Signs in by hand once, then starts the app again and expects it to sign in with what it stored.
TEST_F(CredentialScreen, AReturningUserIsSignedInSilently) {
    MakeAccount("mo@example.org", "Still-water2");
    Open();
    SignInByEmail("mo@example.org", "Still-water2");
    Run("wait 0.5\nexpect scene MapScene\n");
    // A copy, because the cached user is forgotten and read anew by the next Open().
    const std::string firstToken = UserData::User().token;

    // The next start: no panel to see, a fresh token, the map.
    Open();
    Run("wait 0.5\nexpect scene MapScene\n");
    EXPECT_EQ(http.to("login").size(), 2u);
    // The second field of the login body is the password. Nothing was typed in this start, so it
    // must come from what was stored.
    EXPECT_EQ(FormFields(http.to("login")[1].body)[1].second, "Still-water2");
    EXPECT_NE(UserData::User().token, firstToken);
    EXPECT_TRUE(UserData::User().isLoggedIn);
}

// Prepares a stored user whose password the service doesn't accept. Being refused must not sign
// the user out for good: each start tries once more.
TEST_F(CredentialScreen, AReturningUserWhosePasswordIsRefusedSeesTheLoginPanelAndIsTriedAgainNextStart) {
    MakeAccount("jo@example.org", "Pine-needle6");
    User& user = UserData::User();
    user.email = "jo@example.org";
    user.password = "changed-elsewhere";
    user.isLoggedIn = true;
    // Saved before the scene loads, so that what is on disk agrees with what is in memory when
    // both are checked below.
    ASSERT_TRUE(UserData::SaveUser());

    engine->load_scene(SceneName::CredentialScene);
    Frames(3);
    // No button was pressed; this is the answer to the sign-in the screen started by itself.
    ExpectPopUp("Error", "Entered username and password is incorrect.");
    Run("expect hidden m_entryScreen\n");
    Ok();
    Run("expect visible m_loginScreen\nexpect hidden m_entryScreen\nexpect scene CredentialScene\n");
    EXPECT_TRUE(UserData::User().isLoggedIn);
    // Forgetting the cache makes the next line read the file, so the flag is checked in memory
    // first and then as saved.
    UserData::ForgetCache();
    EXPECT_TRUE(UserData::User().isLoggedIn);

    Open();
    // One attempt for each of the two starts.
    EXPECT_EQ(http.to("login").size(), 2u);
}

TEST_F(CredentialScreen, AReturningUserOfflineReachesTheMapWithoutARequestOrAPopUp) {
    User& user = UserData::User();
    user.email = "off@example.org";
    user.password = "Far-hills1";
    user.isLoggedIn = true;
    ASSERT_TRUE(UserData::SaveUser());
    UserData::ForgetCache();
    // The connection goes before the scene loads, so the screen meets the offline state from its
    // first frame.
    connectivity.set_connected(false);

    engine->load_scene(SceneName::CredentialScene);
    // One frame exactly: it catches the moment when the busy indicator is up and the map hasn't
    // loaded. Open() runs three frames and would go past it.
    Frame();
    ASSERT_EQ(engine->active_scene_name(), SceneName::CredentialScene);
    EXPECT_FALSE(UI().m_popUpManager->IsShown());
    EXPECT_TRUE(UI().m_activity->IsShown());
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), SceneName::MapScene);
    // Looks at the whole record and not at one endpoint, so no request of any kind may have gone
    // out.
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(CredentialScreen, OfflineEveryOperationSaysSoAndSendsNothing) {
    Open();
    connectivity.set_connected(false);
    // The frame in front lets the change of connection arrive before the tap; without it the
    // screen might still believe it is online.
    Run("frames 1\ntap FetchClinicInfoAPIHit\n");
    ExpectPopUp("Error", "Please check your internet connection.");
    Ok();
    Run("expect visible m_entryScreen\ntap OnSelectLoginClicked\ntype m_loginEmailId_InputField a@bc.de\n"
        "type m_loginPassword_InputField x\ntap OnLoginButtonClicked\n");
    // Signing in has a longer offline text of its own, while the other operations tried here share
    // the short one.
    ExpectPopUp("Error",
                "Log in and log out options are only available when you are connected to the internet. Please check your "
                "internet connection.");
    Ok();
    Run("tap OnForgotPasswordClicked\ntype m_EmailId_InputField a@bc.de\ntap SendOTPtoResetPassword\n");
    ExpectPopUp("Error", "Please check your internet connection.");
    Ok();
    // Called directly on the manager instead of through a button.
    CredentialsAPIManager::Instance()->OracleAvailabilityAPIhit();
    ExpectPopUp("Error", "Please check your internet connection.");
    EXPECT_TRUE(http.sent.empty());
    EXPECT_FALSE(UI().m_activity->IsShown());
    Ok();

    // Online, the availability needs a signed-in user's token; a refusal says so plainly.
    connectivity.set_connected(true);
    // Again one frame for the change of connection, this time back to online.
    Frames(1);
    CredentialsAPIManager::Instance()->OracleAvailabilityAPIhit();
    // Checked before any frame has run: the indicator goes up with the call itself and comes down
    // with the answer.
    EXPECT_TRUE(UI().m_activity->IsShown());
    Frames(3);
    ExpectPopUp("Error", "The request could not be processed. Please try again later!");
    EXPECT_FALSE(UI().m_activity->IsShown());
    // The request did go out, so this pop-up comes from the service's refusal and not from a check
    // made beforehand.
    EXPECT_EQ(http.to("getavailability").size(), 1u);
}

// Each row sets the four fields and presses sign in; the first failed check speaks.
TEST_F(CredentialScreen, LoginValidationChecksInOrder) {
    Open();
    connectivity.set_connected(false);  // a row that passes shows the offline message instead
    Run("frames 1\ntap OnSelectLoginClicked\n");
    const std::string passes =
        "Log in and log out options are only available when you are connected to the internet. Please check your "
        "internet connection.";
    // A null message means that the entries pass all checks. Missing entries are noticed before a
    // badly formed address: "not-an-address" without a password gives the first text, with a
    // password the second.
    struct Row {
        const char *email, *code, *phone, *password, *message;
    } rows[] = {
        {"", "", "", "", "Please enter valid details."},
        {"", "44", "", "pw", "Please enter valid details."},
        {"", "", "7700", "pw", "Please enter valid details."},
        {"not-an-address", "", "", "", "Please enter valid details."},
        {"not-an-address", "", "", "pw", "Please enter a valid email."},
        {"a+b@example.org", "", "", "pw", "Please enter a valid email."},
        {"ok@example.org", "", "", "", "Please enter valid details."},
        {"ok@example.org", "", "", "pw", nullptr},
        {"", "", "", "pw", "Please enter valid details."},  // the e-mail decision is not reused
        {"", "44", "7700", "pw", nullptr},                  // a phone key skips the pattern
        {"", "44", "7700", "", "Please enter valid details."},
    };
    LoginScreenManager& form = Login();
    // The rows share one form, and each sets all four fields, empty ones too, so that no text is
    // left over from the row before.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.email) + "|" + r.code + "|" + r.phone + "|" + r.password);
        form.m_loginEmailId_InputField->set_text(r.email);
        form.m_loginCountryCode_InputField->set_text(r.code);
        form.m_loginPhoneNumber_InputField->set_text(r.phone);
        form.m_loginPassword_InputField->set_text(r.password);
        Run("tap OnLoginButtonClicked\n");
        // Checks on the form speak as "Alert"; a row that passes gets as far as the connection
        // test and shows the offline text as "Error".
        ExpectPopUp(r.message ? "Alert" : "Error", r.message ? r.message : passes);
        Ok();
    }
    form.m_loginEmailId_InputField->set_text("");
    form.m_loginCountryCode_InputField->set_text("44");
    form.m_loginPhoneNumber_InputField->set_text("7700");
    form.m_loginPassword_InputField->set_text("pw");
    // Calls the check without pressing the button, to see what it leaves behind: the joined number
    // "+44-7700" and the two flags, of which one is set.
    ASSERT_TRUE(form.FetchAndValidateLoginEntries());
    EXPECT_EQ(form.m_loginPhoneWithCountryCode, "+44-7700");
    EXPECT_TRUE(form.isPhoneLogin);
    EXPECT_FALSE(form.isEmailLogin);
}

TEST_F(CredentialScreen, RegisterValidationChecksInOrderOneMessageAPress) {
    Open();
    Run("tap FetchClinicInfoAPIHit\nexpect visible m_registerScreen\n");
    // Goes offline after the clinics were fetched, since that fetch is what opens the panel. The
    // row that passes then ends at the offline text instead of creating an account.
    connectivity.set_connected(false);
    // Each message shows that the checks before it passed, so the rows spell out the order: name,
    // e-mail, its pattern, password, confirmation, match, terms. "Pass1" against "pass1" or "Pass1
    // " is a mismatch, so neither case nor a trailing space is forgiven.
    struct Row {
        const char *name, *email, *password, *confirm;
        bool terms;
        const char* message;
    } rows[] = {
        {"", "", "", "", false, "Please enter name."},
        {"Robin", "", "", "", false, "Please enter email."},
        {"Robin", "robin@", "", "", false, "Please enter a valid email."},
        {"Robin", "robin@example.org", "", "", false, "Please enter password."},
        {"Robin", "robin@example.org", "Pass1", "", false, "Please enter confirm password."},
        {"Robin", "robin@example.org", "Pass1", "pass1", false,
         "Passwords don't match each other. Please enter same passwords."},
        {"Robin", "robin@example.org", "Pass1", "Pass1 ", true,
         "Passwords don't match each other. Please enter same passwords."},
        {"Robin", "robin@example.org", "Pass1", "Pass1", false,
         "Kindly accept terms and conditions before proceeding further!"},
        {"Robin", "robin@example.org", "Pass1", "Pass1", true, nullptr},
    };
    RegisterScreenManager& form = Register();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + "|" + r.email + "|" + r.password + "|" + r.confirm);
        form.m_userName_InputField->set_text(r.name);
        form.m_email_InputFeild->set_text(r.email);
        form.m_password_InputField->set_text(r.password);
        form.m_confirmPasswodr_InpuField->set_text(r.confirm);
        form.m_acceptTerms->set_is_on(r.terms);
        Run("tap OnRegisterButtonClicked\n");
        ExpectPopUp(r.message ? "Alert" : "Error", r.message ? r.message : "Please check your internet connection.");
        // The icon is checked just for the messages of the form, as the offline text isn't one of
        // its warnings.
        if (r.message) { EXPECT_EQ(UI().m_popUpManager->messageIcon->sprite().name, "Warning"); }
        Ok();
    }
    // Two empty parts still leave the joining characters, "+-". The row with this value passed, so
    // a telephone number may be left out altogether.
    EXPECT_EQ(form.m_phoneNumberWithCountryCode, "+-");
    // Half a telephone number is refused on the form rather than sent as "+-number".
    const std::pair<const char*, const char*> phones[][1] = {{{"", "7700900555"}}, {{"44", ""}}};
    const char* phoneMessages[] = {RegisterScreenManager::kNeedCountryCode, RegisterScreenManager::kNeedPhoneNumber};
    for (int i = 0; i < 2; ++i) {
        // The other fields still hold the valid entries of the last row, so the half-filled number
        // is the one thing left to complain about.
        form.m_countryCode_InputField->set_text(phones[i][0].first);
        form.m_phoneNumber_InputField->set_text(phones[i][0].second);
        Run("tap OnRegisterButtonClicked\n");
        ExpectPopUp("Alert", phoneMessages[i]);
        Ok();
    }
    EXPECT_TRUE(http.to("register").empty());
    // Every field stops at its cap, whatever is pasted.
    form.m_email_InputFeild->set_text(std::string(100000, 'a'));
    // The expected lengths are 254 for the e-mail, 128 for the password and 100 for the name; the
    // text is cut there, not refused.
    form.m_password_InputField->set_text(std::string(100000, 'a'));
    form.m_userName_InputField->set_text(std::string(100000, 'a'));
    EXPECT_EQ(form.m_email_InputFeild->text().size(), 254u);
    EXPECT_EQ(form.m_password_InputField->text().size(), 128u);
    EXPECT_EQ(form.m_userName_InputField->text().size(), 100u);
    // The e-mail field of the login form has the same cap as the one for registering.
    EXPECT_EQ(Login().m_loginEmailId_InputField->character_limit, 254);
}

TEST_F(CredentialScreen, TheClinicianDropDownFollowsTheClinic) {
    Open();
    Run("tap FetchClinicInfoAPIHit\n");
    RegisterScreenManager& form = Register();
    // Reads the options afresh at each call, because each choice of a clinic replaces them.
    auto clinicians = [&] { return form.m_clinician_Dropdown->options(); };

    // A clinic without clinicians stands in as its own only clinician, and locks the choice.
    Run("select m_clinic_DropDown 4\nexpect disabled m_clinician_Dropdown\n");
    EXPECT_EQ(clinicians(), (std::vector<std::string>{"Self-guided (no clinic)"}));
    // The clinic keeps its own id, "4", while the clinician's id stays "0", though its name stands
    // in the list.
    EXPECT_EQ(form.clinic_RefID, "4");
    EXPECT_EQ(form.clinician_RefID, "0");

    // Index 3 gives id "103", which can be told apart from the clinic's "1".
    Run("select m_clinic_DropDown 1\nselect m_clinician_Dropdown 3\n");
    EXPECT_EQ(form.clinician_RefID, "103");
    // Back to the placeholder: both ids "0", and the clinician drop-down locked again.
    Run("select m_clinic_DropDown 0\nexpect disabled m_clinician_Dropdown\nexpect text m_clinician_Dropdown Select Clinician\n");
    EXPECT_EQ(form.clinic_RefID, "0");
    EXPECT_EQ(form.clinician_RefID, "0");
    // The caption reads "Select Clinician", but the value -1 says that no option is chosen.
    EXPECT_EQ(form.m_clinician_Dropdown->value(), -1);

    // Choosing the same clinic again adds no second placeholder.
    Run("select m_clinic_DropDown 2\nselect m_clinic_DropDown 3\nselect m_clinic_DropDown 2\n");
    EXPECT_EQ(clinicians(), (std::vector<std::string>{"Select Clinician", "Dr. Sofia Marin", "Tom Whitaker, Therapist"}));
    // The stored list is counted too: the placeholder and two clinicians make three, even after
    // this clinic was chosen twice.
    EXPECT_EQ(form.clinicTeamInfo[2].second.size(), 3u);
    // Choosing the placeholder itself puts the id back to "0".
    Run("select m_clinician_Dropdown 0\n");
    EXPECT_EQ(form.clinician_RefID, "0");
    Run("select m_gender_Dropdown 3\n");
    EXPECT_EQ(form.gender_RefID, "F");

    // Back clears the form and leaves the clinic drop-downs empty until the next fetch.
    Run("type m_userName_InputField Robin\ntap OnBackFromSignUpClicked\nexpect visible m_entryScreen\n");
    EXPECT_EQ(form.m_userName_InputField->text(), "");
    EXPECT_TRUE(form.m_clinic_DropDown->options().empty());
    EXPECT_TRUE(form.m_clinician_Dropdown->options().empty());
    // The gender options don't come from the fetch, so all four outlast the clearing.
    EXPECT_EQ(form.m_gender_Dropdown->options().size(), 4u);

    // An empty list still opens the panel, with the placeholders alone.
    ClinicInfoData none;
    none.code = 200;
    none.data = ClinicInfo{};
    // A good status with no clinics in it counts as success, unlike the 500 below, which brings
    // the error pop-up.
    CredentialsAPIManager::Instance()->OnFetchClinicInfoResponseReceived(none);
    Run("expect visible m_registerScreen\n");
    EXPECT_EQ(form.m_clinic_DropDown->options(), (std::vector<std::string>{"Select Clinic"}));
    EXPECT_EQ(clinicians(), (std::vector<std::string>{"Select Clinician"}));
    ClinicInfoData failed;
    failed.code = 500;
    CredentialsAPIManager::Instance()->OnFetchClinicInfoResponseReceived(failed);
    ExpectPopUp("Error", "The request could not be processed. Please try again later!");
}

// Uses one real refusal and several made-up ones. A refusal that names one field empties that
// field and spares the user from typing the others again.
TEST_F(CredentialScreen, RegistrationRefusalsClearTheFieldTheyName) {
    MakeAccount("taken@example.org", "Some-pass1");
    Open();
    Run("tap FetchClinicInfoAPIHit\n"
        "type m_userName_InputField Robin\ntype m_email_InputFeild taken@example.org\n"
        "type m_password_InputField Pass-word1\ntype m_confirmPasswodr_InpuField Pass-word1\n"
        "type m_countryCode_InputField 44\ntype m_phoneNumber_InputField 7700\n"
        "toggle m_acceptTerms on\ntap OnRegisterButtonClicked\n");
    ExpectPopUp("Error", "The email has already been taken.");
    Ok();
    RegisterScreenManager& form = Register();
    // Just the address the service complained about is gone; name and telephone number are still
    // there.
    EXPECT_EQ(form.m_email_InputFeild->text(), "");
    EXPECT_EQ(form.m_userName_InputField->text(), "Robin");
    EXPECT_EQ(form.m_phoneNumber_InputField->text(), "7700");

    CredentialsAPIManager& api = *CredentialsAPIManager::Instance();
    RegisterData refused;
    refused.code = 422;
    // The "::" picks the global type; inside the fixture `Register` alone is the accessor method.
    refused.data = ::Register{};
    refused.data->error.phone_number = "The phone number has already been taken.";
    api.OnRegisterResponseReceived(refused);
    ExpectPopUp("Error", "The phone number has already been taken.");
    Ok();
    EXPECT_EQ(form.m_phoneNumber_InputField->text(), "");
    EXPECT_EQ(form.m_userName_InputField->text(), "Robin");

    // The telephone error set above is still in the object, so this answer names both fields and
    // the texts are joined by a line break.
    refused.data->error.email = "The email has already been taken.";
    api.OnRegisterResponseReceived(refused);
    ExpectPopUp("Error", "The email has already been taken.\nThe phone number has already been taken.");
    Ok();
    // With both named, the name is cleared as well, unlike after either single refusal.
    EXPECT_EQ(form.m_userName_InputField->text(), "");

    api.OnRegisterResponseReceived(RegisterData{});
    ExpectPopUp("Error", "The request could not be processed. Please try again later!");
    Ok();

    // A refusal of another field shows the service's own text, and the form says the rule.
    EXPECT_NE(UI().m_registerScreen->find_descendant("m_password_InputField")->children()[0]->get<engine::ui::Text>()->text().find(
                  "at least 6 characters"),
              std::string::npos);
    // The form was emptied above, so it is filled in again from the start. "abc" is enough for the
    // checks on the form, and the service is the one to refuse its three characters.
    Run("type m_userName_InputField Robin\ntype m_email_InputFeild new@example.org\n"
        "type m_password_InputField abc\ntype m_confirmPasswodr_InpuField abc\n"
        "toggle m_acceptTerms on\ntap OnRegisterButtonClicked\n");
    ExpectPopUp("Error", "The password must be at least 6 characters.");
    Ok();
    // A password error leaves the address in place.
    EXPECT_EQ(form.m_email_InputFeild->text(), "new@example.org");
}

TEST_F(CredentialScreen, AReturningUserWhoseServiceIsDownGoesOnToTheMapAsWhenOffline) {
    User& user = UserData::User();
    user.email = "down@example.org";
    user.password = "Far-hills1";
    user.isLoggedIn = true;
    ASSERT_TRUE(UserData::SaveUser());
    Services::Get().baseUrl = "http://127.0.0.1:1/api/";  // nothing listens there
    Open();
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), SceneName::MapScene);
    // The difference from being offline: the connection seems fine, so one request is tried and
    // fails before the app goes on to the map.
    EXPECT_EQ(http.to("login").size(), 1u);
    // A failed connection says nothing about the password, so the user stays signed in.
    EXPECT_TRUE(UserData::User().isLoggedIn);
}

// Enter in a form's last field sends the form; Escape goes back one panel at a time.
TEST_F(CredentialScreen, EnterSubmitsTheFormAndEscapeGoesBackAPanel) {
    MakeAccount("key@example.org", "Quiet-key42");
    Open();
    // Feeds key presses to the engine as input events, so they take the path of a real keyboard
    // instead of the driver's commands. The frames afterwards let the screen react.
    auto key = [this](int k) {
        render::InputEvent e;
        e.kind = render::InputKind::KeyDown;
        e.key = k;
        engine->queue_input(e);
        Frames(3);
    };
    Run("tap OnSelectLoginClicked\nexpect visible m_loginScreen\n");
    key(SDLK_ESCAPE);
    Run("expect visible m_entryScreen\nexpect hidden m_loginScreen\n");
    Run("tap FetchClinicInfoAPIHit\nexpect visible m_registerScreen\ntap OnTermsConditionsToggleClicked\n"
        "expect visible m_termsAgreementScreen\n");
    // Two presses are needed from the terms screen: the first uncovers the registration form, the
    // second leads back to the entry panel.
    key(SDLK_ESCAPE);
    Run("expect visible m_registerScreen\nexpect hidden m_termsAgreementScreen\n");
    key(SDLK_ESCAPE);
    Run("expect visible m_entryScreen\n");

    // The tap gives the password field the focus, so the text and the Enter key queued below go
    // there.
    Run("tap OnSelectLoginClicked\ntype m_loginEmailId_InputField key@example.org\n"
        "tap m_loginPassword_InputField\n");
    render::InputEvent typed;
    typed.kind = render::InputKind::TextInput;
    typed.text = "Quiet-key42";
    engine->queue_input(typed);
    // The text gets a frame of its own before Enter follows, so the form is complete when it is
    // sent.
    Frames(1);
    key(SDLK_RETURN);
    Run("wait 0.5\nexpect scene MapScene\n");
    EXPECT_EQ(http.to("login").size(), 1u);
}

TEST_F(CredentialScreen, ResendsTheConfirmationMailAndOpensTheTwoLinks) {
    MakeAccount("fen@example.org", "Low-cloud3");
    Open();
    Run("tap GoToTermsOfServiceLink\ntap GoForMailToLink\n");
    // Stops the test unless both links were opened, as both entries are read by index.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], CredentialSettings::TermsOfServiceUrl());
    EXPECT_EQ(opened[1], "mailto:" + CredentialSettings::SupportMailAddress());
    // The shipped page exists and carries the same words as the terms screen.
    if (opened[0].rfind("file://", 0) == 0) {
        std::ifstream page(opened[0].substr(7));
        std::stringstream html;
        html << page.rdbuf();
        EXPECT_NE(html.str().find("Wisp is not a medical device"), std::string::npos);
        EXPECT_NE(html.str().find("Sharing with your clinic"), std::string::npos);
    }
    EXPECT_TRUE(platform::OpenUrl::is_allowed(CredentialSettings::TermsOfServiceUrl()));
    // Local addresses: only absolute paths to .html pages.
    EXPECT_FALSE(platform::OpenUrl::is_allowed("file:///etc/passwd"));
    // Each of these ends in or contains a page name but breaks one rule: it climbs out with "..",
    // names a host, or carries a query.
    EXPECT_FALSE(platform::OpenUrl::is_allowed("file:///usr/share/../../etc/page.html"));
    EXPECT_FALSE(platform::OpenUrl::is_allowed("file://host/page.html"));
    EXPECT_FALSE(platform::OpenUrl::is_allowed("file:///page.html?x=1"));
    // With nothing to open a link, each says so and shows the address to copy.
    refuseOpens = true;
    Run("tap GoForMailToLink\n");
    ExpectPopUp("Information", CredentialsUIManager::LinkNotOpenedMessage(CredentialSettings::SupportMailLink()));
    // The address has to follow a line break, so that it starts a line of its own and is easy to
    // copy.
    EXPECT_NE(UI().m_popUpManager->messageLabel->text().find("\n" + CredentialSettings::SupportMailAddress()),
              std::string::npos);
    Shot("link-not-opened");  // the mail address is the same on every machine; the page's path is not
    Ok();
    Run("tap GoToTermsOfServiceLink\n");
    ExpectPopUp("Information", CredentialsUIManager::LinkNotOpenedMessage(CredentialSettings::TermsOfServiceUrl()));
    Ok();
    refuseOpens = false;

    // The mail is resent to whatever stands in the login form's e-mail field; no password is
    // needed.
    Run("tap OnSelectLoginClicked\ntype m_loginEmailId_InputField fen@example.org\ntap ResendMailAPIHit\n");
    ExpectPopUp("Success", "We have sent you a new confirmation e-mail.");
    Ok();
    // Success leads back to the entry panel, so the login panel has to be opened again for the
    // unknown address.
    Run("expect visible m_entryScreen\nexpect hidden m_loginScreen\n");
    Run("tap OnSelectLoginClicked\ntype m_loginEmailId_InputField nobody@example.org\ntap ResendMailAPIHit\n");
    ExpectPopUp("Error", "We could not find an account with that e-mail address.");
}

TEST_F(CredentialScreen, APressShrinksAButtonAndPlaysTheClickAndTheReleaseRestoresIt) {
    // Static, so the lambda below can count without capturing anything.
    static int clicks = 0;
    PressFeedback::playClick = [] { ++clicks; };
    Open();
    core::Node* button = driver->Find("OnSelectLoginClicked");
    ASSERT_NE(button, nullptr);
    // "press" holds the button down without letting go, which a "tap" wouldn't allow, so the
    // shrunken size can be measured in between.
    Run("press OnSelectLoginClicked\n");
    EXPECT_NEAR(button->local_scale.x, 0.9f, 1e-5);
    EXPECT_NEAR(button->local_scale.y, 0.9f, 1e-5);
    EXPECT_EQ(clicks, 1);
    Run("release OnSelectLoginClicked\n");
    EXPECT_NEAR(button->local_scale.x, 1.0f, 1e-5);
    // Letting go adds no second sound.
    EXPECT_EQ(clicks, 1);
    // The hook is global and would otherwise stay in place for the tests that follow.
    PressFeedback::playClick = nullptr;
    // Press and release together still count as a click, so the login panel has opened.
    Run("expect visible m_loginScreen\n");
}

}  // namespace
