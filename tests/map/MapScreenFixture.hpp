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
#include "support/SceneEnvironment.hpp"

namespace map_screen_test {

using engine::core::Node;

class MapScreenTest : public testing_support::SceneEnvironment {
protected:
    MapScreenTest() : SceneEnvironment("wisp-map-") {}

    void Configure(wisp::service::ServiceSettings& settings) override { settings.weeklyInterval = weeklyInterval; }
    void AddScenes() override {
        engine->scenes().add("MapScene", BuildMapScene);
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"CredentialScene", "OracleModule", "MeditationModule", "BrushPainting",
                                 "ShrineModule", "JournalModule"})
            engine->scenes().add(name, [](Node& root) {
                Node& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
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
    // Saves the screenshot and compares it with its reference picture.
    void Screenshot(const std::string& name) {
        const auto file = SceneEnvironment::Screenshot(name);
        EXPECT_TRUE(testing_support::MatchesReference(file.string(), referencePrefix + name));
    }

    // Screens of other scenes built on this fixture keep their reference images under their own name.
    std::string referencePrefix = "map-";
    // How long the service waits before it asks the next weekly question.
    std::chrono::seconds weeklyInterval{7 * 24 * 3600};
};

}  // namespace map_screen_test
