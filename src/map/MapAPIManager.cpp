/*
 * Carries on the map's exchange with the service as a chain in which each answer decides the next
 * step. start() picks a branch; unlocks are then worked off one at a time, with
 * recentlyUnlockedModuleName holding the one being sent and pendingUnlockedModules those behind
 * it, and once both are empty the module states are asked for. The listeners hold a Ref, not a
 * bare pointer, so an answer that arrives after this manager is gone is dropped. Each listener is
 * removed before it is added again, which keeps one answer from being handled twice.
 */
#include "map/MapAPIManager.hpp"

#include "account/OracleAvailabilityData.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/MainMapScreenManager.hpp"
#include "map/MapRequesters.hpp"
#include "map/PopUpHandler.hpp"

namespace {

// Looked up at each use and not stored, because the callbacks below run later, when the screen may
// be gone. Callers test the result for null.
MainMapScreenManager* Screen() { return MainMapScreenManager::Instance(); }

void ShowBusy() {
    if (auto* screen = Screen(); screen && screen->m_activity) screen->m_activity->ShowIndicator();
}

// The answer handlers call this before they look at the code, so a refused request clears the
// indicator too. The offline path of ModuleAvailabilityAPIhit gets here without a ShowBusy of its
// own.
void HideBusy() {
    if (auto* screen = Screen(); screen && screen->m_activity) screen->m_activity->HideIndicator();
}

void ShowError(const std::string& message) {
    if (auto* screen = Screen(); screen && screen->m_popUpManager)
        screen->m_popUpManager->ShowPopUp("Error", message, IconType::ERROR, PopUpType::OK);
}

// The panel announces `moduleName` unless the painting module asked for a quiet arrival;
// either way the next unlock is announced again.
void Announce(const std::string& moduleName) {
    if (AppUtility::shouldShowModuleAnimation) {
        // With no screen to show the panel, the name is kept in moduleToUnlock so that it is not
        // lost.
        if (auto* screen = Screen()) screen->ShowUnlockPanel(moduleName);
        else AppUtility::moduleToUnlock = moduleName;
    } else {
        AppUtility::shouldShowModuleAnimation = true;
    }
}

}  // namespace

MapAPIManager* MapAPIManager::Instance() {
    static engine::core::InstanceSlot<MapAPIManager> slot;
    return slot.get();
}

// Fills in just the pointers that are still null, so a requester set beforehand stays. One that
// the node lacks remains null, which the sending methods test for.
void MapAPIManager::awake() {
    auto& n = node();
    if (!moduleContentAvailabilityRequestAPI) moduleContentAvailabilityRequestAPI = n.get<ModuleContentAvailabilityRequestAPI>();
    if (!unlockModuleRequestAPI) unlockModuleRequestAPI = n.get<UnlockModuleRequestAPI>();
    if (!requestAPI) {
        // The generic requester, not its twin for the queue (which is also a RequestAPI).
        for (const auto& c : n.controllers())
            if (auto* r = dynamic_cast<RequestAPI*>(c.get()); r && !dynamic_cast<PostMissedUpdatesRequestAPI*>(r))
                requestAPI = r;
    }
    if (!postMissedUpdatesRequestAPI) postMissedUpdatesRequestAPI = n.get<PostMissedUpdatesRequestAPI>();
    if (!logoutRequestAPI) logoutRequestAPI = n.get<LogoutRequestAPI>();
}

void MapAPIManager::start() {
    AppUtility::CreateUserDirectory();

    Logger::StartApplication();
    Logger::StartMapModule();
    Logger::RegisterEvent("map");

    // Runs beside the either-or chain below: its answer goes to OnOracleAvailability and has no
    // part in which branch is taken.
    CheckOracleQuestions();

    if (auto* screen = Screen()) {
        if (!AppUtility::isDisclaimerShown) screen->ShowDisclaimer();
        else screen->ShowOverlayFade();
    }

    // This has to stay a reference. TakeNextPendingUnlock may move a name into
    // recentlyUnlockedModuleName, and the call further down reads it through `user`; a copy taken
    // here would still hold the empty name.
    const User& user = UserData::User();
    if (AppUtility::GoToLoaderIfQueued(true)) {
        // The loader replays the queue and brings the user back here.
    } else if (AppUtility::m_isLogoutClicked) {
        LogoutUserAPIhit();
    } else if (TakeNextPendingUnlock()) {
        UnlockModuleAPIHit(user.recentlyUnlockedModuleName);
    } else {
        ModuleAvailabilityAPIhit();
    }

    if (AppUtility::surveyNotif == std::optional<std::string>("survey_question_available") ||
        AppUtility::oracleNewQuesAvailability) {
        // Lights the particles without activating the icon. Setting surveyNotif to "init" uses the
        // notification up, so it does not light them again on the next map, while
        // oracleNewQuesAvailability is left as it is.
        if (auto* screen = Screen()) screen->SetAttention(screen->oracleIcon, true);
        AppUtility::surveyNotif = "init";
    }
}

