// The analytics object: one per run, the SDK started once, every event's exact name and
// parameters, and the app's clock held while the SDK covers the app.

#include <functional>
#include <string>

#include "core/GameFixture.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "engine/platform/AppEventsRecorder.hpp"

using engine::platform::AppEventParameters;
using engine::platform::AppEventsRecorder;
using testing_support::GameFixture;

namespace {

// Drives the analytics manager inside a small engine, with a recorder in place of the platform
// SDK. SetUp registers a "Start" scene whose root carries the manager and an empty "MapScene",
// then loads "Start" and runs one frame, so a test begins with a live instance. The static log
// calls and the clock are then checked against what the recorder saw or was told.
class FbAnalyticsManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Set before "Start" is loaded, so the recorder is already in place when the manager is
        // created.
        Services::Get().appEvents = &recorder;
        engine->scenes().add("Start", [](engine::core::Node& root) {
            root.add_child("FbAnalyticsManager").add<FbAnalyticsManager>();
        });
        engine->scenes().add("MapScene", [](engine::core::Node&) {});
        engine->load_scene("Start");
        Frame();
    }
    AppEventsRecorder recorder;
};

TEST_F(FbAnalyticsManagerTest, OneInstanceSurvivesSceneChangesAndStartsTheSdkOnce) {
    FbAnalyticsManager* first = FbAnalyticsManager::Instance();
    ASSERT_NE(first, nullptr);
    engine->load_scene("MapScene");
    Frame();
    EXPECT_EQ(FbAnalyticsManager::Instance(), first);
    engine->load_scene("Start");  // the start scene's own object meets the live one and goes
    Frames(2);
    EXPECT_EQ(FbAnalyticsManager::Instance(), first);
    // The survivor hangs under the persistent root, outside the loaded scene, so a scene change
    // does not take it away.
    EXPECT_EQ(engine->persistent_root().get_in_children<FbAnalyticsManager>(), first);
    EXPECT_EQ(engine->scene_root()->get_in_children<FbAnalyticsManager>(), nullptr);
    // "Start" was loaded twice, in SetUp and above, yet the count stays at one.
    EXPECT_EQ(recorder.initialize_calls(), 1);
}

TEST_F(FbAnalyticsManagerTest, EveryEventGoesOutWithItsExactNameAndParameters) {
    struct Case {
        std::function<void()> log;
        std::string name;
        AppEventParameters parameters;
    };
    // Keys must match character for character, trailing space included, and numbers are expected
    // as std::int64_t. The first argument of LogCompleteTutorialEvent appears in no expected
    // parameter.
    const Case cases[] = {
        {[] { FbAnalyticsManager::LogCompleteRegistrationEvent("register"); },
         "fb_mobile_complete_registration", {{"fb_registration_method", std::string("register")}}},
        {[] { FbAnalyticsManager::LogViewContentEvent("Meditation"); }, "fb_mobile_content_view",
         {{"fb_content_type", std::string("Meditation")}}},
        {[] { FbAnalyticsManager::LogCompleteTutorialEvent("unused", "Journal", 1); },
         "fb_mobile_tutorial_completion",
         {{"fb_content_id", std::string("Journal")}, {"fb_success", std::int64_t{1}}}},
        {[] { FbAnalyticsManager::LogAchieveLevelEvent("Painting"); }, "fb_mobile_level_achieved",
         {{"fb_level", std::string("Painting")}}},
        {[] { FbAnalyticsManager::LogUnlockAchievementEvent("Dojo"); },
         "fb_mobile_achievement_unlocked", {{"fb_description", std::string("Dojo")}}},
        {[] { FbAnalyticsManager::LogAddPaymentInfoEvent(1); }, "fb_mobile_add_payment_info",
         {{"fb_success", std::int64_t{1}}, {"Oracle unloacked ", std::string("Oracle")}}},
    };
    for (const auto& c : cases) {
        // Comparing with the earlier size catches a call that logs nothing or logs twice, and the
        // assertion stops the test before back() could read an empty list.
        const std::size_t before = recorder.events().size();
        c.log();
        ASSERT_EQ(recorder.events().size(), before + 1) << c.name;
        EXPECT_EQ(recorder.events().back(), (AppEventsRecorder::Event{c.name, c.parameters}));
    }
}

TEST_F(FbAnalyticsManagerTest, TheClockStopsWhileTheSdkHidesTheAppAndRunsAgainAfter) {
    Frames(2);
    const double before = engine->clock().time();
    recorder.set_app_shown(false);
    // No frame runs between hiding the app and this check, so the scale has to change within the
    // call itself.
    EXPECT_EQ(engine->clock().time_scale(), 0.0f);
    Frames(5);
    EXPECT_EQ(engine->clock().time(), before);
    recorder.set_app_shown(true);
    EXPECT_EQ(engine->clock().time_scale(), 1.0f);
    Frames(5);
    EXPECT_GT(engine->clock().time(), before);
}

}  // namespace
