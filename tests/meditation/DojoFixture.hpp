#pragma once
// The meditation scene as the app registers it, against the real wisp-service on loopback:
// the platform services made for real in a temporary data directory, an offscreen display
// for screenshots, the sound owner on a silent audio system whose channels and mix can be
// read, the map and the loader as the app builds them, and the other modules as plain
// stand-ins. A user is registered and signed in over plain HTTP, and the token, the word
// catalogue and the module states put into the user record, as sign-in and the map leave them.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Scenes.hpp"
#include "app/ScriptDriver.hpp"
#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "loader/LoaderScene.hpp"
#include "map/MapScene.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/MeditationUIManager.hpp"
#include "meditation/MusicSelector.hpp"
#include "scenery/WispAnimator.hpp"
#include "scenery/SoundManager.hpp"
#include "service/EmbeddedService.hpp"

namespace dojo_test {

using engine::core::Node;

inline std::filesystem::path FreshDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("wisp-dojo-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A quiet tone, so the short test clips are not silence either.
inline engine::audio::ClipPtr Tone(const std::string& name, float seconds, float pitch) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * engine::audio::Clip::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(i * pitch);
    return engine::audio::make_clip(name, 1, std::move(samples));
}

class DojoTest : public ::testing::Test {
protected:
    // The game's own clips (made by code, a few seconds of work) instead of short tones.
    virtual bool RealSounds() const { return false; }