// A side question, so it fails quietly: offline or without a requester nothing is sent and no
// error is shown.
void MapAPIManager::CheckOracleQuestions() {
    if (!InternetReachability::IsConnected() || !requestAPI) return;
    engine::core::Ref<MapAPIManager> self(this);
    requestAPI->onResponse = {[self](const CompletedRequest& request) {
        if (MapAPIManager* live = self.get()) live->OnOracleAvailability(request);
    }};
    requestAPI->SubmitRequest("getavailability");
}

void MapAPIManager::OnOracleAvailability(const CompletedRequest& request) {
    if (request.statusCode != 200) return;
    const auto answer = MapResponse<OracleAvailabilityData>(request);
    if (!answer.data) return;
    const Details& details = answer.data->details;
    // Either kind of question is enough: survey 0 with weekly 1 goes on, 0 with 0 stops here.
    if (details.survey_question_available != 1 && details.weekly_question_available != 1) return;
    if (auto* screen = Screen()) {
        screen->SetAttention(screen->oracleIcon, true);
        if (screen->oracleIcon) screen->oracleIcon->set_active(true);
    }
}

// The name must already stand in recentlyUnlockedModuleName, because the answer handler reads it
// from there when the service refuses or confirms without a name.
void MapAPIManager::UnlockModuleAPIHit(const std::string& moduleName) {
    if (!InternetReachability::IsConnected() || !unlockModuleRequestAPI) {
        UnlockModuleAndSaveRequest(moduleName);
        return;
    }
    ShowBusy();
    engine::core::Ref<MapAPIManager> self(this);
    unlockModuleRequestAPI->onUnlockModuleDataResponse.Remove(unlockListener_);  // one answer, one handling
    unlockListener_ = unlockModuleRequestAPI->onUnlockModuleDataResponse.Add([self](const UnlockModuleData& answer) {
        if (MapAPIManager* live = self.get()) live->OnUnlockModuleResponseReceived(answer);
    });
    unlockModuleRequestAPI->SubmitModuleDetails(moduleName);
}

void MapAPIManager::OnUnlockModuleResponseReceived(const UnlockModuleData& answer) {
    HideBusy();
    if (unlockModuleRequestAPI) unlockModuleRequestAPI->onUnlockModuleDataResponse.Remove(unlockListener_);
    User& user = UserData::User();
    // A refusal is treated like being offline: the unlock is announced and queued for a later
    // replay.
    if (answer.code != 200) {
        UnlockModuleAndSaveRequest(user.recentlyUnlockedModuleName);
        return;
    }
    std::string opened = answer.data ? answer.data->success : std::string();
    // A service that confirms without naming the module still opened the one we sent.
    if (opened.empty()) opened = user.recentlyUnlockedModuleName;
    Announce(opened);
    // Must be cleared before ContinueAfterUnlock. TakeNextPendingUnlock takes a name found here as
    // still waiting, so the same unlock would be sent again and again.
    user.recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
    ContinueAfterUnlock();
}

void MapAPIManager::UnlockModuleAndSaveRequest(const std::string& moduleName) {
    Announce(moduleName);
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kUnlockEndpoint;
    request.fields = FieldMap{{"key", moduleName}};
    request.json = "";
    UserData::MissedAPIs().AddRequest(std::move(request));
    // `moduleName` may be a reference to this very string, as it is when start() or
    // ContinueAfterUnlock began the unlock. Clearing it empties the parameter too, so the
    // announcement and the queue entry have to come first.
    UserData::User().recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
    (void)UserData::SaveMissedAPIs();
    ContinueAfterUnlock();
}

bool MapAPIManager::TakeNextPendingUnlock() {
    User& user = UserData::User();
    if (!user.recentlyUnlockedModuleName.empty()) return true;
    if (user.pendingUnlockedModules.empty()) return false;
    // With nothing in flight and "Journal", "Dojo" pending, "Journal" moves here, "Dojo" stays
    // pending and the result is true. The save keeps both fields in step on the device.
    user.recentlyUnlockedModuleName = user.pendingUnlockedModules.front();
    user.pendingUnlockedModules.erase(user.pendingUnlockedModules.begin());
    (void)UserData::SaveUser();
    return true;
}

// Offline this recurses through UnlockModuleAPIHit and UnlockModuleAndSaveRequest, one pending
// name per round. With A in flight and B, C pending, all three are queued in that order and then
// the stored states are shown.
void MapAPIManager::ContinueAfterUnlock() {
    if (TakeNextPendingUnlock()) UnlockModuleAPIHit(UserData::User().recentlyUnlockedModuleName);
    else ModuleAvailabilityAPIhit();
}

