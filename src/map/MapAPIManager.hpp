#pragma once
// MapAPIManager: the map's service side. When the map opens it starts the run's activity
// records, asks whether the Oracle has new questions, runs the disclaimer (or the overlay
// fade), and then does exactly one of: replay the offline queue through the loader, resume a
// sign-out that waited for the queue, tell the service of a module opened on the phone, or
// ask for the modules' states. It owns the unlock protocol (an unlock that cannot be
// delivered is announced all the same and queued), the availability answer that the map
// lays itself out from, and sign-out. Its requesters sit on its own node; the views belong
// to MainMapScreenManager. Found by Instance(); main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "map/LogoutData.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "map/UnlockModuleData.hpp"

class ModuleContentAvailabilityRequestAPI;
class UnlockModuleRequestAPI;
class RequestAPI;
class PostMissedUpdatesRequestAPI;
class LogoutRequestAPI;
struct CompletedRequest;

class MapAPIManager : public engine::core::Controller {
public:
    static MapAPIManager* Instance();

    ModuleContentAvailabilityRequestAPI* moduleContentAvailabilityRequestAPI = nullptr;
    UnlockModuleRequestAPI* unlockModuleRequestAPI = nullptr;
    RequestAPI* requestAPI = nullptr;
    PostMissedUpdatesRequestAPI* postMissedUpdatesRequestAPI = nullptr;
    LogoutRequestAPI* logoutRequestAPI = nullptr;

    static constexpr const char* kUnlockEndpoint = "user/module/unlock";
    static constexpr const char* kInternetMessage = "Please check your internet connection.";
    static constexpr const char* kRequestFailedMessage =
        "The request could not be processed. Please try again later!";
    static constexpr const char* kLogoutOfflineMessage =
        "Log in and log out options are only available when you are connected to the internet. "
        "Please check your internet connection.";
    static constexpr const char* kLogoutSuccessMessage = "User Logout Successfull!";

    // Tells the service of a module opened on the phone (queued when offline).
    void UnlockModuleAPIHit(const std::string& moduleName);
    // The unlock is not delivered now: announce it, queue it, forget it, refresh.
    void UnlockModuleAndSaveRequest(const std::string& moduleName);
    void OnUnlockModuleResponseReceived(const UnlockModuleData& answer);
    // The modules' states: from the service when online, else from the stored record.
    void ModuleAvailabilityAPIhit();
    // Moves the oldest further unlock into recentlyUnlockedModuleName when that is free; true
    // when an unlock waits to be sent.
    static bool TakeNextPendingUnlock();
    // After one unlock was sent or queued: the next waiting unlock, else the module states.
    void ContinueAfterUnlock();
    void OnModuleAvailabilityResponseReceived(const ModuleAvailabilityData& record);
    // Sign-out: offline refused; with queued requests the loader runs first and the next map
    // resumes it; otherwise "logout" is sent.
    void LogoutUserAPIhit();
    void OnLogoutResponseReceived(const LogoutData& answer);
    // GET "getavailability" (online only): new Oracle questions light the Oracle up.
    void CheckOracleQuestions();

    void awake() override;
    void start() override;

private:
    void OnOracleAvailability(const CompletedRequest& request);
    int unlockListener_ = 0;
    int availabilityListener_ = 0;
    int logoutListener_ = 0;
};
