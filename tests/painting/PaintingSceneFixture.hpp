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
#include "support/SceneEnvironment.hpp"

namespace painting_test {

using engine::core::Node;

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

class PaintingSceneTest : public testing_support::SceneEnvironment {
protected:
    PaintingSceneTest() : SceneEnvironment("wisp-paint-") {}

    void Configure(wisp::service::ServiceSettings& settings) override { settings.threads = 8; }
    // The app's files live in a folder of their own beside the service's.
    std::filesystem::path DataDirectory() override { return dir / "data"; }
    void AddScenes() override {
        app::RegisterPaintingScene(engine->scenes());
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"MapScene", "ShrineModule", "CredentialScene"})
            engine->scenes().add(name, [](Node& root) {
                Node& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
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

};

}  // namespace painting_test
