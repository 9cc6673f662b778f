#pragma once
// FbAnalyticsManager: the one analytics object of the run, on a host node that survives scene
// changes. It starts the platform's app-events SDK (Services::appEvents) and pauses the app's
// clock while the SDK shows its own screens. Any scene may report a milestone through the
// event operations; they go straight to the SDK, which queues and sends them on its own and
// reports nothing back. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"

class FbAnalyticsManager : public engine::core::Controller {
public:
    static inline FbAnalyticsManager* m_instance = nullptr;
    static FbAnalyticsManager* Instance() { return m_instance; }

    static void LogCompleteRegistrationEvent(const std::string& registrationMethod);
    static void LogViewContentEvent(const std::string& moduleVisited);
    // `contentData` is accepted for the callers' sake and not sent.
    static void LogCompleteTutorialEvent(const std::string& contentData,
                                         const std::string& contentId, int success);
    static void LogAchieveLevelEvent(const std::string& moduleName);
    static void LogUnlockAchievementEvent(const std::string& description);
    static void LogAddPaymentInfoEvent(int success);

    void awake() override;
    void on_destroy() override;

private:
    static void OnInitialized(bool initialized);
    static void OnHideUnity(bool isGameShown);
};
