#pragma once
// The journal scenes against the real wisp-service on loopback: the platform services made
// for real in a temporary data directory, an offscreen display for screenshots, and every
// scene as the app registers it. A user is registered and signed in over plain HTTP, the
// modules put into the user record as the map would leave them, and "Journal" opened.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Scenes.hpp"
#include "app/ScriptDriver.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "service/EmbeddedService.hpp"

namespace journal_test {

using engine::core::Node;

inline std::filesystem::path FreshDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("wisp-journal-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class JournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = FreshDir();
        std::string why;
        wisp::service::ServiceSettings settings;
        settings.host = "127.0.0.1";
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        settings.threads = 8;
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
        engine->add_frame_hook(engine::core::FramePhase::AfterInput,
                               [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterScenes(engine->scenes());
        driver = std::make_unique<app::ScriptDriver>(
            *engine,
            app::ScriptHooks{.set_online = [this](bool on) { connectivity.set_connected(on); },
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
    // The service's own view, with the token of the sign-in (whatever the record holds later).
    httplib::Headers Bearer() { return {{"Authorization", "Bearer " + serviceToken}}; }

    // Registers and signs in; the record then holds the token and the modules the service
    // sends, with "Journal" open as a meditation's feeling words would leave it.
    void SignIn(const std::string& email = "ann@example.org",
                const std::string& password = "Calm-river-42") {
        auto c = Http();
        auto reg = c.Post("/api/register", httplib::Params{{"name", "Ann"},
                                                           {"email", email},
                                                           {"password", password},
                                                           {"c_password", password}});
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg->status, 200) << reg->body;
        auto res =
            c.Post("/api/login",
                   httplib::Params{{"login", email}, {"password", password}, {"device_token", ""}});
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        User& u = UserData::User();
        u.token = serviceToken =
            (*engine::json::parse(res->body))["data"]["token"].get<std::string>();
        u.name = "Ann";
        u.email = email;
        u.password = password;
        u.isLoggedIn = true;
        auto modules = c.Get("/api/user/modules", Bearer());
        ASSERT_TRUE(modules);
        ASSERT_EQ(modules->status, 200) << modules->body;
        ModuleAvailabilityData data;
        ASSERT_TRUE(engine::json::from_text(modules->body, data));
        u.modulesData = data;
        ASSERT_TRUE(u.modulesData->data);
        u.modulesData->data->UnlockModule("Journal");
        u.recentlyUnlockedModuleName.clear();
        ASSERT_TRUE(UserData::SaveUser());
    }
    ModuleDetails& JournalModule() {
        return *UserData::User().modulesData->data->GetModule("Journal");
    }

    // The entries the service holds, as it lists them.
    std::vector<engine::json::Json> ServiceEntries() {
        auto c = Http();
        auto res = c.Get("/api/user/journals", Bearer());
        std::vector<engine::json::Json> out;
        if (!res || res->status != 200) return out;
        auto body = engine::json::parse(res->body);
        if (!body) return out;
        for (const auto& e : (*body)["data"]["journals"]) out.push_back(e);
        return out;
    }
    std::vector<std::string> QueuedEndpoints() {
        std::vector<std::string> out;
        for (const auto& r : UserData::MissedAPIs().m_Request_List) out.push_back(r.endpoint);
        return out;
    }

    void Run(const std::string& script) {
        EXPECT_EQ(driver->Run(script), app::ScriptDriver::Passed) << driver->message();
    }
    Node* Find(const std::string& name) { return driver->Find(name); }
    bool Shown(const std::string& name) {
        Node* n = engine->scene_root() ? engine->scene_root()->find_descendant(name) : nullptr;
        return n && n->active_in_hierarchy();
    }
    std::string Scene() { return engine->active_scene_name(); }
    std::filesystem::path ScreenshotPath(const std::string& name) {
        const auto folder = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        return folder / (name + ".png");
    }
    // The driver's screenshot command for `name`, saved where Screenshot saves.
    std::string Shot(const std::string& name) {
        return "screenshot " + ScreenshotPath(name).string() + "\n";
    }
    void Screenshot(const std::string& name) {
        engine->request_draw();
        Frame();
        auto saved = display->save_png(ScreenshotPath(name).string());
        EXPECT_TRUE(saved) << saved.error();
    }

    std::filesystem::path dir;
    std::string serviceToken;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<engine::platform::HttpClient> httpClient =
        std::make_unique<engine::platform::HttpClient>();
    engine::platform::HttpClient& http = *httpClient;
    engine::platform::ScriptedConnectivity connectivity{true};
    engine::platform::AppEventsRecorder events;
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
};

}  // namespace journal_test
