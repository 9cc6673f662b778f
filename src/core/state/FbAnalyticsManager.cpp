/*
 * Reports the app's milestones to the platform's app-event sink. One instance, kept across scene
 * loads, initialises the sink and supplies its two callbacks; the Log methods each build one
 * event's name and parameters and pass them to Send, which looks the sink up anew each time.
 */
#include "core/state/FbAnalyticsManager.hpp"

#include <cstdint>

#include "core/net/Services.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/AppEventsSink.hpp"

using engine::platform::AppEventParameters;

namespace {

// Without a sink the event is dropped silently, so callers need no check of their own.
void Send(const std::string& name, const AppEventParameters& parameters) {
    if (auto* sink = Services::Get().appEvents) sink->log_event(name, parameters);
}

}  // namespace

void FbAnalyticsManager::awake() {
    // The first instance stays. A later one, made when its scene loads again, removes its own node
    // and returns before it can touch the pointer or the sink.
    if (m_instance && m_instance != this) {
        node().destroy();
        return;
    }
    m_instance = this;
    engine().dont_destroy_on_load(node());
    auto* sink = Services::Get().appEvents;
    if (sink && !sink->is_initialized()) sink->initialize(&OnInitialized, &OnHideUnity);
}

void FbAnalyticsManager::on_destroy() {
    // A duplicate being destroyed must not clear the pointer to the instance that stays.
    if (m_instance == this) m_instance = nullptr;
}

void FbAnalyticsManager::OnInitialized(bool initialized) {
    engine::data::Console::log(initialized ? "App events: SDK initialised"
                                           : "<color=red>App events: SDK failed to initialise</color>");
}

// While the SDK covers the app with its own screens, animations and timers wait.
void FbAnalyticsManager::OnHideUnity(bool isGameShown) {
    // Scale 0 stops the engine's scaled time and 1 runs it at normal speed; any other scale set
    // before is not restored.
    if (auto* engine = engine::core::Engine::current())
        engine->clock().set_time_scale(isGameShown ? 1.0f : 0.0f);
}

void FbAnalyticsManager::LogCompleteRegistrationEvent(const std::string& registrationMethod) {
    Send("fb_mobile_complete_registration", {{"fb_registration_method", registrationMethod}});
}

void FbAnalyticsManager::LogViewContentEvent(const std::string& moduleVisited) {
    Send("fb_mobile_content_view", {{"fb_content_type", moduleVisited}});
}

// The first argument is accepted but not sent; the event carries only the id and the success
// number, widened to 64 bits.
void FbAnalyticsManager::LogCompleteTutorialEvent(const std::string&, const std::string& contentId,
                                                  int success) {
    Send("fb_mobile_tutorial_completion",
         {{"fb_content_id", contentId}, {"fb_success", std::int64_t{success}}});
}

void FbAnalyticsManager::LogAchieveLevelEvent(const std::string& moduleName) {
    Send("fb_mobile_level_achieved", {{"fb_level", moduleName}});
}

void FbAnalyticsManager::LogUnlockAchievementEvent(const std::string& description) {
    Send("fb_mobile_achievement_unlocked", {{"fb_description", description}});
}

// Only fb_success depends on the argument; the second parameter is the same in every event.
void FbAnalyticsManager::LogAddPaymentInfoEvent(int success) {
    // The second key is spelled as the service's dashboards expect it, trailing blank included.
    Send("fb_mobile_add_payment_info",
         {{"fb_success", std::int64_t{success}}, {"Oracle unloacked ", std::string("Oracle")}});
}