    void SetUp() override {
        dir = FreshDir();
        std::string why;
        wisp::service::ServiceSettings settings;
        settings.host = "127.0.0.1";
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        settings.threads = 16;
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
        SoundManager::SetAudio(&audio);

        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        Node& soundHost = engine->create_persistent("Sound");
        if (RealSounds()) SoundManager::Create(soundHost);
        else
            SoundManager::Create(soundHost, {Tone("app", 3, 0.03f), Tone("deep water", 3, 0.05f), Tone("mist", 3, 0.07f), Tone("star", 3, 0.09f)},
                                 {Tone("birds", 3, 0.11f), Tone("rain", 3, 0.13f), Tone("stream", 3, 0.15f), Tone("waves", 3, 0.17f)},
                                 {Tone("click", 0.2f, 0.3f)});
        app::RegisterMeditationScene(engine->scenes());
        engine->scenes().add("MapScene", BuildMapScene);
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"CredentialScene", "OracleModule", "BrushPainting", "ShrineModule", "JournalModule"})
            engine->scenes().add(name, [](Node& root) { app::AddInternet(root); });
        driver = std::make_unique<app::ScriptDriver>(
            *engine, app::ScriptHooks{.set_online = [this](bool on) { connectivity.set_connected(on); },
                                      .frame = [this] { Frame(); }});
    }

    void TearDown() override {
        driver.reset();
        engine.reset();
        SoundManager::SetAudio(nullptr);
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

    // Registers and signs in; the record holds the token, the words and the modules afterwards.
    void SignIn(const std::string& email = "ann@example.org", const std::string& password = "Calm-river-42") {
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
        u.token = token = body["data"]["token"].get<std::string>();
        engine::json::read(body["data"]["words"], u.wordData.words);
        u.name = "Ann";
        u.email = email;
        u.password = password;
        u.isLoggedIn = true;
        RefreshModules();
    }
    // The module states as the map stores them.
    void RefreshModules() {
        auto c = Http();
        auto res = c.Get("/api/user/modules", httplib::Headers{{"Authorization", "Bearer " + UserData::User().token}});
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        ModuleAvailabilityData record = engine::json::from_text<ModuleAvailabilityData>(res->body);
        record.code = 200;
        ASSERT_TRUE(record.data);
        for (auto& m : record.data->modules) m.SetBadge();
        UserData::User().modulesData = std::move(record);
        ASSERT_TRUE(UserData::SaveUser());
    }
    // What the service holds, asked with the user's token: a module's record (total, status)
    // and the last feeling words (as the next sign-in would bring them).
    engine::json::Json ServiceModule(const std::string& module) {
        auto c = Http();
        auto res = c.Get("/api/user/modules", httplib::Headers{{"Authorization", "Bearer " + token}});
        if (!res || res->status != 200) {
            ADD_FAILURE() << "modules: " << (res ? res->status : -1) << " " << (res ? res->body : "");
            return {};
        }
        const engine::json::Json body = engine::json::parse(res->body).value_or(engine::json::Json());
        for (const auto& m : body["data"]["modules"])
            if (m["name"] == module) return m;
        return {};
    }
    std::vector<std::string> ServiceFeelingWords() {
        auto c = Http();
        auto login = c.Post("/api/login", httplib::Params{{"login", "ann@example.org"}, {"password", "Calm-river-42"}});
        std::vector<std::string> words;
        if (login && login->status == 200)
            engine::json::read((*engine::json::parse(login->body))["data"]["feeling_words"], words);
        return words;
    }
    int LocalMeditationTotal() {
        auto& modules = UserData::User().modulesData;
        return modules && modules->data && modules->data->GetModule("Meditation")
                   ? modules->data->GetModule("Meditation")->total
                   : -1;
    }

    // Opens the dojo and waits out its first second; with `pastTutorial` the tutorial counts
    // as seen, so the first set-up screen shows.
    void OpenDojo(bool pastTutorial = true) {
        if (pastTutorial) PlayerPrefManager::MeditationModuleStarted(true);
        engine->load_scene("MeditationModule");
        Seconds(1.2);
    }
    MeditationControlsManager& Controls() {
        auto* ui = MeditationUIManager::Instance();
        EXPECT_TRUE(ui && ui->m_ExerciseScreenManager);
        return *ui->m_ExerciseScreenManager;
    }
    Node* Find(const std::string& name) { return driver->Find(name); }
    Node* FindAny(const std::string& name) { return driver->Find(name, true); }
    engine::ui::Toggle& ToggleOf(const std::string& name) {
        Node* n = FindAny(name);
        EXPECT_NE(n, nullptr) << name;
        return *n->get<engine::ui::Toggle>();
    }
    bool Shown(const std::string& name) {
        Node* n = FindAny(name);
        return n && n->active_in_hierarchy();
    }
    void Run(const std::string& script) {
        EXPECT_EQ(driver->Run(script), app::ScriptDriver::Passed) << driver->message();
    }
    // Walks the set-up screens from the first to the ready screen with the stored choices.
    void ThroughSetup() {
        Run("tap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\n"
            "tap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\nexpect visible StartMeditationSession");
    }
    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        engine->request_draw();
        Frame();
        auto saved = display->save_png((folder / (name + ".png")).string());
        EXPECT_TRUE(saved) << saved.error();
    }
    std::vector<std::string> QueuedEndpoints() {
        std::vector<std::string> out;
        for (const auto& r : UserData::MissedAPIs().m_Request_List) out.push_back(r.endpoint);
        return out;
    }
    // The root mean square of one mixed second of every channel together.
    float MixedLoudness(double seconds = 1.0) {
        const int frames = static_cast<int>(seconds * engine::audio::Clip::kSampleRate);
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        audio.mixer().render(out.data(), frames);
        double sum = 0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(sum / out.size()));
    }

    std::filesystem::path dir;
    std::string token;  // the signed-in user's, kept for asking the service directly
    std::unique_ptr<wisp::service::EmbeddedService> service;
    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<engine::platform::HttpClient> httpClient = std::make_unique<engine::platform::HttpClient>();
    engine::platform::HttpClient& http = *httpClient;
    engine::platform::ScriptedConnectivity connectivity{true};
    engine::platform::AppEventsRecorder events;
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    engine::audio::AudioSystem audio;
    std::unique_ptr<engine::core::Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
};

}  // namespace dojo_test
