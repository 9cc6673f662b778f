#pragma once
// The painting module's scene as the app registers it, against the real wisp-service on
// loopback: the platform services made for real in a temporary data directory, an offscreen
// display, the loader, and a plain stand-in for the map. A user is registered and signed in
// over plain HTTP, and the record gets their token, the word catalogue and the module states
// from the service, as the credentials scene and the map would leave them.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/ScriptDriver.hpp"
#include "app/Scenes.hpp"
#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Json.hpp"
#include "engine/image/Image.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "loader/LoaderScene.hpp"
#include "service/EmbeddedService.hpp"

namespace painting_test {

using engine::core::Node;

inline std::filesystem::path FreshDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("wisp-paint-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The screen point of a point of the painting area, as the driver's commands take it.
inline std::string At(float x, float y) {
    constexpr float kX = 400, kY = 150;
    return std::to_string(static_cast<int>(kX + x)) + " " + std::to_string(static_cast<int>(kY + y));
}

inline engine::render::Color Pixel(const engine::image::Image& image, int x, int y) {
    const auto* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline void ExpectNear(engine::render::Color a, engine::render::Color b, int tolerance, const char* what) {
    EXPECT_LE(std::abs(a.r - b.r), tolerance) << what;
    EXPECT_LE(std::abs(a.g - b.g), tolerance) << what;
    EXPECT_LE(std::abs(a.b - b.b), tolerance) << what;
}

class PaintingSceneTest : public ::testing::Test {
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
        std::filesystem::create_directories(dir / "data");
        s.dataDirectory = (dir / "data").string();
        s.baseUrl = service->baseUrl();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();

        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterPaintingScene(engine->scenes());
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"MapScene", "ShrineModule", "CredentialScene"})
            engine->scenes().add(name, [](Node& root) {
                Node& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        driver = std::make_unique<app::ScriptDriver>(
            *engine, app::ScriptHooks{.set_online = [this](bool on) { connectivity.set_connected(on); },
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

    // Registers and signs in; the record holds the token, the catalogue, the words picked
    // and the module states afterwards.
    void SignIn(std::vector<std::string> words = {"Calm", "Joyful", "Loved"}) {
        const std::string email = "ann@example.org", password = "Calm-river-42";
        auto c = Http();
        auto reg = c.Post("/api/register", httplib::Params{{"name", "Ann"}, {"email", email}, {"password", password},
                                                        {"c_password", password}});
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg->status, 200) << reg->body;
        auto res = c.Post("/api/login", httplib::Params{{"login", email}, {"password", password}, {"device_token", ""}});
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        const auto body = *engine::json::parse(res->body);
        User& u = UserData::User();
        u.name = "Ann";
        u.email = email;
        u.password = password;
        u.isLoggedIn = true;
        u.token = body["data"]["token"].get<std::string>();
        ASSERT_TRUE(engine::json::read(body["data"]["words"], u.wordData.words));
        u.painting.words = std::move(words);
        u.meditation.timeMeditated = 180.7f;
        auto modules = c.Get("/api/user/modules", httplib::Headers{{"Authorization", "Bearer " + u.token}});
        ASSERT_TRUE(modules);
        ModuleAvailabilityData data;
        ASSERT_TRUE(engine::json::read(*engine::json::parse(modules->body), data));
        data.code = 200;
        u.modulesData = data;
        ASSERT_TRUE(UserData::SaveUser());
    }
    // The paintings the service lists for the user.
    engine::json::Json ServicePaintings() {
        auto c = Http();
        auto res = c.Get("/api/user/paintings?words=true",
                         httplib::Headers{{"Authorization", "Bearer " + UserData::User().token}});
        if (!res || res->status != 200) return engine::json::Json::array();
        return (*engine::json::parse(res->body))["data"]["paintings"];
    }

    void OpenPainting() {
        engine->load_scene("BrushPainting");
        Frames(3);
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
        auto saved = display->save_png((folder / (name + ".png")).string());
        EXPECT_TRUE(saved) << saved.error();
    }

    std::filesystem::path dir;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<engine::platform::HttpClient> httpClient = std::make_unique<engine::platform::HttpClient>();
    engine::platform::HttpClient& http = *httpClient;
    engine::platform::ScriptedConnectivity connectivity{true};
    engine::platform::AppEventsRecorder events;
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
};

}  // namespace painting_test
