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
#include "support/SceneEnvironment.hpp"

namespace dojo_test {

using engine::core::Node;

// A quiet tone, so the short test clips are not silence either.
inline engine::audio::ClipPtr Tone(const std::string& name, float seconds, float pitch) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * engine::audio::Clip::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(i * pitch);
    return engine::audio::make_clip(name, 1, std::move(samples));
}

class DojoTest : public testing_support::SceneEnvironment {
protected:
    // The game's own clips (made by code, a few seconds of work) instead of short tones.
    virtual bool RealSounds() const { return false; }

    DojoTest() : SceneEnvironment("wisp-dojo-") {}

    void BeforeScenes() override {
        SoundManager::SetAudio(&audio);
        Node& soundHost = engine->create_persistent("Sound");
        if (RealSounds()) SoundManager::Create(soundHost);
        else
            SoundManager::Create(soundHost, {Tone("app", 3, 0.03f), Tone("deep water", 3, 0.05f), Tone("mist", 3, 0.07f), Tone("star", 3, 0.09f)},
                                 {Tone("birds", 3, 0.11f), Tone("rain", 3, 0.13f), Tone("stream", 3, 0.15f), Tone("waves", 3, 0.17f)},
                                 {Tone("click", 0.2f, 0.3f)});
    }
    void AddScenes() override {
        app::RegisterMeditationScene(engine->scenes());
        engine->scenes().add("MapScene", BuildMapScene);
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"CredentialScene", "OracleModule", "BrushPainting", "ShrineModule", "JournalModule"})
            engine->scenes().add(name, [](Node& root) { app::AddInternet(root); });
    }
    void TearDown() override {
        SceneEnvironment::TearDown();
        SoundManager::SetAudio(nullptr);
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
    // Walks the set-up screens from the first to the ready screen with the stored choices.
    void ThroughSetup() {
        Run("tap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\n"
            "tap ShowWireFrameScreen\nwait 0.3\ntap ShowWireFrameScreen\nwait 0.3\nexpect visible StartMeditationSession");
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

    std::string token;  // the signed-in user's, kept for asking the service directly
    engine::audio::AudioSystem audio;
};

}  // namespace dojo_test
