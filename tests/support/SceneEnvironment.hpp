#pragma once
// What every scene test stands on: the app's embedded service on a loopback port in a fresh
// folder, an offscreen display, the platform services made for real (preferences, credential
// store, HTTP over libcurl, scripted connectivity, recorded app events), a headless engine with
// the app's frame hooks, and the script driver. A fixture adds its scenes in AddScenes and may
// change the service's settings, the data folder and what happens before the scenes.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ScriptDriver.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "service/EmbeddedService.hpp"

namespace testing_support {

inline std::filesystem::path FreshTestDir(const std::string& prefix) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class SceneEnvironment : public ::testing::Test {
protected:
    // The folder's name starts with `prefix`.
    explicit SceneEnvironment(std::string prefix = "wisp-scene-") : prefix_(std::move(prefix)) {}

    // The service's settings before it starts (its folders and port are set already).
    virtual void Configure(wisp::service::ServiceSettings& settings) {}
    // The app's data folder: the test folder itself unless a fixture wants another.
    virtual std::filesystem::path DataDirectory() { return dir; }
    // Runs after the platform services are in place, before AddScenes.
    virtual void BeforeScenes() {}
    virtual void AddScenes() {}
    // Runs first in TearDown, while the engine still exists.
    virtual void BeforeTearDown() {}

    void SetUp() override {
        dir = FreshTestDir(prefix_);
        wisp::service::ServiceSettings settings;
        settings.host = "127.0.0.1";
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        // More workers than the app's client opens connections: each sits on one kept-alive
        // connection for a while, and screens open several at once.
        settings.threads = 16;
        Configure(settings);
        auto started = wisp::service::EmbeddedService::start(settings);
        ASSERT_TRUE(started) << started.error();
        service = std::move(*started);
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);

        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "prefs");
        credentials = std::make_unique<engine::platform::CredentialStore>(dir);
        const auto data = DataDirectory();
        std::filesystem::create_directories(data);
        Services& s = Services::Get();
        s = Services{};
        s.http = &http;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.appEvents = &events;
        s.dataDirectory = data.string();
        s.baseUrl = service->baseUrl();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();

        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        BeforeScenes();
        AddScenes();
        driver = std::make_unique<app::ScriptDriver>(
            *engine, app::ScriptHooks{.set_online = [this](bool on) { connectivity.set_connected(on); },
                                      .frame = [this] { Frame(); }});
    }

    void TearDown() override {
        BeforeTearDown();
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

    void Run(const std::string& script) {
        EXPECT_EQ(driver->Run(script), app::ScriptDriver::Passed) << driver->message();
    }
    // Whether a node of that name is in the scene and shown.
    bool Shown(const std::string& name) {
        engine::core::Node* n = engine->scene_root() ? engine->scene_root()->find_descendant(name) : nullptr;
        return n && n->active_in_hierarchy();
    }
    // The endpoints waiting in the offline queue, oldest first.
    std::vector<std::string> QueuedEndpoints() {
        std::vector<std::string> out;
        for (const auto& r : UserData::MissedAPIs().m_Request_List) out.push_back(r.endpoint);
        return out;
    }
    std::filesystem::path ScreenshotPath(const std::string& name) {
        const auto folder = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        return folder / (name + ".png");
    }
    // Draws a frame and saves it as screenshots/<name>.png; returns the file.
    std::filesystem::path Screenshot(const std::string& name) {
        engine->request_draw();
        Frame();
        const auto file = ScreenshotPath(name);
        auto saved = display->save_png(file.string());
        EXPECT_TRUE(saved) << saved.error();
        return file;
    }

    httplib::Client Http() {
        httplib::Client c("127.0.0.1", service->port());
        c.set_read_timeout(20, 0);
        return c;
    }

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

private:
    std::string prefix_;
};

}  // namespace testing_support
