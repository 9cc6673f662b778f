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
#include "support/SceneEnvironment.hpp"

namespace journal_test {

using engine::core::Node;

class JournalTest : public testing_support::SceneEnvironment {
  protected:
    JournalTest() : SceneEnvironment("wisp-journal-") {}

    void Configure(wisp::service::ServiceSettings& settings) override { settings.threads = 8; }
    void AddScenes() override { app::RegisterScenes(engine->scenes()); }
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

    Node* Find(const std::string& name) { return driver->Find(name); }
    std::string Scene() { return engine->active_scene_name(); }
    // The driver's screenshot command for `name`, saved where Screenshot saves.
    std::string Shot(const std::string& name) {
        return "screenshot " + ScreenshotPath(name).string() + "\n";
    }

    std::string serviceToken;
};

}  // namespace journal_test
