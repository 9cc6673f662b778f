// The program's start-up scene makes the one analytics object of the run, which starts the
// desktop app-events sink and stays when the start-up scene hands over; its events land as
// JSON lines in the data directory's file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Scenes.hpp"
#include "core/GameFixture.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/AppEventsFileSink.hpp"

namespace {

// The sink and the Services entries are set up before the engine, because the start scene
// initialises the sink while it runs. The inner block then destroys the engine before the file is
// read back.
TEST(StartUpAnalytics, TheStartSceneMakesThePersistentAnalyticsHostAndEventsReachTheFile) {
    const auto dir = testing_support::FreshDir("startup-analytics");
    const auto file = dir / "app-events.jsonl";
    engine::platform::AppEventsFileSink sink(file);
    // Services outlives a single test, so it is emptied before use. Its appEvents entry is a plain
    // pointer to the local sink, which is why the same reset comes again before this function
    // returns.
    Services::Get() = Services{};
    Services::Get().appEvents = &sink;
    Services::Get().dataDirectory = dir.string();
    engine::data::Console::Capture console;
    {
        engine::core::Engine engine;
        app::RegisterScenes(engine.scenes());
        engine.load_scene(SceneName::Start);
        // Gives the hand-over at most ten frames, so a start scene that never moves on fails the
        // next check instead of looping forever.
        for (int i = 0; i < 10 && engine.active_scene_name() != SceneName::CredentialScene; ++i)
            engine.run_frame();
        ASSERT_EQ(engine.active_scene_name(), SceneName::CredentialScene);

        FbAnalyticsManager* manager = FbAnalyticsManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(engine.persistent_root().get_in_children<FbAnalyticsManager>(), manager);
        EXPECT_TRUE(sink.is_initialized());
        EXPECT_TRUE(console.contains("App events: SDK initialised"));

        FbAnalyticsManager::LogCompleteRegistrationEvent("register");
        FbAnalyticsManager::LogAddPaymentInfoEvent(1);
    }
    EXPECT_EQ(FbAnalyticsManager::Instance(), nullptr);  // gone with the engine

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    // A line that is not valid JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "fb_mobile_complete_registration");
    EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"fb_registration_method", "register"}}));
    EXPECT_EQ(lines[1]["event"], "fb_mobile_add_payment_info");
    // Keys are compared exactly, including the blank at the end of the second one, so altering its
    // spelling in the manager breaks this check.
    EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"fb_success", 1}, {"Oracle unloacked ", "Oracle"}}));

    Services::Get() = Services{};
    std::filesystem::remove_all(dir);
}

}  // namespace