void MapAPIManager::ModuleAvailabilityAPIhit() {
    if (InternetReachability::IsConnected() && moduleContentAvailabilityRequestAPI) {
        ShowBusy();
        engine::core::Ref<MapAPIManager> self(this);
        moduleContentAvailabilityRequestAPI->onAvailabilityResponse.Remove(availabilityListener_);
        availabilityListener_ = moduleContentAvailabilityRequestAPI->onAvailabilityResponse.Add(
            [self](const ModuleAvailabilityData& record) {
                if (MapAPIManager* live = self.get()) live->OnModuleAvailabilityResponseReceived(record);
            });
        moduleContentAvailabilityRequestAPI->SubmitModuleAvailabilityRequest();
        return;
    }
    const User& user = UserData::User();
    if (!InternetReachability::IsConnected() && user.isLoggedIn && user.modulesData) {
        // The stored record takes the same way as a fresh answer. It passes the code test there
        // because only records with code 200 are stored by that handler.
        OnModuleAvailabilityResponseReceived(*user.modulesData);
        return;
    }
    ShowError(kInternetMessage);
}

void MapAPIManager::OnModuleAvailabilityResponseReceived(const ModuleAvailabilityData& record) {
    if (moduleContentAvailabilityRequestAPI)
        moduleContentAvailabilityRequestAPI->onAvailabilityResponse.Remove(availabilityListener_);
    HideBusy();
    // A failed answer leaves the stored record and the icons as they were.
    if (record.code != 200) {
        ShowError(kRequestFailedMessage);
        return;
    }
    User& user = UserData::User();
    ModuleAvailabilityData stored = record;  // a copy: `record` may be the stored one
    if (stored.data)
        for (auto& module : stored.data->modules) module.SetBadge();
    // The badges are set on the copy before it is stored, since SetModuleDetails lays the map out
    // from the stored record.
    user.modulesData = std::move(stored);
    (void)UserData::SaveUser();
    if (auto* screen = Screen()) screen->SetModuleDetails();
}

void MapAPIManager::LogoutUserAPIhit() {
    if (!InternetReachability::IsConnected()) {
        ShowError(kLogoutOfflineMessage);
        return;
    }
    Logger::SignOut();
    if (UserData::MissedAPIs().HasRequestsToSubmit()) {
        if (AppUtility::replayOnHold) {
            // The last replay stopped on a request the service refused: going through the
            // loader again would only come back here, and signing out now would lose what the
            // queue holds. The user stays signed in and may try again later.
            AppUtility::m_isLogoutClicked = false;
            ShowError(kRequestFailedMessage);
            return;
        }
        // The flag outlives the scene change: start() on the next map sees it and comes back here,
        // and with the queue empty the request below is sent.
        AppUtility::m_isLogoutClicked = true;
        if (auto* screen = Screen()) screen->UpdateDataOnServer();
        else AppUtility::GoToLoader();
        return;
    }
    if (!logoutRequestAPI) return;
    ShowBusy();
    engine::core::Ref<MapAPIManager> self(this);
    logoutRequestAPI->onLogoutDataResponse.Remove(logoutListener_);
    logoutListener_ = logoutRequestAPI->onLogoutDataResponse.Add([self](const LogoutData& answer) {
        if (MapAPIManager* live = self.get()) live->OnLogoutResponseReceived(answer);
    });
    logoutRequestAPI->SubmitLogoutRequest();
}

void MapAPIManager::OnLogoutResponseReceived(const LogoutData& answer) {
    if (logoutRequestAPI) logoutRequestAPI->onLogoutDataResponse.Remove(logoutListener_);
    HideBusy();
    auto* screen = Screen();
    if (answer.code != 200) {
        ShowError(kRequestFailedMessage);
        return;
    }
    // Cleared before either way out, or the first map after the next sign-in would go straight
    // into another sign-out.
    AppUtility::m_isLogoutClicked = false;
    UserData::DeleteAll();
    if (!screen || !screen->m_popUpManager) {
        AppUtility::LoadScene(SceneName::CredentialScene);
        return;
    }
    screen->m_popUpManager->ShowPopUp("Success", kLogoutSuccessMessage, IconType::SUCCESS, PopUpType::OK,
                                      [](PopUpEventType) {
                                          // The scene changes from the pop-up's callback, so the
                                          // message can be read first. The screen is looked up
                                          // anew because the callback runs later.
                                          if (auto* s = Screen(); s && s->m_activity) s->m_activity->ShowIndicator();
                                          AppUtility::LoadScene(SceneName::CredentialScene);
                                      });
}
