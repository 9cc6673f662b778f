#include "core/state/AppUtility.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/PreferenceStore.hpp"

std::string AppUtility::DeviceToken() {
    if (!devicetoken) {
        auto* prefs = Services::Get().prefs;
        devicetoken = prefs ? prefs->get_string("devicetoken", "") : "";
    }
    return *devicetoken;
}

std::string AppUtility::UserDirectoryName(const std::string& email) {
    std::string name = "User" + email;
    for (char& c : name)
        if (c == '@' || c == '.') c = '_';
    return name;
}

std::string AppUtility::GetUserDirectory() {
    return (std::filesystem::path(Services::Get().dataDirectory) /
            UserDirectoryName(UserData::User().email))
        .string();
}

void AppUtility::CreateUserDirectory() {
    std::error_code ec;
    std::filesystem::create_directories(GetUserDirectory(), ec);
}

std::string AppUtility::ActiveSceneName() {
    auto* engine = engine::core::Engine::current();
    return engine ? engine->active_scene_name() : std::string{};
}

void AppUtility::LoadScene(const std::string& name, bool blocking) {
    if (auto* engine = engine::core::Engine::current())
        engine->load_scene(name, blocking ? engine::core::LoadMode::Blocking
                                          : engine::core::LoadMode::NonBlocking);
}

void AppUtility::GoToLoader() {
    sceneToBeLoaded = ActiveSceneName();
    LoadScene(SceneName::Loader);
}

bool AppUtility::GoToLoaderIfQueued(bool fromMap) {
    if (!fromMap) replayOnHold = false;
    if (replayOnHold || !InternetReachability::IsConnected() ||
        !UserData::MissedAPIs().HasRequestsToSubmit()) {
        // A module screen that carries on is in use: a "Connected" report leaves it alone.
        if (!fromMap) isSomethingInProgress = true;
        return false;
    }
    GoToLoader();
    return true;
}

namespace {
double UnscaledNow() {
    auto* engine = engine::core::Engine::current();
    return engine ? engine->clock().unscaled_time() : 0.0;
}
}  // namespace

void AppUtility::HoldReplay(bool failed) {
    replayOnHold = true;
    replayRetryAt = UnscaledNow() + replayRetryDelay;
    if (failed) replayRetryDelay = std::min(replayRetryDelay * 2, kLongestReplayRetry);
}

void AppUtility::ReplayFinished() {
    replayOnHold = false;
    replayRetryDelay = kFirstReplayRetry;
}

bool AppUtility::ReplayRetryDue() { return replayOnHold && UnscaledNow() >= replayRetryAt; }

void AppUtility::Reset() {
    replayOnHold = false;
    replayRetryDelay = kFirstReplayRetry;
    replayRetryAt = 0;
    sceneToBeLoaded.reset();
    isSomethingInProgress = false;
    m_isLogoutClicked = false;
    isDisclaimerShown = false;
    shouldShowModuleAnimation = true;
    moduleToUnlock.clear();
    surveyNotif.reset();
    oracleNewQuesAvailability = false;
    devicetoken.reset();
    enteredLoginKey.reset();
    enteredOTP.reset();
    updatePasswordToken.reset();
    hasSomePaintingToShow = false;
    shouldCloseDoor = true;
    isUpdatingEntry = false;
    showVisualization = true;
    isFirstJournalPromptShown = true;
    isFirstJouralDeletion = false;
    spawningPoint = mapDoorSpawningPoint;
}
