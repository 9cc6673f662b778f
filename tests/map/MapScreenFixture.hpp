#pragma once
// The world map against the real wisp-service on loopback: the platform services made for
// real in a temporary data directory, an offscreen display for screenshots, the map and the
// loader scenes as the app builds them, and the module scenes as plain stand-ins. A user is
// registered and signed in over plain HTTP, and their token put into the user record, as the
// credentials scene would leave it.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/ScriptDriver.hpp"
#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "loader/LoaderScene.hpp"
#include "map/MainMapScreenManager.hpp"
#include "map/MapScene.hpp"
#include "service/EmbeddedService.hpp"
#include "support/ReferenceImage.hpp"

namespace map_screen_test {

using engine::core::Node;

inline std::filesystem::path FreshDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("wisp-map-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class MapScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshDir();
        std::string why;
        // The app's embedded service, with more workers than the app gives it: each worker sits
        // on one kept-alive connection for up to ten seconds, and the map opens several at once.
        wisp::service::ServiceSettings settings;
        settings.host = "127.0.0.1";
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        settings.threads = 16;
        settings.weeklyInterval = weeklyInterval;
        if (auto started = wisp::service::EmbeddedService::start(settings)) service = std::move(*started);
        else why = started.error();
        ASSERT_NE(service, nullptr) << why;
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);

        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "prefs");
        credentials = std::make_unique<engine::platform::CredentialStore>(dir);
        Services& s = Services::Get();
        s = Services{};
        s.http = &http;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.appEvents = &events;
        s.dataDirectory = dir.string();
        s.baseUrl = service->baseUrl();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();

        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        engine->scenes().add("MapScene", BuildMapScene);
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"CredentialScene", "OracleModule", "MeditationModule", "BrushPainting",
                                 "ShrineModule", "JournalModule"})
            engine->scenes().add(name, [](Node& root) {
                Node& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        driver = std::make_unique<app::ScriptDriver>(*engine, app::ScriptHooks{.set_online = [this](bool on) { connectivity.set_connected(on); },
                                                                        .frame = [this] { Frame(); }});
    }

    void TearDown() override {
        driver.reset();
        engine.reset();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        Services::Get() = Services{};
        httpClient.reset();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // One frame as the headless app runs it: every exchange settles first.
    void Frame() {
        http.wait_all(std::chrono::seconds(20));
        engine->run_frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    httplib::Client Http() {
        httplib::Client c("127.0.0.1", service->port());
        c.set_read_timeout(20, 0);
        return c;
    }

    // Registers a user and signs in over plain HTTP; the record holds the token afterwards.
    void SignIn(const std::string& email = "ann@example.org", const std::string& password = "Calm-river-42") {
        auto c = Http();
        auto reg = c.Post("/api/register", httplib::Params{{"name", "Ann"}, {"email", email}, {"password", password},
                                                        {"c_password", password}});
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg->status, 200) << reg->body;
        Login(email, password);
        User& u = UserData::User();
        u.name = "Ann";
        u.email = email;
        u.password = password;
        u.isLoggedIn = true;
        ASSERT_TRUE(UserData::SaveUser());
    }
    void Login(const std::string& email, const std::string& password) {
        auto c = Http();
        auto res = c.Post("/api/login", httplib::Params{{"login", email}, {"password", password}, {"device_token", ""}});
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        UserData::User().token = (*engine::json::parse(res->body))["data"]["token"].get<std::string>();
    }
    // The modules as the service holds them, asked with a session of its own.
    std::string ServiceStatus(const std::string& module, const std::string& email = "ann@example.org",
                              const std::string& password = "Calm-river-42") {
        auto c = Http();
        auto login = c.Post("/api/login", httplib::Params{{"login", email}, {"password", password}});
        if (!login || login->status != 200) return "<no sign-in>";
        const std::string token = (*engine::json::parse(login->body))["data"]["token"].get<std::string>();
        auto res = c.Get("/api/user/modules", httplib::Headers{{"Authorization", "Bearer " + token}});
        if (!res || res->status != 200) return "<no modules>";
        const auto body = engine::json::parse(res->body);
        if (!body) return "<unreadable>";
        for (const auto& m : (*body)["data"]["modules"])
            if (m["name"] == module) return m["status"].get<std::string>();
        return "<absent>";
    }

    void OpenMap() {
        engine->load_scene("MapScene");
        Frames(8);  // the opening's requests and their answers
    }
    MainMapScreenManager& Map() {
        auto* m = MainMapScreenManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void Run(const std::string& script) {
        EXPECT_EQ(driver->Run(script), app::ScriptDriver::Passed) << driver->message();
    }
    bool Shown(const std::string& name) {
        Node* n = engine->scene_root() ? engine->scene_root()->find_descendant(name) : nullptr;
        return n && n->active_in_hierarchy();
    }
    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        engine->request_draw();
        Frame();
        std::string error;
        {
            auto saved = display->save_png((folder / (name + ".png")).string());
            EXPECT_TRUE(saved) << saved.error();
        }
        EXPECT_TRUE(testing_support::MatchesReference((folder / (name + ".png")).string(), referencePrefix + name));
    }

    // Screens of other scenes built on this fixture keep their reference images under their own name.
    std::string referencePrefix = "map-";
    // How long the service waits before it asks the next weekly question.
    std::chrono::seconds weeklyInterval{7 * 24 * 3600};
    std::filesystem::path dir;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    std::unique_ptr<engine::render::SdlDisplay> display;
    // Made per test and dropped before the service stops, so no kept-alive connection holds the
    // service's workers at its stop.
    std::unique_ptr<engine::platform::HttpClient> httpClient = std::make_unique<engine::platform::HttpClient>();
    engine::platform::HttpClient& http = *httpClient;
    engine::platform::ScriptedConnectivity connectivity{true};
    engine::platform::AppEventsRecorder events;
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
};

}  // namespace map_screen_test
